// The command line is read strictly: a number is a whole token in its type's range, every option's value is
// there and not empty, an unknown option is an error wherever it stands.
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/command_line.h"

namespace stompwalk {
namespace {

// Turns command lines written as plain text into word lists, passes them to ParseCommandLine and
// checks the result. Split stands in for the shell: spaces separate words and single quotes hold a
// word together. One test expects a refusal with a reason for each bad line; the other checks the
// parsed values, the defaults and the options that print something and stop. Both are tables or
// sequences of independent parses with no state carried from one line to the next, so a case can
// be added or removed alone.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> out;
    std::string word;
    bool quoted = false;
    // True once the current word has begun, even if it has no characters yet. The text of the word
    // cannot tell that: '' and a gap between two spaces both leave it empty, but just the first is
    // an argument.
    bool any = false;
    for (char c : line) {
        // The quote itself is dropped and does not end the word, so a' 'b gives the single word "a
        // b". There is no escape, and a double quote is an ordinary character.
        if (c == '\'') {
            quoted = !quoted;
            any = true;
        } else if (c == ' ' && !quoted) {
            // A run of spaces adds no empty words, since the flag is already false at the second
            // space.
            if (any) out.push_back(word);
            word.clear();
            any = false;
        } else {
            word += c;
            any = true;
        }
    }
    // The last word has no space after it to push it. A quote left open also ends here, with all
    // that followed it in one word.
    if (any) out.push_back(word);
    return out;
}

// Lines that are refused, with a word of the reason; quotes hold a value with spaces or an empty one.
TEST(CommandLineTest, WhatIsRefusedAndWhy) {
    // Many numbers sit just past a limit: 2147483648 is one over a 32-bit int, 9223372036854775808
    // one over a 64-bit signed value, 18446744073709551616 one over a 64-bit unsigned one.
    // 4294967297 is 2^32 + 1, which cut to 32 bits becomes 1, so a range check made after
    // narrowing would let it through. 1e39 fits a double but not a float.
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"--frames ''", "--frames needs a value, not \"\""},
        {"--levels ''", "--levels needs a value"},
        {"--seed ''", "--seed needs a value"},
        {"--frames ' 5'", "--frames wants a whole number"},
        {"--frames +5", "--frames wants a whole number"},
        {"--frames -1", "--frames wants a whole number"},
        {"--frames 5x", "--frames wants a whole number"},
        {"--frames 0x10", "--frames wants a whole number"},
        {"--frames 9223372036854775808", "--frames wants a whole number"},
        {"--levels 2147483648", "--levels wants a whole number from 1 to 2147483647"},
        {"--levels 4294967297", "--levels wants a whole number from 1"},
        {"--levels 0", "--levels wants a whole number from 1"},
        {"--seed 18446744073709551616", "--seed wants a whole number"},
        {"--tap 1,2@9223372036854775808", "--tap wants X,Y@FRAME"},
        {"--tap nan,nan@3", "--tap wants X,Y@FRAME"},
        {"--tap inf,1@3", "--tap wants X,Y@FRAME"},
        {"--tap 1e39,1@3", "--tap wants X,Y@FRAME"},
        {"--tap 99999999999999999999999999999999999999999,1@3", "--tap wants X,Y@FRAME"},
        {"--tap 1,2@", "--tap wants X,Y@FRAME"},
        {"--tap 1,2", "--tap wants X,Y@FRAME"},
        {"--tap '1, 2@3'", "--tap wants X,Y@FRAME"},
        {"--tap 1.,2@3", "--tap wants X,Y@FRAME"},
        {"--key Tab@+5", "--key wants KEY@FRAME"},
        {"--key Right@9-3", "--key wants KEY@FRAME"},
        {"--key Home@3", "--key wants KEY@FRAME"},
        {"--key ''", "--key needs a value"},
        {"--panel Gift@3", "--panel wants NAME@FRAME"},
        {"--panel GiftBox", "--panel wants NAME@FRAME"},
        {"--panel GiftBox@-1", "--panel wants NAME@FRAME"},
        {"--drag 5@10", "--drag wants DX@FROM-TO"},
        {"--drag 5@10-10", "--drag wants DX@FROM-TO"},
        {"--drag 5@-3-9", "--drag wants DX@FROM-TO"},
        {"--drag nan@1-2", "--drag wants DX@FROM-TO"},
        {"--drag 5@1-9223372036854775808", "--drag wants DX@FROM-TO"},
        {"--capture-audio x.wav", "--capture-audio needs --headless"},
        {"--headless --capture-audio ''", "--capture-audio needs a value"},
        {"--window 0x800", "--window wants a size"},
        {"--window 450x", "--window wants a size"},
        {"--window 16385x800", "--window wants a size"},
        {"--language fr", "--language wants zh or en"},
        {"--screenshot ''", "--screenshot needs a value, not \"\""},
        {"--data-dir ''", "--data-dir needs a value"},
        {"--assets ''", "--assets needs a value"},
        {"--screenshot", "--screenshot needs a value"},
        {"--version --bogus", "unknown option \"--bogus\""},
        {"--bogus --help", "unknown option \"--bogus\""},
        {"--headless --screenshot x.png", "--screenshot needs a window"},
        {"--screenshot x.png --frames 0", "--screenshot needs at least one frame"},
        {"--headless --window 450x800", "need a window"},
        {"--edit 0", "--edit wants a level number from 1"},
        {"--edit three", "--edit wants a level number"},
        {"--edit 2 --autoplay", "the editor's Bot button"},
        {"--replay ''", "--replay needs a value"},
        {"--record", "--record needs a value"},
        {"--replay r --record s", "--replay plays the recording's own input"},
        {"--replay r --autoplay", "--replay plays the recording's own input"},
        {"--replay r --seed 1", "--replay plays the recording's own input"},
        {"--replay r --language en", "--replay plays the recording's own input"},
        {"--replay r --tap 1,2@3", "--replay plays the recording's own input"},
        {"--replay r --key Tab@3", "--replay plays the recording's own input"},
        {"--replay r --drag 5@1-9", "--replay plays the recording's own input"},
        {"--replay r --panel GiftBox@3", "--replay plays the recording's own input"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedCommandLine parsed = ParseCommandLine(Split(c.line));
        EXPECT_EQ(parsed.exitStatus, 2);
        // rfind with position 0 can match only at the start, so this asks for the prefix; the
        // reason below may stand anywhere in the message.
        EXPECT_EQ(parsed.error.rfind("stompwalk: ", 0), 0u);
        EXPECT_NE(parsed.error.find(c.why), std::string::npos) << parsed.error;
        // A refused line must leave the output empty, even one such as "--version --bogus" that
        // also asks for text.
        EXPECT_TRUE(parsed.output.empty());
    }
}

