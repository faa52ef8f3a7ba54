// The settings, played as a developer reaches them: F1, the settings button, the sound switch off, close;
// the next start of the game keeps the sound off, in the save and in the top bar.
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
    engine::GameObject* obj = engine::GameObject::Find(root);
    engine::Transform* t = obj ? obj->transform->Find(path) : nullptr;
    if (!t || !t->gameObject->activeInHierarchy()) return false;
    const auto c = t->gameObject->GetComponent<engine::RectTransform>()->GetWorldCorners();
    game.rt.Get<engine::Input>().InjectTap((engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f);
    game.Step(3);
    return true;
}

void PlayUntilTheLevelStarts(GameStart& game) {
    for (int i = 0; i < 600 && (game.gm().isFirst || !UIManager::Instance().FindPanel(UIPanelType::TopBar));
         ++i)
        game.Step();
    ASSERT_FALSE(game.gm().isFirst);
}

TEST(SettingsScenario, SoundSwitchedOffInTheSettingsStaysOffAfterARestart) {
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
        // Not written until the panel closes.
        const auto saved = [&] {
            const std::string text = ReadText(data / GameManager::kSettingFile);
            return nlohmann::json::parse(text)[GameManager::kSettingKey]["IsEnableSound"].get<bool>();
        };
        EXPECT_TRUE(saved());
        ASSERT_TRUE(Tap(game, "Setting", "card/btnClose"));
        EXPECT_FALSE(UIManager::Instance().FindPanel(UIPanelType::Setting)->gameObject->activeSelf());
        EXPECT_FALSE(saved());
    }
    GameStart again(data.path());
    PlayUntilTheLevelStarts(again);
    EXPECT_FALSE(again.gm().Setting.IsEnableSound);
    auto* top = static_cast<TopBarPanel*>(UIManager::Instance().FindPanel(UIPanelType::TopBar));
    ASSERT_TRUE(top && top->togSound);
    EXPECT_FALSE(top->togSound->isOn());
    EXPECT_TRUE(top->togSoundBg->enabled());
}

}  // namespace
}  // namespace stompwalk::test
