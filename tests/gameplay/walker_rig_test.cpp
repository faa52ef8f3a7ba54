// The legs really walk: a planted sole stays where it landed, pressed into the ground, while the body passes
// over it; the swinging one rises above the tallest item.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "gameplay/walker_rig.h"
#include "gameplay/walker_stance.h"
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
    // Past the first step's ease out of the standing pose.
    game.Drag(20.0f, static_cast<int>(WalkerStance::kSeconds * 30.0f) + 2);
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

// Standing, the feet are side by side with the knees soft (a foot a whole step back reads as a bent pipe
// from the camera); the first step eases from there into the stride, then follows the path exactly.
TEST(WalkCycle, StandsWithTheFeetSideBySideAndEasesIntoTheFirstStride) {
    Scenario game;
    ASSERT_TRUE(game.WaitForLevelStart());
    PlayerController* walker = game.walker();
    engine::Transform* shoes[2] = {
        walker->transform->Find("Rig/Hips/LeftUpLeg/LeftLeg/LeftFoot/LeftShoe"),
        walker->transform->Find("Rig/Hips/RightUpLeg/RightLeg/RightFoot/RightShoe")};
    engine::Transform* knee = walker->transform->Find("Rig/Hips/RightUpLeg/RightLeg");
    ASSERT_TRUE(shoes[0] && shoes[1] && knee);
    auto local = [&](int i) { return walker->transform->InverseTransformPoint(shoes[i]->position()); };
    for (int i : {0, 1}) {
        EXPECT_NEAR(local(i).y, WalkerRig::kPlantY, 0.02f) << "standing on the ground";
        EXPECT_LT(std::fabs(local(i).z), 1.5f) << "under the hips";
    }
    EXPECT_GT(std::fabs(knee->localEulerAngles().x), 10.0f) << "a soft knee";

    const auto* stance = walker->gameObject->GetComponent<WalkerStance>();
    ASSERT_NE(stance, nullptr);
    game.PressAt(100.0f);
    ASSERT_TRUE(game.DragUntil(
        20.0f, [&] { return stance->easing() > 0.0f; }, 4));
    // Between the stance and the stride: the right foot on its way back, not there yet.
    const float wantRight = SolePath(walker->Normalized + 0.5f).z;
    EXPECT_GT(local(1).z, wantRight + 1.0f);
    EXPECT_LE(local(1).z, 0.05f);
    game.Drag(20.0f, static_cast<int>(WalkerStance::kSeconds * 30.0f) + 1);
    EXPECT_EQ(stance->easing(), 0.0f);
    EXPECT_NEAR(local(1).z, SolePath(walker->Normalized + 0.5f).z, 0.15f);
}

}  // namespace
}  // namespace stompwalk::test