TEST(CommandLineTest, WhatIsTakenAndWhatItMeans) {
    // The largest frame number is appended at run time because the width of long depends on the
    // platform. The values here are the upper ends of the ranges whose next number is refused
    // above.
    const ParsedCommandLine all = ParseCommandLine(Split(
        "--headless --autoplay --levels 2147483647 --frames 0 --seed 18446744073709551615 --data-dir 'a b' "
        "--assets A --language en --tap -1.5,1280@90 --tap 0,0@" +
        std::to_string(std::numeric_limits<long>::max()) + " --capture-audio a.wav"));
    // ASSERT stops the test here, as the arguments checked below mean nothing if the line was
    // refused.
    ASSERT_FALSE(all.exitStatus) << all.error;
    const CommandLine& a = all.args;
    EXPECT_TRUE(a.headless);
    EXPECT_TRUE(a.autoplay);
    EXPECT_EQ(a.levels, std::numeric_limits<int>::max());
    EXPECT_EQ(a.frames, 0);
    EXPECT_EQ(a.seed, std::numeric_limits<unsigned long long>::max());
    EXPECT_EQ(a.dataDir, "a b");
    EXPECT_EQ(a.assets, "A");
    EXPECT_EQ(a.captureAudio, "a.wav");
    EXPECT_EQ(a.language, LanguageID::English);
    // The size must hold before the elements are indexed. A repeated option adds an entry, in the
    // order of the line, and does not replace the earlier one.
    ASSERT_EQ(a.taps.size(), 2u);
    // Exact comparison is fine: -1.5 and 1280 have exact float values.
    EXPECT_EQ(a.taps[0].x, -1.5f);
    EXPECT_EQ(a.taps[0].y, 1280.0f);
    EXPECT_EQ(a.taps[0].frame, 90);
    EXPECT_EQ(a.taps[1].frame, std::numeric_limits<long>::max());

    const ParsedCommandLine window = ParseCommandLine(
        Split("--window 450x800 --fullscreen --screenshot s.png --drag -2.5@10-40 --drag 3@50-60 "
              "--panel GiftBox@30"));
    ASSERT_FALSE(window.exitStatus) << window.error;
    EXPECT_EQ(window.args.windowWidth, 450);
    EXPECT_EQ(window.args.windowHeight, 800);
    EXPECT_TRUE(window.args.fullscreen);
    EXPECT_EQ(window.args.screenshot, "s.png");
    // Without --frames the count is -1, which cannot be typed since "--frames -1" is refused; 0 is
    // a count a user may ask for.
    EXPECT_EQ(window.args.frames, -1);
    ASSERT_EQ(window.args.drags.size(), 2u);
    // In "-2.5@10-40" the first minus is the sign of the distance and the one after the @
    // separates the frames: -2.5, from 10 to 40.
    EXPECT_EQ(window.args.drags[0].dx, -2.5f);
    EXPECT_EQ(window.args.drags[0].from, 10);
    EXPECT_EQ(window.args.drags[0].to, 40);
    EXPECT_EQ(window.args.drags[1].dx, 3.0f);
    ASSERT_EQ(window.args.panels.size(), 1u);
    EXPECT_EQ(window.args.panels[0].type, UIPanelType::GiftBox);
    EXPECT_EQ(window.args.panels[0].frame, 30);

    // --replay refuses options that supply input, a seed or a language, but goes with those that
    // set how the run is shown and how long it lasts.
    const ParsedCommandLine replay =
        ParseCommandLine(Split("--replay 'my run.replay' --headless --frames 9"));
    ASSERT_FALSE(replay.exitStatus) << replay.error;
    EXPECT_EQ(replay.args.replay, "my run.replay");
    // --autoplay is refused beside --replay yet accepted beside --record.
    EXPECT_EQ(ParseCommandLine(Split("--autoplay --record r.replay")).args.record, "r.replay");

    const ParsedCommandLine none = ParseCommandLine({});
    EXPECT_FALSE(none.exitStatus);
    EXPECT_EQ(none.args.levels, 1);
    EXPECT_FALSE(none.args.edit);

    // The editor's level is optional: a new level when the next word is an option or there is none.
    const struct {
        // Level 0 stands for a new level and comes only from leaving the number out, as "--edit 0"
        // typed in full is refused.
        const char* line;
        int level;
    } edits[] = {{"--edit 7 --headless", 7}, {"--edit --headless --frames 3", 0}, {"--headless --edit", 0}};
    for (const auto& e : edits) {
        const ParsedCommandLine parsed = ParseCommandLine(Split(e.line));
        ASSERT_FALSE(parsed.exitStatus) << e.line << ": " << parsed.error;
        EXPECT_EQ(parsed.args.edit, e.level) << e.line;
        // Each line also has --headless, before or after --edit, which shows that --edit did not
        // swallow the next option as its level.
        EXPECT_TRUE(parsed.args.headless);
    }

    // These lines end with status 0 and text to print, wherever the option stands among others.
    const struct {
        const char* line;
        const char* output;
    } stops[] = {{"--version", "stompwalk "},
                 {"--headless --version", "stompwalk "},
                 {"-h", "usage: stompwalk"},
                 {"--help --frames 3", "usage: stompwalk"}};
    for (const auto& c : stops) {
        SCOPED_TRACE(c.line);
        const ParsedCommandLine parsed = ParseCommandLine(Split(c.line));
        EXPECT_EQ(parsed.exitStatus, 0);
        EXPECT_TRUE(parsed.error.empty());
        // Only the start of the text is compared, so the rest of the version or usage text can
        // change without touching this test.
        EXPECT_EQ(parsed.output.rfind(c.output, 0), 0u) << parsed.output;
    }
}

}  // namespace
}  // namespace stompwalk
