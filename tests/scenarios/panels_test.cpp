// The top bar's settings drop-down played through the input layer, around the wardrobe: what a tap meant for
// it lands on, and how long it stays open.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/ui_manager.h"
#include "engine/input/input.h"
#include "engine/services/analytics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "tests/scenarios/scenario.h"
#include "ui/top_bar_panel.h"

namespace stompwalk::test {
namespace {

class DropDown : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(s.booted());
        ASSERT_TRUE(s.WaitForLevelStart());
        auto* skin = At(UIPanelType::Main, "btnSkin")->GetComponent<engine::Button>();
        ASSERT_TRUE(s.StepUntil([&] { return skin->onClick.listenerCount() == 1; }, 60));
    }
    engine::GameObject* At(UIPanelType type, const std::string& path) { return PanelChild(type, path); }
    bool IsOpen(UIPanelType type) { return PanelOpen(type); }
    // A tap on the middle of the widget as it stands now (or `below` its bottom edge), then a few frames.
    void Tap(UIPanelType type, const std::string& path, float below = 0.0f) {
        engine::GameObject* widget = At(type, path);
        ASSERT_NE(widget, nullptr) << path;
        const auto c = widget->GetComponent<engine::RectTransform>()->GetWorldCorners();
        engine::Vector2 at = (engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f;
        if (below > 0.0f) at.y = c[0].y - below;
        s.input().InjectTap(at);
        s.Step(3);
    }
    void Wait(float seconds) { s.Step(static_cast<int>(seconds / Scenario::kFrame + 0.5f)); }
    bool LevelStarted() {
        const auto& events = engine::Analytics::Instance().events();
        return std::any_of(events.begin(), events.end(),
                           [](const auto& e) { return e.type == "Click" && e.position == "Start"; });
    }
    bool SoundOn() { return GameManager::Instance().Setting.IsEnableSound; }

    Scenario s;
};

// The drop-down opened on the menu stayed open under the wardrobe, and the menu, back in front after the
// wardrobe closed, covered its top: the next Settings tap closed it, and the Sound tap reached the track.
TEST_F(DropDown, ASettingsTapAfterTheWardrobeOpensItAndTheSoundTapReachesTheToggle) {
    Tap(UIPanelType::TopBar, "btnSetting");
    Tap(UIPanelType::Main, "btnSkin");
    ASSERT_TRUE(IsOpen(UIPanelType::SkinBag));
    Tap(UIPanelType::SkinBag, "btnClose");
    ASSERT_FALSE(IsOpen(UIPanelType::SkinBag));
    Tap(UIPanelType::TopBar, "btnSetting");
    EXPECT_TRUE(At(UIPanelType::TopBar, "togSound")->activeInHierarchy());
    Tap(UIPanelType::TopBar, "togSound");
    EXPECT_FALSE(SoundOn());
    EXPECT_TRUE(IsOpen(UIPanelType::Main));
    EXPECT_FALSE(LevelStarted());
}

// Opened, closed by hand, reopened after the wardrobe: the first opening's timer must not close it.
TEST_F(DropDown, EachOpeningAndEachTapInsideGivesItTheWholeTimeAgain) {
    Tap(UIPanelType::TopBar, "btnSetting");
    Tap(UIPanelType::TopBar, "btnSetting");
    Tap(UIPanelType::Main, "btnSkin");
    Tap(UIPanelType::SkinBag, "btnClose");
    Wait(2.0f);
    Tap(UIPanelType::TopBar, "btnSetting");
    Wait(TopBarPanel::kAutoCloseSeconds - 1.0f);
    // A tap between two toggles is inside it too, and changes nothing.
    Tap(UIPanelType::TopBar, "togSound", 8.0f);
    EXPECT_TRUE(SoundOn());
    EXPECT_TRUE(GameManager::Instance().Setting.IsEnableVibrate);
    Wait(TopBarPanel::kAutoCloseSeconds - 1.0f);
    Tap(UIPanelType::TopBar, "togSound");
    EXPECT_FALSE(SoundOn());
    Wait(TopBarPanel::kAutoCloseSeconds - 1.0f);
    Tap(UIPanelType::TopBar, "togSound");
    EXPECT_TRUE(SoundOn());
    EXPECT_FALSE(LevelStarted());
    // Left alone, it closes.
    Wait(TopBarPanel::kAutoCloseSeconds + 0.2f);
    EXPECT_FALSE(At(UIPanelType::TopBar, "togSound")->activeInHierarchy());
    EXPECT_FALSE(At(UIPanelType::TopBar, TopBarPanel::kTogglePlate)->activeInHierarchy());
}

// The wardrobe covers the menu's top half: the hint and the wardrobe button under its card hide with it open.
TEST_F(DropDown, TheMenusHintAndWardrobeButtonHideWhileTheWardrobeIsOpen) {
    ASSERT_TRUE(At(UIPanelType::Main, "txtHint")->activeInHierarchy());
    Tap(UIPanelType::Main, "btnSkin");
    ASSERT_TRUE(IsOpen(UIPanelType::SkinBag));
    EXPECT_FALSE(At(UIPanelType::Main, "txtHint")->activeInHierarchy());
    EXPECT_FALSE(At(UIPanelType::Main, "btnSkin")->activeInHierarchy());
    // The drop-down in front of the menu is no cover.
    Tap(UIPanelType::SkinBag, "btnClose");
    Tap(UIPanelType::TopBar, "btnSetting");
    EXPECT_TRUE(At(UIPanelType::Main, "txtHint")->activeInHierarchy());
    EXPECT_TRUE(At(UIPanelType::Main, "btnSkin")->activeInHierarchy());
}

}  // namespace
}  // namespace stompwalk::test
