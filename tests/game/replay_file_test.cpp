// The replay file: what it writes reads back the same, and a corrupt or hostile file is refused with a
// line and a reason, never half read.
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/files.h"
#include "game/replay.h"
#include "game/replay_file.h"
#include "tests/support/headless.h"

namespace stompwalk {
namespace {

using Event = engine::Input::Event;
using EventType = engine::Input::EventType;

const std::string kHeader =
    R"({"replay":1,"version":"1","content":"0","seed":3,"language":null,"locale":"zh","saves":{}})"
    "\n";

// The lines are built by the game's own writers and read back by ParseReplay, so the test holds
// the two sides to one format.
TEST(ReplayFile, WhatIsWrittenReadsBackTheSame) {
    Replay header;
    header.version = "9.9";
    header.content = "abc";
    // The largest unsigned 64-bit value: a reader that went through a double would round it.
    header.seed = 18446744073709551615ull;
    header.language = {LanguageID::English, LanguageID::Chinese};
    // The save holds quotes and a line end, which must be escaped to keep the header on one line.
    header.saves["PlayerData.es3"] = "{\"User\": {\"Score\": 3}}\n";
    // Listed in the order expected after reading. The floats include 0.1f and a tiny negative to
    // show that the text keeps their exact values, and the text event has characters outside
    // ASCII.
    const std::vector<Replay::Input> inputs = {
        {0, {EventType::Down, {0.1f, 1279.99f}}},
        {2, {EventType::Move, {-3.0e-7f, 420.0f}}},
        {2, {EventType::Up, {720.0f, 0.0f}}},
        {3, {EventType::KeyDown, {}, engine::Key::PadSouth}},
        {4, {EventType::KeyUp, {}, engine::Key::Right}},
        {5, {EventType::Cancel}},
        {5, {EventType::Close}},
        {6, {EventType::Text, {}, engine::Key::Count, "ü字"}},
        {7, {EventType::Stick, {-0.3333333f, 0.0f}}},
    };
    ReplayCheck first{30, 0xfedcba9876543210ull, -4, {1, 2, 3, 4}, {{"User", {{"Score", 3}}}}};
    // Differs from the first check in the second body and has a fifth one. Written against the
    // first it becomes "=1;" for the unchanged 1, 00000009, "=2;" for 3 and 4, then 00000005.
    ReplayCheck second{60, 7, 5, {1, 9, 3, 4, 5}, {{"User", {{"Score", 4}}}}};
    // Written out of phase order, as a drag queued ahead would be.
    std::string text = ReplayHeaderLine(header) + ReplayStepLine(0, 1.0f / 60.0f) +
                       ReplayInputLine(inputs[1].phase, inputs[1].event) +
                       ReplayInputLine(inputs[0].phase, inputs[0].event);
    // Starts at 2 because the first two are already written, swapped: phase 2 before phase 0.
    // Reading must sort by phase and still keep the two events of phase 2, Move then Up, in their
    // written order.
    for (size_t i = 2; i < inputs.size(); ++i)
        text += ReplayInputLine(inputs[i].phase, inputs[i].event);
    // The first check has none before it and gets a null pointer, so its bodies are written in
    // full; the second refers to the first and can be read only after it.
    text += ReplayCheckLine(first, nullptr) + ReplayStepLine(40, 0.1f) + ReplayCheckLine(second, &first) +
            ReplayEndLine(61, "{\"levelsWon\":1}");

    Replay back;
    std::string error;
    ASSERT_TRUE(ParseReplay(text, back, error)) << error;
    EXPECT_EQ(back.version, "9.9");
    EXPECT_EQ(back.content, "abc");
    EXPECT_EQ(back.seed, header.seed);
    EXPECT_EQ(back.language.commandLine, LanguageID::English);
    EXPECT_EQ(back.language.locale, LanguageID::Chinese);
    EXPECT_EQ(back.saves, header.saves);
    // The sizes are asserted first, since the loop indexes both lists.
    ASSERT_EQ(back.inputs.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(back.inputs[i].phase, inputs[i].phase) << i;
        EXPECT_TRUE(back.inputs[i].event == inputs[i].event) << i;
    }
    ASSERT_EQ(back.steps.size(), 2u);
    // Compared without tolerance: a step that came back slightly off would make the replayed run
    // drift from the recorded one.
    EXPECT_EQ(back.steps[0].dt, 1.0f / 60.0f);
    EXPECT_EQ(back.steps[1].dt, 0.1f);
    ASSERT_EQ(back.checks.size(), 2u);
    EXPECT_EQ(back.checks[0].state, first.state);
    EXPECT_EQ(back.checks[0].levelScore, -4);
    // Reading has to fill in the runs from the first check to give back all five bodies.
    EXPECT_EQ(back.checks[1].bodies, second.bodies);
    EXPECT_EQ(back.checks[1].records, second.records);
    EXPECT_TRUE(back.ended);
    EXPECT_EQ(back.frames, 61);
    EXPECT_EQ(back.summary, "{\"levelsWon\":1}");
    // The unchanged bodies of the second check are runs, not hashes again.
    EXPECT_NE(ReplayCheckLine(second, &first).find("\"=1;00000009=2;00000005\""), std::string::npos)
        << ReplayCheckLine(second, &first);
}

TEST(ReplayFile, ALastLineCutShortIsDroppedAndTheRunCountsAsUnended) {
    Replay r;
    std::string error;
    // The third line breaks off inside a string and has no line end. The two lines before it are
    // kept.
    ASSERT_TRUE(ParseReplay(kHeader + "[0,\"dt\",0.02]\n[5,\"down\",1,2]\n[9,\"mo", r, error)) << error;
    EXPECT_FALSE(r.ended);
    EXPECT_EQ(r.inputs.size(), 1u);
    // With no end line the length comes from the last line kept: frame 5 makes 6 frames. The lost
    // line's 9 does not count.
    EXPECT_EQ(r.frames, 6);
}

TEST(ReplayFile, ACorruptOrHostileFileIsRefusedNamingTheLineAndTheFault) {
    // 100 nested arrays, over the limit of 64 that the error names.
    const std::string deep = std::string(100, '[') + std::string(100, ']');
    // The cases go from the whole file and its header to single lines after a good header, then to
    // the order of lines. Some sit just past a limit: 4294967296 is one more than 32 bits hold,
    // and 1e39 is beyond the largest float, about 3.4e38. "=3;" asks for three bodies of an
    // earlier check when there is none, and a second check of frame 30 is out of order.
    const struct {
        std::string text;
        const char* says;
    } cases[] = {
        {"", "the file is empty"},
        {"not json\n", "line 1:"},
        {"[1,2]\n", "not a stompwalk replay"},
        {R"({"replay":2,"version":"1","content":"0","seed":1,"saves":{}})"
         "\n",
         "this game reads format 1"},
        {R"({"replay":1,"content":"0","seed":1,"saves":{}})"
         "\n",
         "no \"version\""},
        {R"({"replay":1,"version":"1","content":"0","seed":-1,"saves":{}})"
         "\n",
         "\"seed\""},
        {R"({"replay":1,"version":"1","content":"0","seed":1,"saves":{"../../.bashrc":"x"}})"
         "\n",
         "no save file of the game"},
        {R"({"replay":1,"version":"1","content":"0","seed":1,"locale":"fr","saves":{}})"
         "\n",
         "neither zh nor en"},
        {kHeader + deep + "\n", "line 2: nests deeper than 64"},
        {kHeader + "[-1,\"down\",1,2]\n", "line 2: the frame is not a whole number"},
        {kHeader + "[4294967296,\"down\",1,2]\n", "the frame is not a whole number"},
        {kHeader + "[1,\"down\",1e39,2]\n", "x is beyond a float"},
        {kHeader + "[1,\"down\",1]\n", "has 4 items"},
        {kHeader + "[1,\"keydown\",\"Meta\"]\n", "\"Meta\" is no key"},
        {kHeader + "[1,\"stick\",2]\n", "outside -1 to 1"},
        {kHeader + "[1,\"text\",\"" + std::string(300, 'a') + "\"]\n", "1 to 256 bytes"},
        {kHeader + "[1,\"explode\"]\n", "\"explode\" is no kind of line"},
        {kHeader + "[0,\"dt\",-1]\n", "negative"},
        {kHeader + "[30,\"check\",\"00000000000000zz\",0,\"\"]\n", "16 hex digits"},
        {kHeader + "[30,\"check\",\"0000000000000000\",0,\"=3;\"]\n", "reaches past the check before"},
        {kHeader + "[30,\"check\",\"0000000000000000\",0,\"=99999999;\"]\n", "=<count>;"},
        {kHeader + "[30,\"check\",\"0000000000000000\",0,\"0000\"]\n", "not 8 hex digits"},
        {kHeader + "[30,\"check\",\"0000000000000000\",0,\"\"]\n[30,\"check\",\"0000000000000000\",0,\"\"]\n",
         "line 3: the check of frame 30 comes after"},
        {kHeader + "[3,\"end\",\"\"]\n[4,\"close\"]\n", "line 3: a line after the end"},
        {kHeader + "\n[4,\"close\"]\n", "line 2:"},
    };
    for (const auto& c : cases) {
        // A fresh Replay for each case, so nothing read from one file can reach the next.
        Replay r;
        std::string error;
        // The message shows the first 120 characters, enough to tell the cases apart without
        // printing the long ones whole.
        EXPECT_FALSE(ParseReplay(c.text, r, error)) << c.text.substr(0, 120);
        EXPECT_NE(error.find(c.says), std::string::npos) << "said: " << error << "\nwanted: " << c.says;
    }
}

TEST(ReplayFile, AFileOverTheCapIsRefusedUnreadAndTheErrorNamesIt) {
    engine::test::ScratchDir dir("replay-cap");
    const auto path = dir.path() / "big.replay";
    { std::ofstream(path) << kHeader; }
    // Lengthens the file to one byte over the cap without writing the bytes. The stream above is
    // closed by its own block first, so the header is already on disk.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(Replay::kMaxBytes + 1)), 0);
    Replay r;
    std::string error;
    EXPECT_FALSE(LoadReplay(path, r, error));
    // The path must be in the error, so that a player with several recordings can tell which one
    // was refused.
    EXPECT_NE(error.find(path.string()), std::string::npos) << error;
    EXPECT_NE(error.find("larger than"), std::string::npos) << error;
}

TEST(ReplayFile, AnotherVersionOrOtherContentIsRefused) {
    Replay r;
    r.version = "0.0.1-other";
    // The content is the right one here, so the version alone can cause the refusal.
    r.content = ContentDigest(engine::test::Headless::AssetsRoot());
    EXPECT_NE(
        ReplayRefusal(r, engine::test::Headless::AssetsRoot()).find("recorded by stompwalk 0.0.1-other"),
        std::string::npos);
    r.version = GameVersion();
    EXPECT_EQ(ReplayRefusal(r, engine::test::Headless::AssetsRoot()), "");
    // Now the version matches and the content does not, which tests the other half alone.
    r.content = "0123456789abcdef";
    EXPECT_NE(ReplayRefusal(r, engine::test::Headless::AssetsRoot()).find("other content"),
              std::string::npos);
}

TEST(ReplayFile, TheContentDigestFollowsEveryByteAndName) {
    engine::test::ScratchDir dir("replay-digest");
    std::filesystem::create_directories(dir.path() / "Data");
    { std::ofstream(dir.path() / "Data/a.json") << "{}"; }
    // The block above closes the file first, so the digest reads its final bytes.
    const std::string first = ContentDigest(dir.path());
    { std::ofstream(dir.path() / "Data/a.json") << "{ }"; }
    // One added space means the same to a JSON parser, but the digest goes by bytes and must
    // change.
    const std::string edited = ContentDigest(dir.path());
    std::filesystem::rename(dir.path() / "Data/a.json", dir.path() / "Data/b.json");
    const std::string renamed = ContentDigest(dir.path());
    EXPECT_EQ(first.size(), 16u);
    EXPECT_NE(first, edited);
    // Compared with the edited digest because the bytes are the same in both, so only the file's
    // name can make the difference.
    EXPECT_NE(edited, renamed);
}

}  // namespace
}  // namespace stompwalk
