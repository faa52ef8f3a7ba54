#include "engine/core/main_loop.h"

#include <memory>
#include <utility>

#include "engine/core/log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

long g_frames = 0;

void Step(void* arg) {
    auto* frame = static_cast<std::function<std::optional<int>()>*>(arg);
    const std::optional<int> status = (*frame)();
    if (++g_frames == 1)
        EM_ASM({
            if (Module.onFirstFrame) Module.onFirstFrame();
        });
    if (!status) return;
    emscripten_cancel_main_loop();
    delete frame;
    engine::Log::Info("run ended with status " + std::to_string(*status));
    EM_ASM(
        {
            Module.exitStatus = $0;
            if (Module.onExit) Module.onExit($0);
        },
        *status);
}

}  // namespace

// Frames the page has run: for the page's own measurements.
extern "C" EMSCRIPTEN_KEEPALIVE long stompwalk_frames() {
    return g_frames;
}
#endif

namespace engine {

int RunMainLoop(std::function<std::optional<int>()> frame) {
#ifdef __EMSCRIPTEN__
    auto* held = new std::function<std::optional<int>()>(std::move(frame));
    // 0: at the browser's own frame rate; true: the caller's code after this never runs.
    emscripten_set_main_loop_arg(Step, held, 0, true);
    return 0;
#else
    for (;;)
        if (const std::optional<int> status = frame()) return *status;
#endif
}

}  // namespace engine
