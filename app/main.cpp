#include <stdlib.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_memory.h"
#include "core/language_manager.h"
#include "core/ui_manager.h"
#include "engine/audio/audio.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/main_loop.h"
#include "engine/core/runtime.h"
#include "engine/input/input.h"
#include "engine/render/frame_pacer.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "game/autoplay_bot.h"
#include "game/boot.h"
#include "game/command_line.h"
#include "game/editor/level_document.h"
#include "game/editor/level_editor.h"
#include "game/replay.h"
#include "services/sdk.h"

namespace {

using Args = stompwalk::CommandLine;

constexpr long kScreenshotFrames = 120;

// The bot plays from the next frame on, through the same input layer as the window's events.
void StartAutoplay(engine::Runtime& rt) {
    rt.Get<stompwalk::Autoplay>().enabled = true;
}

// The run's start, for the first frame's log line: set before main, once the libraries are loaded.
const std::chrono::steady_clock::time_point g_started = std::chrono::steady_clock::now();

// Ctrl+C or a polite kill from the desktop ends the run as the exit dialog's Yes does.
volatile std::sig_atomic_t g_stopSignal = 0;

// Only stores the number, because very little is allowed inside a signal handler; the frame loop
// reads the flag and does the logging and quitting.
void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

// Plays in a window until the game quits or `frames` frames have run. A screenshot run steps frames of
// 1/targetFrameRate seconds, as fast as it can, so that its picture is the same on a slow machine; a played
// run paces itself at the frame rate and steps the time that really went by.
int RunWindow(std::unique_ptr<engine::Runtime> owned, const Args& args) {
    engine::Runtime& rt = *owned;
    const bool shot = !args.screenshot.empty();
    // Refused before a frame runs; the writer asks again when it writes.
    if (std::string why = engine::Files::RefuseOutputPath(args.screenshot); shot && !why.empty()) {
        std::fprintf(stderr, "stompwalk: %s: %s\n", args.screenshot.c_str(), why.c_str());
        return 1;
    }
    // The boot reads the settings, which remember the window.
    if (!rt.Boot() || stompwalk::ReportStopped(rt)) return 1;
    // What the frames use lives on the heap: in a browser the frames run after this function has gone.
    struct Loop {
        std::unique_ptr<engine::Runtime> rt;
        Args args;
        stompwalk::WindowMemory memory;
        std::unique_ptr<engine::Window> window;
        stompwalk::ReplayRecorder* recorder;
        stompwalk::ReplayPlayer* player;
        engine::FramePacer pacer;
        long frame = 0;
    };
    auto* recorder = rt.Find<stompwalk::ReplayRecorder>();
    auto* player = rt.Find<stompwalk::ReplayPlayer>();
    if (player && !player->loaded()) player = nullptr;
    // A replay plays its own input: the window's would make another run.
    if (player) {
        rt.Get<engine::Input>().windowMuted = true;
        rt.Get<stompwalk::Autoplay>().watchOnly = true;
    }
    auto loop = std::make_shared<Loop>(Loop{
        std::move(owned), args, stompwalk::WindowMemory(rt, !shot && !player), {}, recorder, player, {}, 0});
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
        // The recording's last line: the run's end.
        auto finish = [&](int status) {
            if (loop->recorder) loop->recorder->Finish(stompwalk::AutoplaySummary(rt, status == 0));
            return status;
        };
        if (frames >= 0 && i >= frames) return loop->player ? stompwalk::ReportReplay(rt) : finish(0);
        if (loop->player && loop->player->done()) return stompwalk::ReportReplay(rt);
        const bool closed = window.PollEvents();
        // The window's close button ends a replay where it is.
        if (closed && loop->player) return stompwalk::ReportReplay(rt);
        // Without the ad facade nothing answers the close button; then it quits at once.
        if (closed && !stompwalk::SDK::Instance()) app.Quit();
        if (g_stopSignal) {
            engine::Log::Info("signal " + std::to_string(g_stopSignal) + ": quitting");
            app.Quit();
        }
        if (app.quitting()) {
            if (loop->player) return stompwalk::ReportReplay(rt);
            if (!shot) return finish(0);
            std::fprintf(stderr, "stompwalk: the window closed before frame %ld; no screenshot\n", frames);
            return finish(1);
        }
        for (const Args::Tap& tap : args.taps)
            if (tap.frame == i) rt.Get<engine::Input>().InjectTap({tap.x, tap.y});
        for (const Args::PanelOpen& open : args.panels)
            if (open.frame == i) stompwalk::UIManager::Instance().ShowPanel(open.type, 1000);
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
        stompwalk::StepFrame(rt, dt);
        if (stompwalk::ReportStopped(rt)) return finish(1);
        if (shot && i == frames - 1) {
            std::string error;
            if (!window.SaveScreenshot(args.screenshot, error)) {
                std::fprintf(stderr, "stompwalk: %s\n", error.c_str());
                return finish(1);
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
        if (shot && i == frames - 1) {
            if (loop->player) {
                const int status = stompwalk::ReportReplay(rt);
                // A picture from the middle of a replay is what was asked for.
                return loop->player->matched() ? 0 : status;
            }
            return finish(0);
        }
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

// A replay plays in a folder of its own, so that the player's saves are never touched: --data-dir when
// given (it must hold no save yet), else a new temporary folder, removed at the end of a desktop run.
struct ReplayFolder {
    std::filesystem::path path;
    bool temporary = false;
    ~ReplayFolder() {
#ifndef __EMSCRIPTEN__
        std::error_code ec;
        if (temporary) std::filesystem::remove_all(path, ec);
#endif
    }
};

bool PrepareReplay(const Args& args, stompwalk::Replay& replay, ReplayFolder& folder) {
    std::string error;
    if (!stompwalk::LoadReplay(args.replay, replay, error)) {
        std::fprintf(stderr, "stompwalk: the replay cannot be read: %s\n", error.c_str());
        return false;
    }
    if (args.dataDir.empty()) {
        std::string name = (std::filesystem::temp_directory_path() / "stompwalk-replay-XXXXXX").string();
        if (!::mkdtemp(name.data())) {
            std::fprintf(stderr, "stompwalk: no folder to play the replay in: %s\n", std::strerror(errno));
            return false;
        }
        folder.path = name;
        folder.temporary = true;
    } else {
        folder.path = args.dataDir;
    }
    if (!stompwalk::WriteReplaySaves(replay, folder.path, error)) {
        std::fprintf(stderr, "stompwalk: %s\n", error.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const stompwalk::ParsedCommandLine parsed =
        stompwalk::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (parsed.exitStatus) {
        std::fputs(parsed.output.c_str(), stdout);
        std::fputs(parsed.error.c_str(), stderr);
        return engine::EndRun(*parsed.exitStatus);
    }
    Args args = parsed.args;
    // Refused before anything runs; the capture asks again when it opens the file.
    if (std::string why = engine::Files::RefuseOutputPath(args.captureAudio);
        !args.captureAudio.empty() && !why.empty()) {
        std::fprintf(stderr, "stompwalk: %s: %s\n", args.captureAudio.c_str(), why.c_str());
        return engine::EndRun(1);
    }

    stompwalk::Replay replay;
    ReplayFolder replayFolder;
    stompwalk::LanguageChoice language{
        .commandLine = args.language,
        .locale = stompwalk::LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                std::getenv("LANG"))};
    if (!args.replay.empty()) {
        if (!PrepareReplay(args, replay, replayFolder)) return engine::EndRun(1);
        args.seed = replay.seed;
        language = replay.language;
    }
    // On the heap: a window's frames may outlive this function (RunMainLoop).
    auto owned = std::make_unique<engine::Runtime>(engine::Runtime::Options{
        .assetsRoot = engine::Files::FindAssetsRoot(args.assets, argv[0]),
        .dataDir = args.replay.empty() ? engine::Files::FindDataDir(args.dataDir) : replayFolder.path,
        .seed = args.seed,
        .headless = args.headless});
    engine::Runtime& rt = *owned;
    OpenLog(rt, args.verbose);
    stompwalk::RegisterGame(rt);
    rt.Get<stompwalk::LanguageChoice>() = language;
    if (args.edit) {
        // A level that cannot be opened is said before anything starts.
        std::string why;
        if (*args.edit > 0 && !stompwalk::LevelDocument::Open(rt.files.assetsRoot, *args.edit, &why)) {
            std::fprintf(stderr, "stompwalk: --edit %d: %s\n", *args.edit, why.c_str());
            return engine::EndRun(2);
        }
        stompwalk::OpenLevelEditorAtStart(rt, *args.edit);
    }
    if (!args.replay.empty()) {
        if (const std::string why = stompwalk::ReplayRefusal(replay, rt.files.assetsRoot); !why.empty()) {
            std::fprintf(stderr, "stompwalk: the replay %s cannot play here: %s\n", args.replay.c_str(),
                         why.c_str());
            return engine::EndRun(1);
        }
        rt.Get<stompwalk::ReplayPlayer>().Load(std::move(replay));
    }
    std::string error;
    if (!args.record.empty() && !rt.Get<stompwalk::ReplayRecorder>().Start(args.record, language, error)) {
        std::fprintf(stderr, "stompwalk: cannot record: %s\n", error.c_str());
        return engine::EndRun(1);
    }
    // A window's game keeps its last run for a bug report; a scripted picture is no player's run. A page's
    // persistent folder goes to the browser's storage at every save: there the run stays in memory, and the
    // page offers it as a download.
#ifdef __EMSCRIPTEN__
    const std::filesystem::path lastRun = std::filesystem::path("/tmp") / stompwalk::kLastRunReplay;
#else
    const std::filesystem::path lastRun = rt.files.PersistentPath(stompwalk::kLastRunReplay);
#endif
    if (args.record.empty() && args.replay.empty() && !args.headless && args.screenshot.empty() &&
        !rt.Get<stompwalk::ReplayRecorder>().Start(lastRun, language, error))
        engine::Log::Warning("the last run is not kept: " + error);
    if (!args.headless) return engine::EndRun(RunWindow(std::move(owned), args));
    if (!args.replay.empty()) return engine::EndRun(stompwalk::RunReplay(rt));
    if (!args.captureAudio.empty() && !rt.Get<engine::Audio>().CaptureTo(args.captureAudio))
        return engine::EndRun(1);
    if (args.autoplay) return engine::EndRun(stompwalk::RunAutoplay(rt, args.levels));
    return engine::EndRun(stompwalk::RunHeadless(rt, args.frames >= 0 ? args.frames : 0));
}
