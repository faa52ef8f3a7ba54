// The main menu's step markers, block icons, red dot and wardrobe button, and the level HUD's title.
#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "tests/ui/level_loop_fixture.h"
#include "ui/main_panel.h"
#include "ui/progress_item.h"
#include "ui/progress_panel.h"

namespace stompwalk::test {
namespace {

using S = ProgressSate;

TEST(LevelTitle, BonusEveryFifthLevelOtherwiseNumbered) {
    const std::vector<std::pair<int, std::string>> cases = {{1, "第 1 关"},   {5, "奖金关卡"},
                                                            {7, "第 7 关"},   {10, "奖金关卡"},
                                                            {20, "奖金关卡"}, {21, "第 21 关"}};
    for (const auto& [level, title] : cases)
        EXPECT_EQ(LevelTitle(level), title) << "level " << level;
}

class MainMenu : public LevelPanels {
  protected:
    MainPanel& menu() { return Panel<MainPanel>(UIPanelType::Main); }
    std::vector<S> Markers() {
        std::vector<S> out;
        for (const auto& item : menu().progressItemArray)
            out.push_back(item->state());
        return out;
    }
    bool RedDot() { return Child(UIPanelType::Main, "btnSkin/imgRedDot")->activeSelf(); }
    void Enter(int level) {
        gm().Player.CurLevelID = level;
        panels().ShowPanel(UIPanelType::Main, 105);
    }
};

TEST_F(MainMenu, MarkersAndBlockIconsFollowTheCycleOfTwentyLevels) {
    struct Case {
        int level;
        std::vector<S> markers;
        int cur, next;
    };
    const std::vector<Case> cases = {
        {1, {S::Cur, S::Uncompleted, S::Uncompleted, S::Uncompleted, S::Uncompleted}, 0, 1},
        {7, {S::Completed, S::Cur, S::Uncompleted, S::Uncompleted, S::Uncompleted}, 1, 2},
        {14, {S::Completed, S::Completed, S::Completed, S::Cur, S::Uncompleted}, 2, 3},
        // The last block wraps to the first icon: the spare fifth icon never shows.
        {20, {S::Completed, S::Completed, S::Completed, S::Completed, S::Cur}, 3, 0},
        {21, {S::Cur, S::Uncompleted, S::Uncompleted, S::Uncompleted, S::Uncompleted}, 0, 1},
    };
    for (const Case& c : cases) {
        Enter(c.level);
        EXPECT_EQ(Markers(), c.markers) << "level " << c.level;
        EXPECT_EQ(menu().imgCur->sprite, menu().Icons[c.cur]) << "level " << c.level;
        EXPECT_EQ(menu().imgNext->sprite, menu().Icons[c.next]) << "level " << c.level;
    }
    // Each marker shows exactly its state's look.
    ProgressItem& current = *menu().progressItemArray[0];
    EXPECT_TRUE(current.imgCur->gameObject->activeSelf());
    EXPECT_FALSE(current.imgCompleted->gameObject->activeSelf());
    EXPECT_FALSE(current.imgUncompleted->gameObject->activeSelf());
}

TEST_F(MainMenu, RedDotLightsOnlyWhenTheWardrobeWouldSellTheNextShoe) {
    struct Case {
        int step, score;
        bool lit;
    };
    // Step 1 costs 300; step 9 is the chain's last (it names itself next, at price 0).
    const std::vector<Case> cases = {{1, 300, true}, {1, 299, false}, {9, 0, false}, {9, 5000, false}};
    for (const Case& c : cases) {
        gm().Player.ShoeUnlockLevel = c.step;
        gm().Player.Score = c.score;
        Enter(1);
        EXPECT_EQ(RedDot(), c.lit) << "step " << c.step << " score " << c.score;
    }
    // The wardrobe's own refresh drives the same dot.
    GameEventManager::Instance().Invoke(EventID::UpdateRadDot, true);
    EXPECT_TRUE(RedDot());
}

TEST_F(MainMenu, WardrobeButtonIsArmedOnceHalfASecondAfterEachEntry) {
    engine::Button& skin = *menu().btnSkin;
    Enter(1);
    EXPECT_EQ(skin.onClick.listenerCount(), 0);
    h.Step(16);
    EXPECT_EQ(skin.onClick.listenerCount(), 1);
    Enter(1);
    h.Step(16);
    EXPECT_EQ(skin.onClick.listenerCount(), 1);

    // Leaving disarms it and sends "Start" once, however often the walker hides the menu.
    const int starts = Events("Basic", "Click", "Start");
    panels().HidePanel(UIPanelType::Main);
    panels().HidePanel(UIPanelType::Main);
    EXPECT_EQ(skin.onClick.listenerCount(), 0);
    EXPECT_EQ(Events("Basic", "Click", "Start"), starts + 1);
    // A menu left within the half second stays disarmed.
    Enter(1);
    panels().HidePanel(UIPanelType::Main);
    h.Step(20);
    EXPECT_EQ(skin.onClick.listenerCount(), 0);
}

class LevelHud : public LevelPanels {};

TEST_F(LevelHud, StartResetsBarAndTitleAndMovesTakeTheValueUnchanged) {
    auto& hud = Panel<ProgressPanel>(UIPanelType::Progress);
    auto& bus = GameEventManager::Instance();
    bus.Invoke(EventID::PlayerMove, 0.4f);
    EXPECT_FLOAT_EQ(hud.sliderProgress->value(), 0.4f);
    bus.Invoke(EventID::PlayerMove, -0.05f);
    EXPECT_FLOAT_EQ(hud.sliderProgress->value(), 0.0f);  // the slider's own range clamps it

    gm().Player.CurLevelID = 21;
    bus.Invoke(EventID::UpdateGameState, GameState::Win);
    EXPECT_NE(hud.txtLevelName->text, "第 21 关");
    bus.Invoke(EventID::PlayerMove, 0.7f);
    bus.Invoke(EventID::UpdateGameState, GameState::Start);
    EXPECT_EQ(hud.txtLevelName->text, "第 21 关");
    EXPECT_FLOAT_EQ(hud.sliderProgress->value(), 0.0f);
}

}  // namespace
}  // namespace stompwalk::test
