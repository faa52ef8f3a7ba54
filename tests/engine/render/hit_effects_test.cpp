// The hit effects on their own clock: bits fly, bounce, settle on their floor and go; the shake dies out.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/hit_effects.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

class HitEffectsTest : public ::testing::Test {
  protected:
    // Steps the engine in slices of 0.02 s until the time is covered, so a wait shorter than one
    // slice still costs a whole step: Run(0.02f) is exactly one step, and Run(1.2f) is about
    // sixty.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += 0.02f)
            h_.Step(1, 0.02f);
    }
    test::Headless h_;
    HitEffects& fx_ = h_.rt().Get<HitEffects>();
};

TEST_F(HitEffectsTest, ChunksBounceAndSettleOnTheirFloorThenEverythingGoes) {
    const std::vector<Vector4> colours{{1, 0, 0, 1}, {0, 1, 0, 1}};
    fx_.Splash(Vector3(0.0f, 1.5f, 0.0f), 0.5f, colours);
    ASSERT_FALSE(fx_.bits().empty());
    int chunks = 0;
    for (const auto& b : fx_.bits()) {
        chunks += b.chunk;
        EXPECT_TRUE(b.color == colours[0] || b.color == colours[1]);
    }
    EXPECT_GT(chunks, 0);

    // The peak is sampled after each step because the bits fall again. Starting from 1.5, passing
    // 2.0 means that some bit was thrown upward by more than half a unit.
    float highest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        Run(0.02f);
        for (const auto& b : fx_.bits())
            highest = std::max(highest, b.position.y);
    }
    EXPECT_GT(highest, 2.0f);

    Run(1.2f);
    int settled = 0;
    for (const auto& b : fx_.bits()) {
        if (!b.chunk) continue;
        EXPECT_GE(b.position.y, b.floorY - 1e-4f);
        // A bit's position is its centre, so its resting height is the floor of 0.5 plus half its
        // size: a chunk of size 0.2 rests at 0.6.
        EXPECT_NEAR(b.floorY, 0.5f + b.size * 0.5f, 1e-5f);
        if (b.settled) {
            ++settled;
            EXPECT_NEAR(b.position.y, b.floorY, 1e-4f);
        }
    }
    EXPECT_GT(settled, chunks / 2);
    EXPECT_TRUE(fx_.animating());

    Run(2.0f);
    EXPECT_TRUE(fx_.bits().empty());
    EXPECT_FALSE(fx_.animating());
}

TEST_F(HitEffectsTest, ThePoolStaysBoundedUnderManyHits) {
    for (int i = 0; i < 50; ++i)
        fx_.Splash(Vector3(0.0f, 1.0f, float(i)), 0.0f, {}, 2.0f);
    EXPECT_LE(int(fx_.bits().size()), HitEffects::kMaxBits);
}

TEST_F(HitEffectsTest, TheShakeIsSmallAndDiesWithinItsTime) {
    EXPECT_EQ(fx_.ShakeOffset(), Vector3(0.0f));
    fx_.Shake(1.0f);
    float biggest = 0.0f;
    for (int i = 0; i < 10; ++i) {
        h_.Step(1, 0.02f);
        biggest = std::max(biggest, glm::length(fx_.ShakeOffset()));
    }
    EXPECT_GT(biggest, 0.01f);
    EXPECT_LT(biggest, 0.5f);
    // This comes on top of the 0.2 s already stepped, so the whole shake time has passed and the
    // offset has to be exactly zero, not just small.
    Run(float(HitEffects::kShakeSeconds));
    EXPECT_EQ(fx_.ShakeOffset(), Vector3(0.0f));
}

}  // namespace
