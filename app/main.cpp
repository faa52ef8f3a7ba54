#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_memory.h"
#include "core/language_manager.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/frame_pacer.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "game/autoplay_bot.h"
#include "game/boot.h"
#include "services/sdk.h"

namespace {

// Also the manual page's text (packaging/make-man turns it into stompwalk(6)): a line of its own for the
// usage, one for what the game is, then sections ("name:") of two-column entries.
const char* kUsage =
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
    "  --key K@F               press the key K (Tab, Return, Space, Escape, Left, Right, Up, Down) before\n"
    "                          frame F, or hold it from F to G with K@F-G; repeatable\n"
    "  --language zh|en        the language of the game's texts for this run (otherwise the one chosen\n"
    "                          in the game, else the locale's)\n"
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
    "files:\n"
    "  ~/.local/share/stompwalk\n"
    "                          the saves and the log, stompwalk.log (with two older logs beside it);\n"
    "                          $XDG_DATA_HOME/stompwalk when that is set, and $STOMPWALK_DATA or\n"
    "                          --data-dir for another folder\n"
    "  share/stompwalk         the game's content, beside the folder of the game's executable;\n"
    "                          $STOMPWALK_ASSETS or --assets for another folder\n";

struct Args {
    bool headless = false;
    long frames = -1;
    std::string dataDir;
    std::string assets;
    unsigned long long seed = 1;
    std::string screenshot;
    std::string captureAudio;
    bool autoplay = false;
    long levels = 1;
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
    bool verbose = false;
    struct Tap {
        float x = 0.0f;
        float y = 0.0f;
        long frame = 0;
    };
    std::vector<Tap> taps;
    struct KeyPress {
        engine::Key key = engine::Key::Count;
        long down = 0;
        long up = 0;
    };
    std::vector<KeyPress> keys;
    struct Drag {
        float dx = 0.0f;
        long from = 0;
        long to = 0;
    };
    std::vector<Drag> drags;
    std::optional<stompwalk::LanguageID> language;
};

constexpr long kScreenshotFrames = 120;

bool ParseNumber(const char* text, long long min, unsigned long long& out) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(text, &end, 10);
    if (errno != 0 || !end || *end != '\0' || text[0] == '-' || static_cast<long long>(v) < min) return false;
    out = v;
    return true;
}

// "450x800": both sides whole numbers from 1 to 16384.
bool ParseSize(const std::string& text, int& w, int& h) {
    const auto x = text.find('x');
    if (x == std::string::npos) return false;
    unsigned long long a = 0, b = 0;
    if (!ParseNumber(text.substr(0, x).c_str(), 1, a) || !ParseNumber(text.substr(x + 1).c_str(), 1, b))
        return false;
    if (a > 16384 || b > 16384) return false;
    w = static_cast<int>(a);
    h = static_cast<int>(b);
    return true;
}

// "Tab@90" (down before frame 90, up before 91) or "Right@100-400".
bool ParseKeyPress(const std::string& text, Args::KeyPress& out) {
    static const std::pair<const char*, engine::Key> kNames[] = {
        {"Tab", engine::Key::Tab},       {"Return", engine::Key::Return}, {"Space", engine::Key::Space},
        {"Escape", engine::Key::Escape}, {"Left", engine::Key::Left},     {"Right", engine::Key::Right},
        {"Up", engine::Key::Up},         {"Down", engine::Key::Down}};
    const auto at = text.find('@');
    if (at == std::string::npos) return false;
    const std::string name = text.substr(0, at), frames = text.substr(at + 1);
    out.key = engine::Key::Count;
    for (const auto& [n, k] : kNames)
        if (name == n) out.key = k;
    if (out.key == engine::Key::Count) return false;
    const auto dash = frames.find('-');
    unsigned long long down = 0, up = 0;
    if (!ParseNumber(frames.substr(0, dash).c_str(), 0, down)) return false;
    if (dash == std::string::npos)
        up = down + 1;
    else if (!ParseNumber(frames.substr(dash + 1).c_str(), 0, up) || up <= down)
        return false;
    if (up > 1u << 30) return false;
    out.down = static_cast<long>(down);
    out.up = static_cast<long>(up);
    return true;
}

