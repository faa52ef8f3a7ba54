// The settings, played as a developer reaches them: F1, the settings button, the effects and music switches
// off, close; the next start of the game keeps both off, in the save and in the top bar.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/ui_manager.h"
#include "engine/core/files.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/toggle.h"
#include "tests/core/game_test_support.h"
#include "ui/setting_panel.h"
#include "ui/top_bar_panel.h"

namespace stompwalk::test {
namespace {

// A tap on the middle of `path` below the object `root`, through the input layer.
bool Tap(GameStart& game, const std::string& root, const std::string& path) {
    // Returns false without injecting anything when the widget is missing or hidden, so
    // ASSERT_TRUE around a call also checks that the widget is on screen.
    engine::GameObject* obj = engine::GameObject::Find(root);
    engine::Transform* t = obj ? obj->transform->Find(path) : nullptr;
    if (!t || !t->gameObject->activeInHierarchy()) return false;
    // Corners 0 and 2 lie diagonally opposite, so half their sum is the centre of the rectangle
    // wherever the layout has put it.
    const auto c = t->gameObject->GetComponent<engine::RectTransform>()->GetWorldCorners();
    game.rt.Get<engine::Input>().InjectTap((engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f);
    game.Step(3);
    return true;
}

// Steps until isFirst has cleared and the top bar exists, giving up after 600 frames. Only isFirst
// is asserted, and a failed ASSERT returns from this helper alone, not from the calling test.
void PlayUntilTheLevelStarts(GameStart& game) {
    for (int i = 0; i < 600 && (game.gm().isFirst || !UIManager::Instance().FindPanel(UIPanelType::TopBar));
         ++i)
        game.Step();
    ASSERT_FALSE(game.gm().isFirst);
}

TEST(SettingsScenario, SoundSwitchedOffInTheSettingsStaysOffAfterARestart) {
    // Declared outside the inner block so the folder outlives the first game and the second one
    // boots from the files it left.
    Folder data("data");
    {
        GameStart game(data.path());
        ASSERT_TRUE(game.booted);
        PlayUntilTheLevelStarts(game);
        ASSERT_TRUE(game.gm().Setting.IsEnableSound);
        game.rt.Get<engine::Input>().InjectKeyPress(engine::Key::F1);
        game.Step(2);
        ASSERT_TRUE(Tap(game, "DeveloperPanels", "Panels/Tools/btnSetting"));
        ASSERT_TRUE(Tap(game, "Setting", "card/toggleSound"));
        EXPECT_FALSE(game.gm().Setting.IsEnableSound);
        EXPECT_TRUE(game.gm().Setting.IsEnableMusic) << "the effects' switch is not the music's";
        ASSERT_TRUE(Tap(game, "Setting", "card/toggleMusic"));
        EXPECT_FALSE(game.gm().Setting.IsEnableMusic);
        // Not written until the panel closes.
        const auto saved = [&] {
            // Reads the file again on each call, so it reports what is on disk and not the setting
            // held in memory.
            const std::string text = ReadText(data / GameManager::kSettingFile);
            return nlohmann::json::parse(text)[GameManager::kSettingKey]["IsEnableSound"].get<bool>();
        };
        // Memory already says off here while the file still says on.
        EXPECT_TRUE(saved());
        ASSERT_TRUE(Tap(game, "Setting", "card/btnClose"));
        // Closing hides the panel without destroying it, so FindPanel still returns it.
        EXPECT_FALSE(UIManager::Instance().FindPanel(UIPanelType::Setting)->gameObject->activeSelf());
        EXPECT_FALSE(saved());
    }
    GameStart again(data.path());
    PlayUntilTheLevelStarts(again);
    EXPECT_FALSE(again.gm().Setting.IsEnableSound);
    EXPECT_FALSE(again.gm().Setting.IsEnableMusic);
    // The switch nobody touched stays on, which rules out a restart that turns every setting off.
    EXPECT_TRUE(again.gm().Setting.IsEnableShake);
    auto* top = static_cast<TopBarPanel*>(UIManager::Instance().FindPanel(UIPanelType::TopBar));
    ASSERT_TRUE(top && top->togSound && top->togMusic && top->togShake);
    EXPECT_FALSE(top->togSound->isOn());
    // The Bg image is enabled while its toggle is off.
    EXPECT_TRUE(top->togSoundBg->enabled());
    EXPECT_FALSE(top->togMusic->isOn());
    EXPECT_TRUE(top->togShake->isOn());
}

// The top bar's switches store their setting and save at once.
TEST(SettingsScenario, TopBarMusicAndShakeSwitchesSaveAtOnce) {
    Folder data("data");
    GameStart game(data.path());
    ASSERT_TRUE(game.booted);
    PlayUntilTheLevelStarts(game);
    // The toggles sit in the drop-down, and Tap refuses hidden widgets, so it has to be opened
    // first.
    ASSERT_TRUE(Tap(game, "TopBar", "btnSetting"));
    const auto saved = [&](const char* member) {
        const std::string text = ReadText(data / GameManager::kSettingFile);
        return nlohmann::json::parse(text)[GameManager::kSettingKey][member].get<bool>();
    };
    // The first element spells out std::pair because the list's type is deduced from it; the
    // second converts to it.
    for (const auto& [toggle, member] :
         {std::pair{"togMusic", "IsEnableMusic"}, {"togShake", "IsEnableShake"}}) {
        // Checked before each tap, so on the second pass it also shows that saving the music
        // switch left shake on.
        ASSERT_TRUE(saved(member)) << member;
        ASSERT_TRUE(Tap(game, "TopBar", toggle)) << toggle;
        EXPECT_FALSE(saved(member)) << member;
    }
    EXPECT_FALSE(game.gm().Setting.IsEnableMusic);
    EXPECT_FALSE(game.gm().Setting.IsEnableShake);
    EXPECT_TRUE(game.gm().Setting.IsEnableSound);
}

}  // namespace
}  // namespace stompwalk::test
