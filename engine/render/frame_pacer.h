#pragma once
#include <chrono>

namespace engine {

// Keeps the window loop at a frame rate: Wait() sleeps until the next frame is due and returns the time
// since the previous frame. A loop that falls behind by more than a frame starts counting again from now
// instead of rushing frames to catch up.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    // `framesPerSecond` <= 0 paces at kDefaultRate.
    float Wait(int framesPerSecond);
    // The next Wait counts from then, one frame's time: the time between was nobody's (a hidden page).
    void Restart() { started_ = false; }

    // The deadline after `previous` for a frame of `period`, given the time `now`.
    static Clock::time_point NextDeadline(Clock::time_point previous, Clock::time_point now,
                                          Clock::duration period);

    static constexpr int kDefaultRate = 60;

  private:
    Clock::time_point deadline_{};
    Clock::time_point last_{};
    bool started_ = false;
};

}  // namespace engine