// Returns 0 to go on, otherwise the exit status + 1.
int Parse(int argc, char** argv, Args& args) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* flag) -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "stompwalk: %s needs a value\n%s", flag, kUsage);
                return nullptr;
            }
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 1;
        } else if (a == "--version") {
            std::printf("stompwalk %s\n", STOMPWALK_VERSION);
            return 1;
        } else if (a == "--headless") {
            args.headless = true;
        } else if (a == "--frames" || a == "--seed" || a == "--levels") {
            const char* v = value(a.c_str());
            unsigned long long n = 0;
            if (!v) return 3;
            if (!ParseNumber(v, 0, n)) {
                std::fprintf(stderr, "stompwalk: %s wants a whole number, not \"%s\"\n", a.c_str(), v);
                return 3;
            }
            if (a == "--frames")
                args.frames = static_cast<long>(n);
            else if (a == "--levels")
                args.levels = static_cast<long>(n);
            else
                args.seed = n;
        } else if (a == "--data-dir" || a == "--assets" || a == "--screenshot" || a == "--capture-audio") {
            const char* v = value(a.c_str());
            if (!v) return 3;
            (a == "--data-dir"        ? args.dataDir
             : a == "--assets"        ? args.assets
             : a == "--capture-audio" ? args.captureAudio
                                      : args.screenshot) = v;
        } else if (a == "--tap") {
            const char* v = value(a.c_str());
            if (!v) return 3;
            Args::Tap tap;
            char end = 0;
            if (std::sscanf(v, "%f,%f@%ld%c", &tap.x, &tap.y, &tap.frame, &end) != 3 || tap.frame < 0) {
                std::fprintf(stderr, "stompwalk: --tap wants X,Y@FRAME, not \"%s\"\n", v);
                return 3;
            }
            args.taps.push_back(tap);
        } else if (a == "--key") {
            const char* v = value(a.c_str());
            if (!v) return 3;
            Args::KeyPress press;
            if (!ParseKeyPress(v, press)) {
                std::fprintf(stderr, "stompwalk: --key wants KEY@FRAME or KEY@FROM-TO, not \"%s\"\n", v);
                return 3;
            }
            args.keys.push_back(press);
        } else if (a == "--drag") {
            const char* v = value(a.c_str());
            if (!v) return 3;
            Args::Drag drag;
            char end = 0;
            if (std::sscanf(v, "%f@%ld-%ld%c", &drag.dx, &drag.from, &drag.to, &end) != 3 || drag.from < 0 ||
                drag.to <= drag.from) {
                std::fprintf(stderr, "stompwalk: --drag wants DX@FROM-TO, not \"%s\"\n", v);
                return 3;
            }
            args.drags.push_back(drag);
        } else if (a == "--language") {
            const char* v = value(a.c_str());
            if (!v) return 3;
            args.language = stompwalk::LanguageFromName(v);
            if (!args.language) {
                std::fprintf(stderr, "stompwalk: --language wants zh or en, not \"%s\"\n", v);
                return 3;
            }
        } else if (a == "--window") {
            const char* v = value(a.c_str());
            if (!v) return 3;
            if (!ParseSize(v, args.windowWidth, args.windowHeight)) {
                std::fprintf(stderr, "stompwalk: --window wants a size such as 450x800, not \"%s\"\n", v);
                return 3;
            }
        } else if (a == "--fullscreen") {
            args.fullscreen = true;
        } else if (a == "--autoplay") {
            args.autoplay = true;
        } else if (a == "--verbose") {
            args.verbose = true;
        } else {
            std::fprintf(stderr, "stompwalk: unknown option \"%s\"\n%s", a.c_str(), kUsage);
            return 3;
        }
    }
    if (!args.screenshot.empty() && args.headless) {
        std::fprintf(stderr, "stompwalk: --screenshot needs a window; leave out --headless\n");
        return 3;
    }
    if (!args.screenshot.empty() && args.frames == 0) {
        std::fprintf(stderr, "stompwalk: --screenshot needs at least one frame\n");
        return 3;
    }
    if (!args.captureAudio.empty() && !args.headless) {
        std::fprintf(stderr, "stompwalk: --capture-audio needs --headless\n");
        return 3;
    }
    if (args.headless && (args.fullscreen || args.windowWidth > 0)) {
        std::fprintf(stderr, "stompwalk: --window and --fullscreen need a window; leave out --headless\n");
        return 3;
    }
    return 0;
}

