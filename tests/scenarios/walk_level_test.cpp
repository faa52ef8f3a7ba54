// The levels played as a player plays them: a finger on the screen, dragged sideways. Drag right and the
// legs walk the track, crushing what stands on it; past the auto-walk marker they dash to the end marker by
// themselves and strike their end and win poses; a trapdoor that is open under a planted shoe loses the
// level.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/particle_system.h"
#include "engine/anim/point_cache.h"
#include "engine/anim/timeline.h"
#include "gameplay/items/item_controller.h"
#include "gameplay/items/splinter_item_controller.h"
#include "gameplay/shoe_controller.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

int State(PlayerController* walker) {
    return walker->animator->GetInteger("State");
}

int CountPrints(const std::string& name) {
    engine::GameObject* group = engine::GameObject::Find("ObjectPool");
    if (!group) return 0;
    int count = 0;
    for (const auto& child : group->children())
        if (child->name == name) ++count;
    return count;
}

class WalkLevel : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(game.booted());
        ASSERT_TRUE(game.WaitForLevelStart());
    }
    Scenario game;
};

TEST_F(WalkLevel, HeldDragWalksLevelOneCrushingItsItemsToTheWin) {
    PlayerController* walker = game.walker();
    EXPECT_NEAR(game.walkerPosition().z, PlayerController::kStartPosition.z, 1e-3f);
    EXPECT_EQ(State(walker), 0);
    std::vector<ItemController*> items;
    std::vector<SplinterItemController*> diamonds;
    for (ItemController* item : engine::GameObject::FindObjectsOfType<ItemController>()) {
        if (auto* diamond = dynamic_cast<SplinterItemController*>(item))
            diamonds.push_back(diamond);
        else
            items.push_back(item);
    }
    ASSERT_EQ(items.size(), 5u);
    ASSERT_EQ(diamonds.size(), 3u);

    game.PressAt(100.0f);
    bool sawAutoWalk = false;
    ASSERT_TRUE(game.DragUntil(
        20.0f,
        [&] {
            sawAutoWalk |= walker->AutoMove;
            return !walker->canMove;
        },
        2000))
        << "stopped at z " << game.walkerPosition().z;
    EXPECT_TRUE(sawAutoWalk);
    EXPECT_GT(game.walkerPosition().z, 150.0f);

    // Every item was stepped on and pressed past its release depth.
    for (ItemController* item : items) {
        SCOPED_TRACE(item->name());
        EXPECT_TRUE(item->isEnd || !item->isFirst1);
        auto* deformer = item->gameObject->GetComponentInChildren<engine::PointCache>(true);
        ASSERT_NE(deformer, nullptr);
        EXPECT_GE(deformer->time, 0.7f);
    }
    // Each diamond shattered under a shoe and paid 10 into the level's score, with or without its emoji.
    for (SplinterItemController* diamond : diamonds)
        EXPECT_FALSE(diamond->isFrist) << "diamond at z " << diamond->transform->position().z;
    EXPECT_EQ(GameManager::Instance().CurScore, 3 * SplinterItemController::kDiamondScore);

    // End pose at once, the win pose a second later, and the win clip's end opens the win screen.
    EXPECT_EQ(State(walker), 3);
    EXPECT_EQ(game.Entered(UIPanelType::Win), -1);
    game.Lift();
    game.Step(25);
    EXPECT_EQ(State(walker), 3);
    game.Step(10);
    EXPECT_EQ(State(walker), 2);
    EXPECT_EQ(game.Entered(UIPanelType::Win), -1);
    ASSERT_TRUE(game.StepUntil([&] { return game.Entered(UIPanelType::Win) == 1; }, 60));
    EXPECT_TRUE(walker->particleWin1->isPlaying());
    EXPECT_TRUE(walker->particleWin2->isPlaying());
    game.Step(60);
    EXPECT_EQ(game.Entered(UIPanelType::Win), 1);
}

TEST_F(WalkLevel, DragToTheLeftWalksBackward) {
    PlayerController* walker = game.walker();
    game.PressAt(100.0f);
    game.Drag(-20.0f, 20);
    EXPECT_LT(walker->curMoveRate, 0.0f);
    EXPECT_LT(game.walkerPosition().z, PlayerController::kStartPosition.z - 5.0f);
    EXPECT_LT(walker->Normalized, 0.0f);
    EXPECT_EQ(State(walker), 1);
}

