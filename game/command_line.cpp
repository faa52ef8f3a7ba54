/*
 * Turns the argument words into a ParsedCommandLine in one pass, then checks the combinations.
 * ParseCommandLine walks the words, and the small parsers above it (WholeNumber and FiniteFloat,
 * with Size, Tap, KeyPress, Drag and PanelOpen built on them) judge one value each and answer
 * false for a bad one. The first bad word ends the parse with status 2 and a message. Help,
 * version and conflicts between options wait until the loop is over, so the order of the options
 * does not matter to them. A result without an exit status tells the caller to go on with args.
 */
#include "game/command_line.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace stompwalk {

// Also the manual page's text (packaging/make-man turns it into stompwalk(6)): a line of its own for the
// usage, one for what the game is, then sections ("name:") of two-column entries.
const char* const kCommandLineUsage =
    "usage: stompwalk [options]\n"
    "Drag sideways to walk a pair of legs in shoes down a track and stomp on everyday things.\n"
    "\n"
    "options:\n"
    "  (no options)            play in a window\n"
    "  --headless              run without a window and without sound\n"
    "  --frames N              stop after N frames\n"
    "  --data-dir D            the folder of the save files\n"
    "  --assets A              the folder of the game's content\n"
    "  --seed S                seed of the random numbers\n"
    "  --window WxH            open the window at W x H points (else the size the player left it at)\n"
    "  --fullscreen            open fullscreen (F11 or Alt+Enter toggles it while playing)\n"
    "  --screenshot FILE       run the frames in a window, then write the last one as a PNG\n"
    "                          (120 frames unless --frames says otherwise)\n"
    "  --autoplay              let the bot play; with --headless, until --levels N levels are won\n"
    "                          (1 unless said) and print a JSON summary line\n"
    "  --levels N              levels the headless bot plays\n"
    "  --drag DX@F-G           hold the canvas middle from frame F and drag DX canvas units a frame\n"
    "                          sideways until frame G, then let go; repeatable\n"
    "  --capture-audio FILE    with --headless: write what a player would hear to FILE (WAV)\n"
    "  --tap X,Y@F             tap the canvas point X,Y (720 x 1280, y up) before frame F; repeatable\n"
    "  --panel NAME@F          in a window, open the panel NAME (GiftBox, NewItem, NewSkin, ...) on top\n"
    "                          before frame F, as no flow of the game may; repeatable\n"
    "  --key K@F               press the key K (Tab, Return, Space, Escape, Left, Right, Up, Down) before\n"
    "                          frame F, or hold it from F to G with K@F-G; repeatable\n"
    "  --record FILE           write the run's replay to FILE (a window's game keeps its last run in\n"
    "                          last-run.replay in the data folder without it)\n"
    "  --replay FILE           play a replay back, in a window or with --headless, and say whether\n"
    "                          every state hash matched (exit 1 when one did not)\n"
    "  --language zh|en        the language of the game's texts for this run (otherwise the one chosen\n"
    "                          in the game, else the locale's)\n"
    "  --edit [LEVEL]          open the level editor on level LEVEL (its file Data/Level/LevelLEVEL.json),\n"
    "                          or on a new level after the last\n"
    "  --verbose               print the whole log, not only warnings and errors (the log file in\n"
    "                          the data folder has every line either way)\n"
    "  --version               the game's version\n"
    "  --help                  this text\n"
    "\n"
    "keys:\n"
    "  drag sideways           hold the mouse button (or a finger) and drag to walk; to the left walks\n"
    "                          back, and a touch stops\n"
    "  Right, Left, D, A       walk, as a drag does\n"
    "  Tab, Shift+Tab          move the focus through a panel's buttons; the arrows move it too\n"
    "  Return, Space           press the focused button\n"
    "  Escape                  back: asks whether to quit (Escape again says no, Return yes)\n"
    "  F11, Alt+Enter          fullscreen, or back to the window\n"
    "\n"
    "gamepad:\n"
    "  left stick, d-pad       walk; in a panel the d-pad moves the focus\n"
    "  south button (A)        press the focused button\n"
    "  east button (B)         back\n"
    "\n"
    "editor:\n"
    "  tap, drag               place the palette's entry or pick what is there; drag it, or the view\n"
    "  wheel, pinch            zoom the view\n"
    "  Z, Y                    undo, redo\n"
    "  S                       save (checked first: a level the checker refuses is not written)\n"
    "  P                       play the level from where the view looks; back to the editor after\n"
    "  W                       can the bot win it? (the check's own play of the saved level)\n"
    "  R, C, Backspace         turn, copy, delete the selection\n"
    "\n"
    "files:\n"
    "  ~/.local/share/stompwalk\n"
    "                          the saves and the log, stompwalk.log (with two older logs beside it);\n"
    "                          $XDG_DATA_HOME/stompwalk when that is set, and $STOMPWALK_DATA or\n"
    "                          --data-dir for another folder\n"
    "  share/stompwalk         the game's content, beside the folder of the game's executable;\n"
    "                          $STOMPWALK_ASSETS or --assets for another folder\n";

