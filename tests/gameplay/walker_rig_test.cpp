// The legs really walk: a planted sole stays where it landed, pressed into the ground, while the body passes
// over it; the swinging one rises above the tallest item.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "gameplay/walker_rig.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

TEST(WalkCycle, TheLeftFootPlantsInTheFirstHalfAndSwingsHighInTheSecond) {
    for (int i = 0; i <= 20; ++i) {
        const float u = 0.5f * static_cast<float>(i) / 20.0f;
        const engine::Vector3 planted = SolePath(u);
        EXPECT_EQ(planted.y, WalkerRig::kPlantY);
        // Half a cycle, 11 units of body travel, slides the planted foot back by exactly that much.
        EXPECT_NEAR(planted.z, WalkerRig::kHalfStep - 22.0f * u, 1e-4f);
    }
    EXPECT_GT(SolePath(0.75f).y, 5.5f);
    EXPECT_NEAR(SolePath(1.0f).z, SolePath(0.0f).z, 1e-5f);
}

TEST(WalkCycle, PosedShoesFollowThePathAndStayPutWhilePlanted) {
    Scenario game;
    ASSERT_TRUE(game.WaitForLevelStart());
    PlayerController* walker = game.walker();
    engine::Transform* left = walker->transform->Find("Rig/Hips/LeftUpLeg/LeftLeg/LeftFoot/LeftShoe");
    engine::Transform* right = walker->transform->Find("Rig/Hips/RightUpLeg/RightLeg/RightFoot/RightShoe");
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Six levels below the root, so that the items find the walker from the shoe.
    engine::Transform* up = left;
    for (int i = 0; i < 6; ++i)
        up = up->parent();
    EXPECT_EQ(up, walker->transform);
    EXPECT_EQ(left->gameObject->tag, "Player");

    game.PressAt(100.0f);
    float landedZ = 0.0f;
    float highest = -1.0f;
    bool planted = false;
    for (int i = 0; i < 150; ++i) {
        game.Drag(20.0f, 1);
        const float u = walker->Normalized - std::floor(walker->Normalized);
        const engine::Vector3 local = walker->transform->InverseTransformPoint(left->position());
        const engine::Vector3 want = SolePath(walker->Normalized);
        // Joint angles are keyed 96 times a cycle and blended linearly: the swing strays a little.
        EXPECT_NEAR(local.y, want.y, 0.15f);
        EXPECT_NEAR(local.z, want.z, 0.15f);
        const engine::Vector3 r = walker->transform->InverseTransformPoint(right->position());
        EXPECT_NEAR(r.z, SolePath(walker->Normalized + 0.5f).z, 0.15f);
        if (u > 0.02f && u < 0.48f) {
            if (!planted) landedZ = left->position().z;
            planted = true;
            EXPECT_NEAR(left->position().z, landedZ, 0.05f);
            EXPECT_LT(left->position().y, 0.0f);
        } else {
            planted = false;
            highest = std::max(highest, left->position().y);
        }
    }
    EXPECT_GT(highest, 5.5f);
}

}  // namespace
}  // namespace stompwalk::test
