// The level HUD around what the hits earn: the level's diamonds counted up, a "+10" where a diamond broke,
// the flash of a hit; and the main menu's heading, strip labels and the first touch's hand.
#include <gtest/gtest.h>

#include "core/score_popups.h"
#include "engine/render/hit_effects.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "tests/ui/level_loop_fixture.h"
#include "ui/main_panel.h"
#include "ui/progress_panel.h"

namespace stompwalk::test {
namespace {

using Hud = LevelPanels;

TEST_F(Hud, CountsTheLevelsDiamondsShowsWhereOneBrokeAndFlashesOnAHit) {
    panels().ShowPanel(UIPanelType::Progress, 106);
    auto& hud = Panel<ProgressPanel>(UIPanelType::Progress);
    h.Step(2);
    // An assertion, not an expectation: both pointers are dereferenced below, so a null one has to
    // end the test here.
    ASSERT_TRUE(hud.txtDiamonds && hud.imgFlash);
    EXPECT_EQ(hud.txtDiamonds->text, "0");
    EXPECT_FLOAT_EQ(hud.imgFlash->color.a, 0.0f);

    // Score, popup and splash are all set before the one step, so a single frame has to show both
    // the "+10" and the flash.
    gm().CurScore += 10;
    ScorePopups::Instance().Add({2.8f, 1.0f, 10.0f}, 10);
    engine::HitEffects::Instance().Splash({2.8f, 1.0f, 10.0f}, 0.0f, {}, 1.0f);
    h.Step(1);
    EXPECT_GT(hud.imgFlash->color.a, 0.0f);
    engine::GameObject* popup = Child(UIPanelType::Progress, "popups/p0");
    EXPECT_TRUE(popup->activeSelf());
    EXPECT_EQ(popup->GetComponent<engine::Text>()->text, "+10");
    // 21 frames after the hit, about 0.7 s at 30 frames a second, the count must have reached 10
    // and the flash be fully gone.
    h.Step(20);
    EXPECT_EQ(hud.txtDiamonds->text, "10");
    EXPECT_FLOAT_EQ(hud.imgFlash->color.a, 0.0f);
    // The popup may outlast the flash: it has 36 frames in all, about 1.2 s.
    h.Step(15);
    EXPECT_FALSE(popup->activeSelf()) << "risen and faded";
    EXPECT_EQ(gm().CurScore, 10) << "the HUD shows the score and changes none of it";
}

TEST_F(Hud, TheMenuNamesTheLevelAndTheHandShowsOnlyUntilTheFirstTouchOfLevelOne) {
    struct Case {
        int level;
        bool first;
        bool hand;
    };
    // The hand needs both level 1 and the first-time flag; the last two cases each drop one of
    // them.
    for (const Case c : {Case{1, true, true}, Case{1, false, false}, Case{2, true, false}}) {
        gm().Player.CurLevelID = c.level;
        gm().Player.isFirst = c.first;
        // Hidden and shown again after the fields are set, so each case checks a menu opened on
        // its own values.
        panels().HidePanel(UIPanelType::Main);
        panels().ShowPanel(UIPanelType::Main, 105);
        h.Step(1);
        EXPECT_EQ(Child(UIPanelType::Main, "imgHand")->activeSelf(), c.hand) << c.level << c.first;
        EXPECT_NE(Child(UIPanelType::Main, "LevelTips/txtLevel")
                      ->GetComponent<engine::Text>()
                      ->text.find(std::to_string(c.level)),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace stompwalk::test
