// The top bar: the one place the diamond balance changes, its count-up, and the sound and vibration toggles.
#include <gtest/gtest.h>

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/ui/level_loop_fixture.h"
#include "ui/top_bar_panel.h"

namespace stompwalk::test {
namespace {

class TopBar : public LevelPanels {
  protected:
    TopBarPanel& bar() { return Panel<TopBarPanel>(UIPanelType::TopBar); }
    std::string Shown() { return bar().txtValue->text; }
    void Score(int change) { GameEventManager::Instance().Invoke(EventID::UpdateScore, change); }
    int Saved() {
        GameManager::Instance().LoadData();
        return gm().Player.Score;
    }
};

TEST_F(TopBar, TwoScoreEventsInsideTheCountLeaveTheFinalBalance) {
    gm().Player.Score = 0;
    Score(100);
    EXPECT_EQ(gm().Player.Score, 100);
    h.Step(15);  // half-way through the first count
    const int midway = std::stoi(Shown());
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 100);
    Score(50);
    EXPECT_EQ(gm().Player.Score, 150);
    // The second count starts from the number on screen, not from the old balance.
    h.Step(1);
    EXPECT_LE(std::stoi(Shown()), 150);
    h.Step(60);
    EXPECT_EQ(Shown(), "150");
    EXPECT_EQ(Saved(), 150);
}

TEST_F(TopBar, NegativeChangeCountsDownAndNoPayloadChangesNothing) {
    gm().Player.Score = 0;
    Score(300);
    h.Step(60);
    Score(-120);
    h.Step(10);
    const int during = std::stoi(Shown());
    EXPECT_LT(during, 300);
    EXPECT_GT(during, 180);
    h.Step(60);
    EXPECT_EQ(Shown(), "180");
    GameEventManager::Instance().Invoke(EventID::UpdateScore);
    h.Step(60);
    EXPECT_EQ(gm().Player.Score, 180);
    EXPECT_EQ(Shown(), "180");
}

TEST_F(TopBar, SettingsButtonShowsTheTogglesWhichStoreAndSave) {
    TopBarPanel& top = bar();
    ASSERT_TRUE(gm().Setting.IsEnableSound);
    EXPECT_FALSE(top.togSound->gameObject->activeSelf());
    ASSERT_TRUE(Click(UIPanelType::TopBar, "btnSetting"));
    EXPECT_TRUE(top.togSound->gameObject->activeSelf());
    EXPECT_TRUE(top.togVibrate->gameObject->activeSelf());

    ASSERT_TRUE(Click(UIPanelType::TopBar, "togSound"));
    EXPECT_FALSE(gm().Setting.IsEnableSound);
    EXPECT_TRUE(top.togSoundBg->enabled());
    ASSERT_TRUE(Click(UIPanelType::TopBar, "togVibrate"));
    EXPECT_FALSE(gm().Setting.IsEnableVibrate);
    gm().LoadData();
    EXPECT_FALSE(gm().Setting.IsEnableSound);
    EXPECT_FALSE(gm().Setting.IsEnableVibrate);
    // Sound on again: the off look goes, and the toggle still takes the pointer.
    ASSERT_TRUE(Click(UIPanelType::TopBar, "togSound"));
    EXPECT_TRUE(gm().Setting.IsEnableSound);
    EXPECT_FALSE(top.togSoundBg->enabled());
}

TEST_F(TopBar, TogglesCloseThemselvesAndAReopeningGetsItsWholeTime) {
    TopBarPanel& top = bar();
    ASSERT_TRUE(Click(UIPanelType::TopBar, "btnSetting"));
    h.Step(5 * 30 + 2);
    EXPECT_FALSE(top.togIsShow);
    EXPECT_FALSE(top.togSound->gameObject->activeSelf());

    // Open, close by hand, reopen 3 s later: the first opening's timer is gone with its close.
    ASSERT_TRUE(Click(UIPanelType::TopBar, "btnSetting"));
    ASSERT_TRUE(Click(UIPanelType::TopBar, "btnSetting"));
    h.Step(3 * 30);
    ASSERT_TRUE(Click(UIPanelType::TopBar, "btnSetting"));
    h.Step(2 * 30 + 2);
    EXPECT_TRUE(top.togSound->gameObject->activeSelf());
    h.Step(3 * 30);
    EXPECT_FALSE(top.togSound->gameObject->activeSelf());
}

}  // namespace
}  // namespace stompwalk::test
