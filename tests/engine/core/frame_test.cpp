// The frame: physics steps per frame, their cap, and the fixed step seen inside FixedUpdate.
#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

struct StepCounter : Component {
    int steps = 0;
    float seenDelta = 0.0f;
    void FixedUpdate() override {
        ++steps;
        seenDelta = runtime().time.deltaTime;
    }
};

// frameTime is one frame's length in seconds before scaling; steps is the total expected over all
// the frames.
struct FrameCase {
    const char* what;
    float frameTime;
    int frames;
    float timeScale;
    int steps;
};

class PhysicsSteps : public ::testing::TestWithParam<FrameCase> {};

TEST_P(PhysicsSteps, CountMatchesScaledTime) {
    const FrameCase c = GetParam();
    test::Headless h;
    h.rt().time.timeScale = c.timeScale;
    auto* counter = GameObject::New("counter")->AddComponent<StepCounter>();
    h.Step(c.frames, c.frameTime);
    EXPECT_EQ(counter->steps, c.steps) << c.what;
    // Without a step seenDelta still holds its initial 0, so there is nothing to compare.
    if (c.steps > 0) {
        EXPECT_FLOAT_EQ(counter->seenDelta, 0.02f);
    }
}

// The count is the whole steps of 0.02 s that fit in the scaled time: 30 frames of 1/30 s make 1
// s, or 50 steps; 1/3 s holds 16.67, of which 16 run.
INSTANTIATE_TEST_SUITE_P(
    Frames, PhysicsSteps,
    ::testing::Values(FrameCase{"thirty frames of 1/30 s make one second", 1.0f / 30.0f, 30, 1.0f, 50},
                      FrameCase{"three frames of 1/30 s", 1.0f / 30.0f, 3, 1.0f, 5},
                      FrameCase{"one long frame is cut to 1/3 s", 1.0f, 1, 1.0f, 16},
                      FrameCase{"half time scale halves the steps", 1.0f / 30.0f, 30, 0.5f, 25},
                      FrameCase{"time scale 0 stops physics", 1.0f / 30.0f, 30, 0.0f, 0}));

// The cut comes before the scale: 1 s is cut to 1/3 s, then halved to 1/6 s. Scaling first would
// give 0.5 s, cut to 1/3 s.
TEST(Frame, DeltaTimeIsScaledAndCut) {
    test::Headless h;
    h.rt().time.timeScale = 0.5f;
    h.Step(1, 1.0f);
    EXPECT_FLOAT_EQ(h.rt().time.deltaTime, 0.5f / 3.0f);
    EXPECT_FLOAT_EQ(h.rt().time.unscaledDeltaTime, 1.0f);
    EXPECT_EQ(h.rt().time.frameCount, 1);
}

TEST(Frame, ObjectMadeDuringUpdateStartsNextFrame) {
    struct Spawned : Component {
        int updates = 0;
        bool started = false;
        void Start() override { started = true; }
        void Update() override { ++updates; }
    };
    struct Spawner : Component {
        Spawned* made = nullptr;
        void Update() override {
            // Without the check the second frame would make another object and point made at one
            // that has not started.
            if (!made) made = GameObject::New("spawned")->AddComponent<Spawned>();
        }
    };
    test::Headless h;
    auto* spawner = GameObject::New("spawner")->AddComponent<Spawner>();
    h.Step();
    ASSERT_NE(spawner->made, nullptr);
    EXPECT_FALSE(spawner->made->started);
    h.Step();
    EXPECT_TRUE(spawner->made->started);
    // One update after two frames: the frame that made the object did not update it.
    EXPECT_EQ(spawner->made->updates, 1);
}

}  // namespace
