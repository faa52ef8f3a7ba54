// The win and loss screens: payouts, the tripled payout for a video, the free-skin bar and where each
// screen leads.
#include <cmath>

#include <gtest/gtest.h>

#include "core/level_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/ui/level_loop_fixture.h"
#include "ui/loss_panel.h"
#include "ui/win_panel.h"
#include "ui/win_show.h"

namespace stompwalk::test {
namespace {

// Trailing zeros and a bare decimal point are dropped, so 40.0f reads "40" while 12.5f keeps its
// fraction. Zero must still give a digit, not an empty text.
TEST(ProgressText, GeneralFormWithoutTrailingZeros) {
    EXPECT_EQ(ProgressText(40.0f), "40");
    EXPECT_EQ(ProgressText(100.0f), "100");
    EXPECT_EQ(ProgressText(12.5f), "12.5");
    EXPECT_EQ(ProgressText(0.0f), "0");
}

// Fixture for both result screens. The score event is watched from SetUp on, before any panel is
// shown, so payouts also holds the amount paid while a screen opens.
class Results : public LevelPanels {
  protected:
    void SetUp() override {
        LevelPanels::SetUp();
        payouts = &Watch(EventID::UpdateScore);
    }
    WinPanel& win() { return Panel<WinPanel>(UIPanelType::Win); }
    // CurScore has to be set before the panel is shown, because the first payout happens on
    // showing: after Win(40) the list already holds 40 with no click made.
    void Win(int curScore) {
        gm().CurScore = curScore;
        panels().ShowPanel(UIPanelType::Win, 100);
    }
    std::vector<int>* payouts = nullptr;
};

// The show around the win: the stars pop in one after another, the diamonds fly to the balance and go, the
// confetti falls and goes, and none of it pays again or changes what the screen leads to.
TEST_F(Results, TheWinShowPopsTheStarsFliesTheDiamondsAndPaysNothingMore) {
    gm().Player.Score = 0;
    Win(40);
    auto scale = [&](const char* path) { return Child(UIPanelType::Win, path)->transform->localScale().x; };
    EXPECT_FLOAT_EQ(scale("card/star1"), 0.0f);
    h.Step(static_cast<int>((WinShow::kStarDelay + WinShow::kStarPop) * 30.0f) + 2);
    EXPECT_FLOAT_EQ(scale("card/star1"), 1.0f) << "the first star is in";
    EXPECT_LT(scale("card/star3"), 0.5f) << "the last one is still to come";
    int flying = 0;
    for (int i = 0; i < WinShow::kFlyingDiamonds; ++i)
        flying += Child(UIPanelType::Win, "flyDiamonds/d" + std::to_string(i))->activeSelf();
    EXPECT_EQ(flying, 4) << "one for each ten diamonds, at least three";
    EXPECT_TRUE(Child(UIPanelType::Win, "confetti/c0")->activeSelf());
    h.Step(static_cast<int>(WinShow::kConfettiSeconds * 30.0f) + 5);
    EXPECT_FLOAT_EQ(scale("card/star3"), 1.0f);
    for (int i = 0; i < WinShow::kFlyingDiamonds; ++i)
        EXPECT_FALSE(Child(UIPanelType::Win, "flyDiamonds/d" + std::to_string(i))->activeSelf()) << i;
    EXPECT_FALSE(Child(UIPanelType::Win, "confetti/c0")->activeSelf());
    EXPECT_EQ(*payouts, (std::vector<int>{40}));
    EXPECT_EQ(gm().Player.Score, 40);
    EXPECT_EQ(Panel<WinPanel>(UIPanelType::Win).txtTips2->text, "+40");
}

// The balance goes 0 + 40 when the screen opens and + 80 after the video, 120 in all. The video
// adds only the two missing shares, since the first is already paid.
TEST_F(Results, WinPaysOnceThenTheVideoPaysTwiceMoreAndLeadsOn) {
    gm().Player.Score = 0;
    Win(40);
    EXPECT_EQ(*payouts, (std::vector<int>{40}));
    EXPECT_EQ(win().txtTips2->text, "+40");
    EXPECT_TRUE(win().btnNext->gameObject->activeSelf());
    EXPECT_EQ(Design("LevelPass_Level1"), 1);
    EXPECT_EQ(Events("Ad", "impression", "CLAIM x3"), 1);
    EXPECT_EQ(Events("Stage", "pass", "level1"), 1);

    Videos(true);
    ASSERT_TRUE(Click(UIPanelType::Win, "btnClaim"));
    EXPECT_TRUE(IsOpen(UIPanelType::Win));  // until the video is over
    WaitForVideo();
    EXPECT_EQ(*payouts, (std::vector<int>{40, 80}));
    EXPECT_EQ(gm().Player.Score, 120);
    EXPECT_FALSE(IsOpen(UIPanelType::Win));
    EXPECT_EQ(gm().Player.CurLevelID, 2);
    EXPECT_TRUE(IsOpen(UIPanelType::Loading1));
    // Loading again shows that the new level and the 20 points one win adds to the bar survive a
    // reload.
    gm().LoadData();
    EXPECT_EQ(gm().Player.CurLevelID, 2);
    EXPECT_FLOAT_EQ(gm().Player.CurUnlockProgress, 20.0f);
}

TEST_F(Results, FailedVideoLeavesTheScreenOpenAndNextThenPaysOnce) {
    Win(25);
    Videos(false);
    ASSERT_TRUE(Click(UIPanelType::Win, "btnClaim"));
    WaitForVideo();
    EXPECT_TRUE(IsOpen(UIPanelType::Win));
    EXPECT_EQ(*payouts, (std::vector<int>{25}));
    // Next only leads on. The 25 was paid when the screen opened, so the list must not grow here.
    ASSERT_TRUE(Click(UIPanelType::Win, "btnNext"));
    EXPECT_EQ(Events("Ad", "event", "Nothanks"), 1);
    EXPECT_FALSE(IsOpen(UIPanelType::Win));
    EXPECT_EQ(*payouts, (std::vector<int>{25}));
    EXPECT_EQ(gm().Player.CurLevelID, 2);
}

TEST_F(Results, TwoVideosAskedForPayAndLeadOnOnlyOnce) {
    Win(10);
    Videos(true);
    ASSERT_TRUE(Click(UIPanelType::Win, "btnClaim"));
    // The video covers the button; a second request can still come from a double tap in one frame.
    EXPECT_FALSE(Click(UIPanelType::Win, "btnClaim"));
    win().btnClaim_OnClick();
    WaitForVideo();
    // The second wait gives the extra request time to finish if it started a video of its own. Pay
    // must stop at 10 and 20, and the level may move by one only.
    WaitForVideo();
    EXPECT_EQ(*payouts, (std::vector<int>{10, 20}));
    EXPECT_EQ(gm().Player.CurLevelID, 2);
}

TEST_F(Results, EveryFifthWinWithSkinsLeftOpensTheNewSkinPopupInstead) {
    gm().Player.CurUnlockProgress = 80.0f;
    Win(0);
    // The label tells what the bar shows, frame by frame, and ends on the record's value.
    EXPECT_EQ(win().txtValue->text, "80%");
    EXPECT_FLOAT_EQ(win().imgMask->fillAmount(), 0.8f);
    for (int frame = 0; frame < 70; ++frame) {
        h.Step(1);
        EXPECT_EQ(win().txtValue->text, ProgressText(std::round(win().imgMask->fillAmount() * 100.0f)) + "%");
    }
    EXPECT_FLOAT_EQ(win().imgMask->fillAmount(), 1.0f);
    EXPECT_EQ(win().txtValue->text, "100%");
    ASSERT_TRUE(Click(UIPanelType::Win, "btnNext"));
    EXPECT_TRUE(IsOpen(UIPanelType::NewSkin));
    EXPECT_FALSE(IsOpen(UIPanelType::Loading1));
    EXPECT_EQ(gm().Player.CurLevelID, 1);
    EXPECT_FLOAT_EQ(gm().Player.CurUnlockProgress, 0.0f);
    EXPECT_FLOAT_EQ(win().imgMask->fillAmount(), 0.0f);
    EXPECT_EQ(*payouts, (std::vector<int>{0}));
}

TEST_F(Results, WithEveryShoeOwnedTheBarHidesAndEveryWinLeadsOn) {
    for (int id = 0; id < 12; ++id)
        gm().InsertSkinItemToBag(id);
    // With a skin still to win, 80 would become 100 and open the popup. Here the value must stay
    // at 80 and Next must lead to level 2.
    gm().Player.CurUnlockProgress = 80.0f;
    Win(5);
    EXPECT_FALSE(win().unlockProgress->activeSelf());
    EXPECT_FLOAT_EQ(gm().Player.CurUnlockProgress, 80.0f);
    ASSERT_TRUE(Click(UIPanelType::Win, "btnNext"));
    EXPECT_FALSE(IsOpen(UIPanelType::NewSkin));
    EXPECT_EQ(gm().Player.CurLevelID, 2);
}

TEST_F(Results, RetryReloadsTheSameLevelWithoutSavingOrPaying) {
    gm().Player.CurLevelID = 3;
    gm().SaveData();
    const std::string saved = ReadSave();
    gm().Player.Score = 77;  // a balance the save does not hold: a save would show
    panels().ShowPanel(UIPanelType::Loss, 110);
    EXPECT_EQ(Design("LevelFail_Level3"), 1);
    EXPECT_EQ(Events("Stage", "fail", "level3"), 1);
    h.rt().time.timeScale = 0.0f;
    // The card shows once the fall is seen, even with the game's time stopped.
    h.Step(static_cast<int>(LossPanel::kShownAfter * 30.0f) + 2);
    ASSERT_TRUE(Click(UIPanelType::Loss, "btnRetry"));
    EXPECT_EQ(Events("Ad", "click", "RETRY"), 1);
    EXPECT_FLOAT_EQ(h.rt().time.timeScale, 1.0f);
    EXPECT_FALSE(IsOpen(UIPanelType::Loss));
    EXPECT_TRUE(IsOpen(UIPanelType::Loading1));
    EXPECT_EQ(gm().Player.CurLevelID, 3);
    EXPECT_EQ(ReadSave(), saved);
    EXPECT_TRUE(payouts->empty());
    EXPECT_EQ(gm().Player.Score, 77);
}

}  // namespace
}  // namespace stompwalk::test
