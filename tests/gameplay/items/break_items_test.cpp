// The piggy bank, the magic cube and the roach: what a touch does to each, and what a second one does.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/items/magic_cube_controller.h"
#include "gameplay/items/piggybank_controller.h"
#include "gameplay/items/roach_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using BreakItemTest = ItemTest;

// Touches each item with a shoe, reads its bodies, feedback and transforms, then leaves and
// touches it again. The piggy bank and the magic cube react once and ignore the second touch,
// while the roach repeats its sound and pulse. Bodies collects the rigidbodies below a named
// child, so shards and coins can be followed separately. Frames must pass after a touch before any
// motion can be measured.
std::vector<engine::Rigidbody*> Bodies(engine::GameObject* obj, const char* child) {
    return obj->transform->Find(child)->gameObject->GetComponentsInChildren<engine::Rigidbody>(true);
}

TEST_F(BreakItemTest, PiggyBankBurstsOnceIntoShardsAndCoinsThrownUp) {
    auto* pig = Place<PiggybankController>("Items/PiggyBank");
    ASSERT_TRUE(pig->goMesh->activeSelf());
    ASSERT_FALSE(pig->goMix->activeSelf());
    std::vector<engine::Rigidbody*> shards = Bodies(pig->gameObject, "piggybank-mix");
    std::vector<engine::Rigidbody*> coins = Bodies(pig->gameObject, "Golds");
    ASSERT_FALSE(shards.empty());
    ASSERT_FALSE(coins.empty());
    // The coins are kinematic until the touch, so they lie still and the height taken below is a
    // fair start for measuring their rise.
    for (auto* body : coins)
        EXPECT_TRUE(body->isKinematic());
    Frames(5);
    const float coinY = coins[0]->transform->position().y;

    At(2.0f);
    EXPECT_FALSE(pig->isFirst);
    EXPECT_FALSE(pig->isFirst1);
    EXPECT_FALSE(pig->goMesh->activeSelf());
    EXPECT_TRUE(pig->goMix->activeSelf());
    // Both flags matter: a kinematic shard would ignore the explosion, and one without gravity
    // would not fall back.
    for (auto* body : shards) {
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(body->useGravity());
    }
    EXPECT_EQ(Heard(), (std::vector<std::string>{"piggybank"}));
    EXPECT_EQ(pulses(), 1);
    // The explosion below throws everything up.
    Frames(5);
    EXPECT_GT(coins[0]->transform->position().y, coinY + 0.5f);
    EXPECT_GT(shards[0]->velocity().y, 0.0f);

    Leave();
    // The pig is already broken, so the counts of one sound and one pulse must not grow.
    At(2.0f);
    EXPECT_EQ(Heard().size(), 1u);
    EXPECT_EQ(pulses(), 1);
}

TEST_F(BreakItemTest, MagicCubeBlowsItsCubesApartOnceAndPulsesOnlyWithVibration) {
    gm->Setting.IsEnableVibrate = false;
    auto* cube = Place<MagicCubeController>("Items/MagicCube", {{"IsEmoji", true}});
    ASSERT_EQ(cube->rigidbodies.size(), static_cast<size_t>(cube->transform->childCount()));
    // 27 is 3 x 3 x 3, and the line above ties one body to each child, so no small cube is left
    // without physics.
    ASSERT_EQ(cube->rigidbodies.size(), 27u);
    At(2.0f);
    EXPECT_TRUE(cube->isEnd);
    for (auto& body : cube->rigidbodies) {
        EXPECT_FALSE(body->isKinematic());
        EXPECT_TRUE(body->useGravity());
    }
    EXPECT_EQ(Heard(), (std::vector<std::string>{"magic cube"}));
    EXPECT_EQ(pulses(), 0);
    EXPECT_EQ(Emojis(), 1);
    Frames(5);
    float moved = 0.0f;
    for (auto& body : cube->rigidbodies)
        moved += glm::length(body->velocity());
    // Tests the mean speed, not each cube's, so a few slow cubes do not fail it as long as the
    // pile as a whole flies apart.
    EXPECT_GT(moved / 27.0f, 1.0f);

    Leave();
    At(2.0f);
    EXPECT_EQ(Heard().size(), 1u);
    EXPECT_EQ(Emojis(), 1);
}

TEST_F(BreakItemTest, RoachIsSquashedFlatAndEveryTouchGivesTheFeedbackAgain) {
    auto* roach = Place<RoachController>("Items/Roach", {{"IsEmoji", true}});
    ASSERT_TRUE(roach->animator->enabled());
    // Lets the crawl run first, so the exact position below shows that the touch sets the body's
    // place whatever the animation did.
    Frames(5);
    At(1.0f);
    EXPECT_EQ(roach->goBody->transform->localPosition(), engine::Vector3(0.0f, 0.1f, 0.0f));
    EXPECT_EQ(roach->goBody->transform->localScale(), engine::Vector3(0.12f, 0.001f, 0.12f));
    EXPECT_FALSE(roach->animator->enabled());
    // Thirty frames give the splash time to reach its full scale, and would also reveal an
    // animator that still moved the body.
    Frames(30);
    EXPECT_EQ(roach->goBlood->transform->localScale(), engine::Vector3(RoachController::kSplashScale));
    // The crawl no longer moves the flat body.
    EXPECT_EQ(roach->goBody->transform->localPosition(), engine::Vector3(0.0f, 0.1f, 0.0f));
    Leave();
    At(1.0f);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"roach", "roach"}));
    EXPECT_EQ(pulses(), 2);
}

}  // namespace
}  // namespace stompwalk::test
