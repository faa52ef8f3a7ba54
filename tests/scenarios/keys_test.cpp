// Keys on the track: the walker takes one by walking through it, the key bar counts it, and a full bar
// makes the next win open the lottery instead of the win screen, also after a restart.
#include <gtest/gtest.h>

#include "engine/anim/timeline.h"
#include "gameplay/keyless_controller.h"
#include "tests/scenarios/scenario.h"

namespace stompwalk::test {
namespace {

// Each test boots a Scenario with an edited key count, calls this helper to carry the walker to
// the end, then reads which result panel opened. The helper first stops every Pitfall timeline and
// hides its Hole, so the trapdoors play no part. One finger drags right without lifting until
// canMove goes false, and only then do frames run for a result panel. A failed ASSERT here leaves
// only the helper, so the test's own checks still run.
void WalkToTheEnd(Scenario& game) {
    for (auto* trapdoor : engine::GameObject::FindObjectsOfType<engine::Timeline>()) {
        if (trapdoor->gameObject->name.rfind("Pitfall", 0) != 0) continue;
        trapdoor->Stop();
        trapdoor->transform->Find("Hole")->gameObject->SetActive(false);
    }
    PlayerController* walker = game.walker();
    game.PressAt(100.0f);
    ASSERT_TRUE(game.DragUntil(
        20.0f, [&] { return !walker->canMove; }, 4000));
    game.Lift();
    ASSERT_TRUE(game.StepUntil(
        [&] { return game.Entered(UIPanelType::Lottery) > 0 || game.Entered(UIPanelType::Win) > 0; }, 200));
}

TEST(Keys, WalkingThroughTheKeyOfLevelTwoFillsTheBarAndTheWinOpensTheLottery) {
    // Starts one key short: 2 saved plus the one on the track makes 3, so IsShowLottery must still
    // be false before the walk.
    Scenario game(2, 1, [](nlohmann::json& p) { p["CurKeyCount"] = 2; });
    ASSERT_TRUE(game.WaitForLevelStart());
    engine::GameObject* key = engine::GameObject::Find("Key");
    ASSERT_NE(key, nullptr);
    EXPECT_FALSE(GameManager::Instance().IsShowLottery);
    WalkToTheEnd(game);
    EXPECT_EQ(engine::GameObject::Find("Key"), nullptr);
    EXPECT_EQ(GameManager::Instance().Player.CurKeyCount, 3);
    EXPECT_EQ(game.Entered(UIPanelType::Lottery), 1);
    // Entered gives -1 when no recording panel exists for the type, so this says the win screen
    // was not even created, which is stricter than 0 openings.
    EXPECT_EQ(game.Entered(UIPanelType::Win), -1);
}

TEST(Keys, AFullBarSavedBeforeARestartOpensTheLotteryAtTheNextWin) {
    Scenario game(1, 1, [](nlohmann::json& p) { p["CurKeyCount"] = 3; });
    ASSERT_TRUE(game.WaitForLevelStart());
    EXPECT_TRUE(GameManager::Instance().IsShowLottery);
    WalkToTheEnd(game);
    EXPECT_EQ(game.Entered(UIPanelType::Lottery), 1);
    EXPECT_EQ(game.Entered(UIPanelType::Win), -1);
}

TEST(Keys, ANotQuiteFullBarSavedBeforeARestartLeadsToTheWinScreen) {
    Scenario game(1, 1, [](nlohmann::json& p) { p["CurKeyCount"] = 2; });
    ASSERT_TRUE(game.WaitForLevelStart());
    // With 2 keys and none gained, the flag stays false and the expected panels swap.
    EXPECT_FALSE(GameManager::Instance().IsShowLottery);
    WalkToTheEnd(game);
    EXPECT_EQ(game.Entered(UIPanelType::Lottery), -1);
    EXPECT_EQ(game.Entered(UIPanelType::Win), 1);
}

}  // namespace
}  // namespace stompwalk::test