TEST_F(WalkLevel, TouchingStopsTheWalkerAtOnce) {
    PlayerController* walker = game.walker();
    game.PressAt(100.0f);
    game.Drag(20.0f, 20);
    game.Lift();
    ASSERT_GT(walker->curMoveRate, 1000.0f);
    game.PressAt(300.0f);
    EXPECT_EQ(walker->curMoveRate, 0.0f);
    const float z = game.walkerPosition().z;
    game.Step(10);
    EXPECT_EQ(game.walkerPosition().z, z);
}

TEST_F(WalkLevel, PastTheAutoWalkMarkerDragsAreIgnoredAndTheWalkerDashesToTheEnd) {
    PlayerController* walker = game.walker();
    game.PressAt(100.0f);
    ASSERT_TRUE(game.DragUntil(
        20.0f, [&] { return walker->AutoMove; }, 2000));
    EXPECT_FALSE(walker->CanInput);
    EXPECT_EQ(walker->MaxMoveRate, 35.0f);

    // A drag to the left no longer reaches the walker: its speed only decays, and it keeps going forward.
    const float rate = walker->curMoveRate;
    float z = game.walkerPosition().z;
    game.input().InjectTouchMove({-500.0f, 600.0f});
    game.Step(1, 0.02f);
    EXPECT_LE(walker->curMoveRate, rate);
    EXPECT_GE(walker->curMoveRate, 0.0f);
    // One physics step walks 2100 × 0.02 bounded to 35, times MoveRate 10, × 0.02 s.
    ASSERT_TRUE(walker->canMove);
    EXPECT_NEAR(game.walkerPosition().z - z, 7.0f, 0.05f);
    ASSERT_TRUE(game.StepUntil([&] { return !walker->canMove; }, 100));
    EXPECT_EQ(State(walker), 3);
}

TEST_F(WalkLevel, HoneyMakesTheShoePrintTwoFootprints) {
    PlayerController* walker = game.walker();
    game.PressAt(100.0f);
    ASSERT_TRUE(game.DragUntil(
        20.0f, [&] { return !walker->canMove; }, 2000));
    // The honey is the one sticky thing under the left foot: its next two plants print, the later ones not.
    EXPECT_EQ(CountPrints("Lfeet"), 2);
    engine::Transform* left = walker->transform->Find("Rig/Hips/LeftUpLeg/LeftLeg/LeftFoot/LeftShoe");
    EXPECT_EQ(left->gameObject->GetComponent<ShoeController>()->FeetCount, 0);
    engine::GameObject* honey = engine::GameObject::Find("Honey");
    ASSERT_NE(honey, nullptr);
    for (const auto& print : engine::GameObject::Find("ObjectPool")->children()) {
        if (print->name != "Lfeet") continue;
        EXPECT_GT(print->transform->position().z, honey->transform->position().z + 10.0f);
        EXPECT_NEAR(print->transform->position().y, 0.02f, 1e-3f);
    }
}

TEST(Pitfall, AnOpenTrapdoorUnderAShoeLosesTheLevelOnceAndFreezesTheWalker) {
    Scenario game(3);
    ASSERT_TRUE(game.booted());
    ASSERT_TRUE(game.WaitForLevelStart());
    engine::GameObject* pit = engine::GameObject::Find("Pitfall1");
    ASSERT_NE(pit, nullptr);
    auto* timeline = pit->GetComponent<engine::Timeline>();
    ASSERT_NE(timeline, nullptr);
    PlayerController* walker = game.walker();

    // Walk until a foot has planted inside the trapdoor, stop there, and wait for it to open.
    const float plantedFrom = pit->transform->position().z + 6.0f - 5.5f + 1.0f;
    game.PressAt(100.0f);
    game.DragUntil(
        20.0f, [&] { return game.walkerPosition().z >= plantedFrom || game.Entered(UIPanelType::Loss) > 0; },
        2000);
    game.Lift();
    game.PressAt(100.0f);
    ASSERT_TRUE(game.StepUntil([&] { return game.Entered(UIPanelType::Loss) > 0; }, 120));
    EXPECT_EQ(game.Entered(UIPanelType::Loss), 1);
    EXPECT_FALSE(walker->CanInput);
    EXPECT_FALSE(walker->canMove);

    // The trapdoor stops a moment later; the walker no longer answers drags.
    const float z = game.walkerPosition().z;
    game.Drag(20.0f, 30);
    game.Step(60);
    EXPECT_FALSE(timeline->isPlaying());
    EXPECT_EQ(game.walkerPosition().z, z);
    EXPECT_EQ(game.Entered(UIPanelType::Loss), 1);
}

}  // namespace
}  // namespace stompwalk::test