// The bot plays from the next frame on, through the same input layer as the window's events.
void StartAutoplay(engine::Runtime& rt) {
    rt.Get<stompwalk::Autoplay>().enabled = true;
}

// The run's start, for the first frame's log line: set before main, once the libraries are loaded.
const std::chrono::steady_clock::time_point g_started = std::chrono::steady_clock::now();

// Ctrl+C or a polite kill from the desktop ends the run as the exit dialog's Yes does.
volatile std::sig_atomic_t g_stopSignal = 0;

void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

// Plays in a window until the game quits or `frames` frames have run. A screenshot run steps frames of
// 1/targetFrameRate seconds, as fast as it can, so that its picture is the same on a slow machine; a played
// run paces itself at the frame rate and steps the time that really went by.
int RunWindow(std::unique_ptr<engine::Runtime> owned, const Args& args) {
    engine::Runtime& rt = *owned;
    const bool shot = !args.screenshot.empty();
    // The boot reads the settings, which remember the window.
    if (!rt.Boot() || stompwalk::ReportStopped(rt)) return 1;
    // What the frames use lives on the heap: in a browser the frames run after this function has gone.
    struct Loop {
        std::unique_ptr<engine::Runtime> rt;
        Args args;
        stompwalk::WindowMemory memory;
        std::unique_ptr<engine::Window> window;
        engine::FramePacer pacer;
        long frame = 0;
    };
    auto loop =
        std::make_shared<Loop>(Loop{std::move(owned), args, stompwalk::WindowMemory(rt, !shot), {}, {}, 0});
    std::string error;
    loop->window = engine::Window::Open(
        rt, loop->memory.Choose(args.windowWidth, args.windowHeight, args.fullscreen), error);
    if (!loop->window) {
        std::fprintf(stderr,
                     "stompwalk: %s\n"
                     "stompwalk: no window can be opened here; set DISPLAY, run it under xvfb-run, or use "
                     "--headless\n",
                     error.c_str());
        return 2;
    }
    // The sound device opens in the background: a machine without one says so in a moment, without
    // holding up the first frame.
    rt.Get<engine::Audio>().OpenDeviceInBackground();
    if (args.autoplay) StartAutoplay(rt);
    rt.Get<engine::GlRenderer>().alwaysDraw = shot;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);

    const long frames = shot && args.frames < 0 ? kScreenshotFrames : args.frames;
    return engine::RunMainLoop([loop, shot, frames]() -> std::optional<int> {
        engine::Runtime& rt = *loop->rt;
        engine::Window& window = *loop->window;
        const Args& args = loop->args;
        engine::Application& app = rt.Get<engine::Application>();
        const long i = loop->frame++;
        if (frames >= 0 && i >= frames) return 0;
        // Without the ad facade nothing answers the close button; then it quits at once.
        if (window.PollEvents() && !stompwalk::SDK::Instance()) app.Quit();
        if (g_stopSignal) {
            engine::Log::Info("signal " + std::to_string(g_stopSignal) + ": quitting");
            app.Quit();
        }
        if (app.quitting()) {
            if (!shot) return 0;
            std::fprintf(stderr, "stompwalk: the window closed before frame %ld; no screenshot\n", frames);
            return 1;
        }
        for (const Args::Tap& tap : args.taps)
            if (tap.frame == i) rt.Get<engine::Input>().InjectTap({tap.x, tap.y});
        for (const Args::KeyPress& press : args.keys)
            if (press.down == i || press.up == i)
                rt.Get<engine::Input>().InjectKey(press.key, press.down == i);
        for (const Args::Drag& drag : args.drags) {
            if (i < drag.from || i > drag.to) continue;
            const engine::Vector2 at{360.0f + drag.dx * float(i - drag.from), 500.0f};
            engine::Input& input = rt.Get<engine::Input>();
            if (i == drag.from)
                input.InjectTouchDown(at);
            else if (i == drag.to)
                input.InjectTouchUp(at);
            else
                input.InjectTouchMove(at);
        }
        const int fps = rt.time.targetFrameRate;
        if (engine::MainLoopShownAgain()) loop->pacer.Restart();
        const float dt =
            shot ? 1.0f / float(fps > 0 ? fps : engine::FramePacer::kDefaultRate) : loop->pacer.Wait(fps);
        rt.Frame(dt);
        if (stompwalk::ReportStopped(rt)) return 1;
        if (shot && i == frames - 1) {
            std::string error;
            if (!window.SaveScreenshot(args.screenshot, error)) {
                std::fprintf(stderr, "stompwalk: %s\n", error.c_str());
                return 1;
            }
            engine::Log::Info("screenshot " + args.screenshot + " after " + std::to_string(frames) +
                              " frames");
        }
        window.Present();
        if (i == 0) {
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - g_started;
            engine::Log::Info("first frame shown after " + std::to_string(std::lround(took.count())) + " ms");
        }
        loop->memory.Follow(window);
        if (shot && i == frames - 1) return 0;
        return std::nullopt;
    });
}

