// Every level's track carries a held drag from the start to the win, and every item on the way is
// crushed. The trapdoors are held shut here: timing them is the player's part, not the track's.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/anim/timeline.h"
#include "gameplay/items/item_controller.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

class EveryLevel : public ::testing::TestWithParam<int> {};

TEST_P(EveryLevel, AHeldDragWalksItToTheWinCrushingEverything) {
    Scenario game(GetParam());
    ASSERT_TRUE(game.WaitForLevelStart());
    for (auto* trapdoor : engine::GameObject::FindObjectsOfType<engine::Timeline>()) {
        if (trapdoor->gameObject->name.rfind("Pitfall", 0) != 0) continue;
        trapdoor->Stop();
        trapdoor->transform->Find("Hole")->gameObject->SetActive(false);
    }
    const std::vector<ItemController*> items = engine::GameObject::FindObjectsOfType<ItemController>();
    EXPECT_GE(items.size(), 4u);
    PlayerController* walker = game.walker();
    game.PressAt(100.0f);
    ASSERT_TRUE(game.DragUntil(
        20.0f, [&] { return !walker->canMove; }, 4000));
    EXPECT_EQ(walker->animator->GetInteger("State"), 3);
    EXPECT_EQ(game.Entered(UIPanelType::Loss), -1);
    for (ItemController* item : items)
        EXPECT_TRUE(Crushed(item)) << item->name() << " at z " << item->transform->position().z;
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::Range(1, 21));

}  // namespace
}  // namespace stompwalk::test
