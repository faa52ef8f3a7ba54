#include "engine/render/frame_pacer.h"

#include <thread>

namespace engine {

FramePacer::Clock::time_point FramePacer::NextDeadline(Clock::time_point previous, Clock::time_point now,
                                                       Clock::duration period) {
    const Clock::time_point next = previous + period;
    // More than a frame late: the missed frames are gone, the next one is a period from now.
    return now - next > period ? now + period : next;
}

float FramePacer::Wait(int framesPerSecond) {
    const int rate = framesPerSecond > 0 ? framesPerSecond : kDefaultRate;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    Clock::time_point now = Clock::now();
    if (!started_) {
        started_ = true;
        last_ = now;
        deadline_ = now + period;
        return 1.0f / float(rate);
    }
#ifdef __EMSCRIPTEN__
    // In a page the browser's animation frames pace the loop; sleeping would only block the page.
    const bool early = false;
#else
    const bool early = now < deadline_;
#endif
    if (early) {
        std::this_thread::sleep_until(deadline_);
        now = Clock::now();
    }
    deadline_ = NextDeadline(deadline_, now, period);
    const float dt = std::chrono::duration<float>(now - last_).count();
    last_ = now;
    return dt;
}

}  // namespace engine