// A player's terminal shows warnings and errors; the whole log goes to a file in the data folder. The
// browser's page keeps every line in its console, where only a developer looks.
void OpenLog(engine::Runtime& rt, bool verbose) {
#ifdef __EMSCRIPTEN__
    // The per-step lines (a haptic pulse) only with --verbose there too.
    if (verbose) rt.log.printLevel = engine::LogType::Debug;
#else
    rt.log.printLevel = verbose ? engine::LogType::Debug : engine::LogType::Warning;
    std::string error;
    if (!rt.log.OpenFile(rt.options.dataDir / "stompwalk.log", error))
        engine::Log::Warning("no log file: " + error);
    engine::Log::Info(std::string("stompwalk ") + STOMPWALK_VERSION + " started");
#endif
}

}  // namespace

int main(int argc, char** argv) {
    Args args;
    if (int r = Parse(argc, argv, args); r != 0) return engine::EndRun(r - 1);

    // On the heap: a window's frames may outlive this function (RunMainLoop).
    auto owned = std::make_unique<engine::Runtime>(
        engine::Runtime::Options{.assetsRoot = engine::Files::FindAssetsRoot(args.assets, argv[0]),
                                 .dataDir = engine::Files::FindDataDir(args.dataDir),
                                 .seed = args.seed,
                                 .headless = args.headless});
    engine::Runtime& rt = *owned;
    OpenLog(rt, args.verbose);
    stompwalk::RegisterGame(rt);
    rt.Get<stompwalk::LanguageChoice>() = {
        .commandLine = args.language,
        .locale = stompwalk::LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                std::getenv("LANG"))};
    if (!args.headless) return engine::EndRun(RunWindow(std::move(owned), args));
    if (!args.captureAudio.empty() && !rt.Get<engine::Audio>().CaptureTo(args.captureAudio))
        return engine::EndRun(1);
    if (args.autoplay) return engine::EndRun(stompwalk::RunAutoplay(rt, args.levels));
    return engine::EndRun(stompwalk::RunHeadless(rt, args.frames >= 0 ? args.frames : 0));
}