namespace {

// A whole number of digits alone, within [low, high].
bool WholeNumber(const std::string& text, unsigned long long low, unsigned long long high,
                 unsigned long long& out) {
    // The digits test comes first because strtoull itself takes leading spaces and signs, and
    // would turn "-1" into a huge number. Twenty digits are enough for the largest 64-bit value,
    // 18446744073709551615; longer text is refused even when the extra digits are only zeros in
    // front.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // strtoull reports overflow only through errno and does not clear it, so an old error would
    // refuse a good number. 99999999999999999999 passes the length test and is caught by this.
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    // Written only on success; on a refusal the caller's value stays.
    out = v;
    return true;
}

// A decimal number ("-12", "3.5") that a float holds.
bool FiniteFloat(const std::string& text, float& out) {
    // i skips one minus sign, and digits is the first place after it that holds no digit. For
    // "-3.5" they are 1 and 2.
    std::size_t i = text.size() > 0 && text[0] == '-' ? 1 : 0;
    const std::size_t digits = text.find_first_not_of("0123456789", i);
    // ".5" and "+5" stop here, as no digit comes first.
    if (digits == i) return false;
    if (digits != std::string::npos) {
        // What ends the whole part must be a point with nothing but digits after it, at least one:
        // "5.", "1e5" and "3.5x" are refused.
        if (text[digits] != '.' || digits + 1 == text.size() ||
            text.find_first_not_of("0123456789", digits + 1) != std::string::npos)
            return false;
    }
    const double v = std::strtod(text.c_str(), nullptr);
    // Checked as a double, because converting one beyond the float range is undefined. A 1 with 39
    // zeros is finite here but larger than a float holds.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}

// "450x800": both sides whole numbers from 1 to 16384.
bool Size(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    unsigned long long a = 0, b = 0;
    // Cut at the first x, so a second one lands in the height and fails the digits test: "1x2x3"
    // leaves "2x3". w and h are set together or not at all.
    if (x == std::string::npos || !WholeNumber(text.substr(0, x), 1, 16384, a) ||
        !WholeNumber(text.substr(x + 1), 1, 16384, b))
        return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// "X,Y@FRAME".
bool Tap(const std::string& text, CommandLine::Tap& tap) {
    const auto comma = text.find(',');
    const auto at = text.find('@');
    unsigned long long frame = 0;
    // "360,640.5@30" has its comma at 3 and its @ at 9, so y is the 5 characters from 4, "640.5".
    // The test at < comma keeps that length from wrapping below zero.
    if (comma == std::string::npos || at == std::string::npos || at < comma ||
        !FiniteFloat(text.substr(0, comma), tap.x) ||
        !FiniteFloat(text.substr(comma + 1, at - comma - 1), tap.y) ||
        !WholeNumber(text.substr(at + 1), 0, std::numeric_limits<long>::max(), frame))
        return false;
    tap.frame = static_cast<long>(frame);
    return true;
}

// "Tab@90" (down before frame 90, up before 91) or "Right@100-400".
bool KeyPress(const std::string& text, CommandLine::KeyPress& out) {
    static const std::pair<const char*, engine::Key> kNames[] = {
        {"Tab", engine::Key::Tab},       {"Return", engine::Key::Return}, {"Space", engine::Key::Space},
        {"Escape", engine::Key::Escape}, {"Left", engine::Key::Left},     {"Right", engine::Key::Right},
        {"Up", engine::Key::Up},         {"Down", engine::Key::Down}};
    const auto at = text.find('@');
    if (at == std::string::npos) return false;
    const std::string name = text.substr(0, at), frames = text.substr(at + 1);
    // Count stands for no match; names are compared exactly, so "tab" is refused.
    out.key = engine::Key::Count;
    for (const auto& [n, k] : kNames)
        if (name == n) out.key = k;
    if (out.key == engine::Key::Count) return false;
    const auto dash = frames.find('-');
    unsigned long long down = 0, up = 0;
    // 2^30, or 1073741824, fits a long of 32 bits too, and leaves down + 1 far from overflow.
    constexpr unsigned long long kLast = 1u << 30;
    // Without a dash, substr(0, npos) is the whole text, so both forms share this line.
    if (!WholeNumber(frames.substr(0, dash), 0, kLast, down)) return false;
    if (dash == std::string::npos)
        up = down + 1;
    else if (!WholeNumber(frames.substr(dash + 1), 0, kLast, up) || up <= down)
        return false;
    // Bites only for the short form: a press at frame 1073741824 would be let go one frame past
    // the limit.
    if (up > kLast) return false;
    out.down = static_cast<long>(down);
    out.up = static_cast<long>(up);
    return true;
}

// "DX@FROM-TO", FROM before TO.
bool Drag(const std::string& text, CommandLine::Drag& drag) {
    const auto at = text.find('@');
    // Searched from the @ on, so the minus of DX is not taken for the dash: in "-4.5@30-90" the @
    // is at 4 and the dash at 7, which gives frames 30 and 90. Without an @ the search starts at
    // 0, and the test below refuses the text for the missing @.
    const auto dash = text.find('-', at == std::string::npos ? 0 : at);
    unsigned long long from = 0, to = 0;
    if (at == std::string::npos || dash == std::string::npos || !FiniteFloat(text.substr(0, at), drag.dx) ||
        !WholeNumber(text.substr(at + 1, dash - at - 1), 0, std::numeric_limits<long>::max(), from) ||
        !WholeNumber(text.substr(dash + 1), 0, std::numeric_limits<long>::max(), to) || to <= from)
        return false;
    drag.from = static_cast<long>(from);
    drag.to = static_cast<long>(to);
    return true;
}

// "GiftBox@90".
bool PanelOpen(const std::string& text, CommandLine::PanelOpen& out) {
    const auto at = text.find('@');
    if (at == std::string::npos) return false;
    const std::optional<UIPanelType> type = PanelTypeFromName(text.substr(0, at));
    unsigned long long frame = 0;
    // The type is tested before the frame, and read through * only after both have passed.
    if (!type || !WholeNumber(text.substr(at + 1), 0, std::numeric_limits<long>::max(), frame)) return false;
    out.type = *type;
    out.frame = static_cast<long>(frame);
    return true;
}

}  // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& argv) {
    ParsedCommandLine out;
    // A reference into out, so whatever the loop stores is already in the result that the returns
    // hand back.
    CommandLine& args = out.args;
    // For mistakes in the options themselves: the whole usage text follows the reason. refuse,
    // below, gives the reason alone, for a known option with a bad value or a bad combination.
    auto usage = [&](const std::string& why) {
        out.exitStatus = 2;
        out.error = "stompwalk: " + why + "\n" + kCommandLineUsage;
        return out;
    };
    auto refuse = [&](const std::string& why) {
        out.exitStatus = 2;
        out.error = "stompwalk: " + why + "\n";
        return out;
    };
    // Only noted in the loop, so a bad word after --help is still reported.
    bool help = false;
    bool version = false;
    // seed already holds 1 by default, so its value cannot tell whether --seed was given; the
    // --replay check needs to know.
    bool seedGiven = false;
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string& a = argv[i];
        // Every option with a value, and the value's rule.
        if (a == "--frames" || a == "--seed" || a == "--levels" || a == "--data-dir" || a == "--assets" ||
            a == "--screenshot" || a == "--capture-audio" || a == "--tap" || a == "--key" || a == "--drag" ||
            a == "--panel" || a == "--language" || a == "--window" || a == "--record" || a == "--replay") {
            if (i + 1 >= argv.size()) return usage(a + " needs a value");
            // Takes the next word whatever it looks like, since a value may begin with a minus
            // (--tap -5,10@3). The other side of that: "--frames --headless" offers "--headless"
            // as the number, and it is refused.
            const std::string& v = argv[++i];
            // An empty path would look the same as an option left out, because the checks after
            // the loop ask only whether the text is empty.
            if (v.empty()) return usage(a + " needs a value, not \"\"");
            unsigned long long n = 0;
            if (a == "--frames") {
                // 0 frames is allowed here; only --screenshot asks for more, after the loop.
                if (!WholeNumber(v, 0, std::numeric_limits<long>::max(), n))
                    return refuse("--frames wants a whole number of frames, not \"" + v + "\"");
                args.frames = static_cast<long>(n);
            } else if (a == "--levels") {
                if (!WholeNumber(v, 1, std::numeric_limits<int>::max(), n))
                    return refuse("--levels wants a whole number from 1 to " +
                                  std::to_string(std::numeric_limits<int>::max()) + ", not \"" + v + "\"");
                args.levels = static_cast<int>(n);
            } else if (a == "--seed") {
                if (!WholeNumber(v, 0, std::numeric_limits<unsigned long long>::max(), n))
                    return refuse("--seed wants a whole number, not \"" + v + "\"");
                args.seed = n;
                seedGiven = true;
            } else if (a == "--data-dir") {
                args.dataDir = v;
            } else if (a == "--assets") {
                args.assets = v;
            } else if (a == "--screenshot") {
                args.screenshot = v;
            } else if (a == "--capture-audio") {
                args.captureAudio = v;
            } else if (a == "--record") {
                args.record = v;
            } else if (a == "--replay") {
                args.replay = v;
            } else if (a == "--drag") {
                CommandLine::Drag drag;
                if (!Drag(v, drag))
                    return refuse(
                        "--drag wants DX@FROM-TO (a decimal number, whole frames, FROM before TO), "
                        "not \"" +
                        v + "\"");
                args.drags.push_back(drag);
            } else if (a == "--tap") {
                CommandLine::Tap tap;
                if (!Tap(v, tap))
                    return refuse("--tap wants X,Y@FRAME (decimal numbers, a whole frame), not \"" + v +
                                  "\"");
                args.taps.push_back(tap);
            } else if (a == "--panel") {
                CommandLine::PanelOpen open;
                if (!PanelOpen(v, open))
                    return refuse(
                        "--panel wants NAME@FRAME (a panel's name such as GiftBox, a whole frame), not \"" +
                        v + "\"");
                args.panels.push_back(open);
            } else if (a == "--key") {
                CommandLine::KeyPress press;
                if (!KeyPress(v, press))
                    return refuse("--key wants KEY@FRAME or KEY@FROM-TO, not \"" + v + "\"");
                args.keys.push_back(press);
            } else if (a == "--language") {
                args.language = LanguageFromName(v);
                if (!args.language) return refuse("--language wants zh or en, not \"" + v + "\"");
            } else if (!Size(v, args.windowWidth, args.windowHeight)) {
                // Only --window is left for this last branch, and Size stores the result itself.
                // An option added to the list above needs a branch of its own, or its value is
                // read as a window size.
                return refuse("--window wants a size such as 450x800, not \"" + v + "\"");
            }
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "--headless") {
            args.headless = true;
        } else if (a == "--fullscreen") {
            args.fullscreen = true;
        } else if (a == "--autoplay") {
            args.autoplay = true;
        } else if (a == "--edit") {
            // 0 already means a new level, so a number typed by the user starts from 1. "--edit
            // --verbose" leaves 0 and lets the loop read --verbose as an option.
            args.edit = 0;
            // The level is optional: a next word that is no option names it.
            if (i + 1 < argv.size() && argv[i + 1].rfind("-", 0) != 0) {
                // An empty word does not begin with a dash either, so it is taken as the level and
                // refused.
                const std::string& v = argv[++i];
                unsigned long long n = 0;
                if (!WholeNumber(v, 1, std::numeric_limits<int>::max(), n))
                    return refuse("--edit wants a level number from 1, not \"" + v + "\"");
                args.edit = static_cast<int>(n);
            }
        } else if (a == "--verbose") {
            args.verbose = true;
        } else {
            return usage("unknown option \"" + a + "\"");
        }
    }
    // Comes before the combination checks, so --help is answered even beside options that exclude
    // each other, and it wins over --version.
    if (help) {
        out.exitStatus = 0;
        out.output = kCommandLineUsage;
        return out;
    }
    if (version) {
        out.exitStatus = 0;
        out.output = std::string("stompwalk ") + STOMPWALK_VERSION + "\n";
        return out;
    }
    if (!args.screenshot.empty() && args.headless)
        return refuse("--screenshot needs a window; leave out --headless");
    // -1, the value when --frames is absent, passes; only an explicit 0 is refused.
    if (!args.screenshot.empty() && args.frames == 0) return refuse("--screenshot needs at least one frame");
    if (!args.captureAudio.empty() && !args.headless) return refuse("--capture-audio needs --headless");
    // The options listed would compete with what the recording holds. --headless, --frames and
    // --window are not in the list, so this check lets them stand beside --replay.
    if (!args.replay.empty() &&
        (!args.record.empty() || args.autoplay || seedGiven || args.language || !args.taps.empty() ||
         !args.keys.empty() || !args.drags.empty() || !args.panels.empty()))
        return refuse(
            "--replay plays the recording's own input, seed and language; leave out --record, --autoplay, "
            "--seed, --language, --tap, --key, --drag and --panel");
    // edit is an optional, so this tests whether --edit was given, not its number: a new level, 0,
    // counts too.
    if (args.edit && args.autoplay)
        return refuse("--edit and --autoplay: the editor's Bot button lets the bot play");
    // Size lets no width below 1 through, so a width above 0 means --window was given.
    if (args.headless && (args.fullscreen || args.windowWidth > 0))
        return refuse("--window and --fullscreen need a window; leave out --headless");
    // exitStatus is still unset here, which is what tells the caller to go on.
    return out;
}

}  // namespace stompwalk
