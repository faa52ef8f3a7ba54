// The game's texts in two languages: the items on the templates, the top bar's language toggle, and the
// language set again after every scene load.
#include <gtest/gtest.h>

#include "core/language_manager.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "tests/ui/level_loop_fixture.h"
#include "ui/language_item.h"
#include "ui/progress_panel.h"
#include "ui/top_bar_panel.h"

namespace stompwalk::test {
namespace {

class Languages : public LevelPanels {
  protected:
    std::string TextAt(UIPanelType type, const std::string& path) {
        return Child(type, path)->GetComponent<engine::Text>()->text;
    }
    // A text object carrying `id`, under the canvas.
    engine::Text* Item(int id, const std::string& text) {
        engine::GameObject* obj = engine::GameObject::New("item" + std::to_string(id));
        auto* t = obj->AddComponent<engine::Text>(text);
        obj->AddComponent<LanguageItem>()->ID = id;
        return t;
    }
    LanguageManager& lm() { return LanguageManager::Instance(); }
};

TEST_F(Languages, TemplatesKeepTheirChineseUntilTheFirstSwitchToEnglish) {
    panels().ShowPanel(UIPanelType::Win);
    EXPECT_EQ(TextAt(UIPanelType::Win, "card/txtTitle"), "过关啦!");
    EXPECT_TRUE(lm().LanguageTable.empty());

    lm().SetLanguage(LanguageID::English);
    EXPECT_EQ(TextAt(UIPanelType::Win, "card/txtTitle"), "Level clear!");
    EXPECT_EQ(TextAt(UIPanelType::Win, "btnClaim/Text"), "Claim x3");
    EXPECT_EQ(TextAt(UIPanelType::Progress, "txtLevelName"), "Level 1");
    // A panel first built after the switch shows the language at once.
    panels().ShowPanel(UIPanelType::Loss);
    EXPECT_EQ(TextAt(UIPanelType::Loss, "btnRetry/Text"), "Retry");
    EXPECT_EQ(TextAt(UIPanelType::Loss, "card/txtTitle"), "You fell!");

    lm().SetLanguage(LanguageID::Chinese);
    EXPECT_EQ(TextAt(UIPanelType::Loss, "btnRetry/Text"), "重试");
    EXPECT_EQ(TextAt(UIPanelType::Progress, "txtLevelName"), "第 1 关");
}

TEST_F(Languages, IDZeroNeverChangesAndAMissingIDKeepsItsTextWithoutStoppingTheOthers) {
    engine::Text* zero = Item(0, "zero");
    // Subscribed before the menu's texts, so a throw here would keep them in Chinese.
    engine::Text* missing = Item(99999, "kept");
    panels().ShowPanel(UIPanelType::Main);
    lm().SetLanguage(LanguageID::English);
    EXPECT_EQ(zero->text, "zero");
    EXPECT_EQ(missing->text, "kept");
    EXPECT_EQ(TextAt(UIPanelType::Main, "btnSkin/Text"), "Skins");
}

TEST_F(Languages, TopBarToggleChoosesSavesAndFollowsOtherSwitches) {
    TopBarPanel& top = Panel<TopBarPanel>(UIPanelType::TopBar);
    ASSERT_TRUE(top.togLanguage);
    ASSERT_TRUE(Click(UIPanelType::TopBar, "btnSetting"));
    ASSERT_TRUE(Click(UIPanelType::TopBar, "togLanguage"));
    EXPECT_EQ(lm().Language(), LanguageID::English);
    EXPECT_TRUE(top.togLanguage->isOn());
    EXPECT_EQ(TextAt(UIPanelType::TopBar, "togLanguage/Label"), "English");
    EXPECT_EQ(TextAt(UIPanelType::TopBar, "togSound/Label"), "Effects");
    EXPECT_EQ(TextAt(UIPanelType::TopBar, "togMusic/Label"), "Music");
    EXPECT_EQ(gm().Setting.Language, 1);
    gm().LoadData();
    EXPECT_EQ(gm().Setting.Language, 1);

    // A switch from elsewhere moves the toggle but saves nothing.
    lm().SetLanguage(LanguageID::Chinese);
    EXPECT_FALSE(top.togLanguage->isOn());
    EXPECT_EQ(gm().Setting.Language, 1);
}

TEST_F(Languages, EverySceneLoadSetsTheRunsLanguageAgain) {
    h.rt().Get<LanguageChoice>() = {.locale = LanguageID::English};
    ApplyLanguageChoice();
    EXPECT_EQ(TextAt(UIPanelType::Progress, "txtLevelName"), "Level 1");
    engine::Handle<LanguageManager> before(&lm());

    h.rt().scenes.LoadScene("Level2");
    h.Step(2);
    EXPECT_NE(LanguageManager::TryInstance(), nullptr);
    EXPECT_FALSE(before);
    EXPECT_EQ(lm().Language(), LanguageID::English);
    EXPECT_EQ(LanguageText(121, "?"), "Bonus level");

    // The saved choice beats the locale.
    gm().Setting.Language = 0;
    h.rt().scenes.LoadScene("Level3");
    h.Step(2);
    EXPECT_EQ(lm().Language(), LanguageID::Chinese);
    EXPECT_EQ(TextAt(UIPanelType::Progress, "txtLevelName"), "第 1 关");
}

}  // namespace
}  // namespace stompwalk::test
