// The window loop's pacing: frames fall due a period apart, and a loop that fell behind starts again from
// now rather than rushing the frames it missed.
#include <chrono>

#include <gtest/gtest.h>

#include "engine/render/frame_pacer.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

TEST(FramePacer, TheNextFrameIsAPeriodAfterTheLastUnlessTheLoopFellFarBehind) {
    const FramePacer::Clock::time_point t0{};
    const auto period = std::chrono::duration_cast<FramePacer::Clock::duration>(20ms);
    struct Case {
        std::chrono::milliseconds now;
        std::chrono::milliseconds next;
    };
    const Case cases[] = {
        {5ms, 20ms},   // early: wait for the deadline
        {20ms, 20ms},  // on time
        {35ms, 20ms},  // a little late: the next one still keeps the beat
        {40ms, 20ms},  // exactly a frame late: still on the beat
        {75ms, 95ms},  // frames missed: a period from now
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::NextDeadline(t0, t0 + c.now, period), t0 + c.next) << "now " << c.now.count();
}

}  // namespace
