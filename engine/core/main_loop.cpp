#include "engine/core/main_loop.h"

#include <memory>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/page.h"
#include "engine/core/runtime.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

long g_frames = 0;
bool g_shownAgain = false;
// The loop runs (it was started and has not ended), and whether the page paused it.
bool g_running = false;
bool g_paused = false;

void TellPageTheEnd(int status) {
    EM_ASM(
        {
            Module.exitStatus = $0;
            if (Module.onExit) Module.onExit($0);
        },
        status);
}

void Step(void* arg) {
    auto* frame = static_cast<std::function<std::optional<int>()>*>(arg);
    const std::optional<int> status = (*frame)();
    if (++g_frames == 1)
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    if (!status) return;
    g_running = false;
    emscripten_cancel_main_loop();
    delete frame;
    engine::Log::Info("run ended with status " + std::to_string(*status));
    TellPageTheEnd(*status);
}

}  // namespace

// Frames the page has run: for the page's own measurements.
extern "C" EMSCRIPTEN_KEEPALIVE long stompwalk_frames() {
    return g_frames;
}

// The game's unscaled time in seconds: for the page's own measurements.
extern "C" EMSCRIPTEN_KEEPALIVE double stompwalk_time() {
    const engine::Runtime* rt = engine::Runtime::TryCurrent();
    return rt ? rt->time.unscaledTime : 0.0;
}

// The page hides (1) or shows (0) the game, on its visibilitychange; the page mutes the sound itself.
extern "C" EMSCRIPTEN_KEEPALIVE void stompwalk_set_hidden(int hidden) {
    if (!g_running || g_paused == (hidden != 0)) return;
    g_paused = hidden != 0;
    if (hidden) {
        emscripten_pause_main_loop();
        engine::Log::Info("the page is hidden: the game waits");
        return;
    }
    g_shownAgain = true;
    emscripten_resume_main_loop();
    engine::Log::Info("the page is shown: the game goes on");
}
#endif

namespace engine {

int RunMainLoop(std::function<std::optional<int>()> frame) {
#ifdef __EMSCRIPTEN__
    auto* held = new std::function<std::optional<int>()>(std::move(frame));
    g_running = true;
    // 0: at the browser's own frame rate; true: the caller's code after this never runs.
    emscripten_set_main_loop_arg(Step, held, 0, true);
    return 0;
#else
    for (;;)
        if (const std::optional<int> status = frame()) return *status;
#endif
}

int EndRun(int status) {
#ifdef __EMSCRIPTEN__
    // Under node the program's own exit says it.
    if (InPage()) TellPageTheEnd(status);
#endif
    return status;
}

bool MainLoopShownAgain() {
#ifdef __EMSCRIPTEN__
    const bool shown = g_shownAgain;
    g_shownAgain = false;
    return shown;
#else
    return false;
#endif
}

}  // namespace engine
