// The panel manager: creation on first use, enter and exit, the draw order, the stack, bad registries.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "tests/support/headless.h"

using namespace stompwalk;
using engine::GameObject;

namespace {

// Counts its calls; its creation hook counts as "awake".
struct CountingPanel : BasePanel {
    int awake = 0, enter = 0, exit = 0, pause = 0, resume = 0;
    void Awake() override { ++awake; }
    void OnEnter() override {
        ++enter;
        gameObject->SetActive(true);
    }
    void OnExit() override {
        ++exit;
        gameObject->SetActive(false);
    }
    void OnPause() override { ++pause; }
    void OnResume() override { ++resume; }
};

// Runs the manager without the game: bare templates that each carry a CountingPanel, so that the
// tests see just the hook calls. Log errors are collected to be checked by their text.
class Panels : public ::testing::Test {
  protected:
    engine::test::Headless h;
    std::vector<std::string> errors;

    void SetUp() override {
        h.rt().log.muted = true;
        h.rt().log.Subscribe([this](const std::string& m, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
        // Must exist before the first panel is built, since panels are placed under the object of
        // this name.
        GameObject::New("UICanvas");
        // Lottery is not in this list, and the test of a type without a template depends on that.
        for (const char* path : {"UIPanel/SettingPanel", "UIPanel/TopBarPanel", "UIPanel/MainPanel",
                                 "UIPanel/WinPanel", "UIPanel/LossPanel", "UIPanel/LoadingPanel1"})
            h.rt().templates.Register(path, [](const nlohmann::json&) {
                // The name given here does not last: the manager renames the built panel after its
                // type, "Win" for instance.
                auto obj = GameObject::Create("template");
                obj->AddComponent<CountingPanel>();
                return obj;
            });
    }
    CountingPanel* Panel(UIPanelType t) {
        return static_cast<CountingPanel*>(UIManager::Instance().FindPanel(t));
    }
    // Needs a panel that is already built, as the pointer is not checked. A higher index is drawn
    // later, so in front.
    int Index(UIPanelType t) { return Panel(t)->transform->GetSiblingIndex(); }
};

// Hiding a panel that does not exist yet builds it and runs its exit without an enter.
// LevelPanels::Panel relies on this to get hold of a panel that was not shown yet.
TEST_F(Panels, HideOfANewPanelCreatesItThenExits) {
    UIManager::Instance().HidePanel(UIPanelType::Win);
    CountingPanel* win = Panel(UIPanelType::Win);
    ASSERT_NE(win, nullptr);
    EXPECT_EQ(win->awake, 1);
    EXPECT_EQ(win->enter, 0);
    EXPECT_EQ(win->exit, 1);
    EXPECT_EQ(win->gameObject->name, "Win");
    EXPECT_EQ(win->transform->parent()->gameObject->name, "UICanvas");
}

TEST_F(Panels, ShowRunsEnterEveryTimeAndBuildsOnce) {
    auto& ui = UIManager::Instance();
    ui.ShowPanel(UIPanelType::Loading1, 120);
    ui.ShowPanel(UIPanelType::Loading1, 120);
    CountingPanel* p = Panel(UIPanelType::Loading1);
    EXPECT_EQ(p->enter, 2);
    EXPECT_EQ(p->awake, 1);
    EXPECT_EQ(p->gameObject->name, "Loading1");
}

TEST_F(Panels, DrawOrderFollowsTheLastShownWhateverTheNumbers) {
    auto& ui = UIManager::Instance();
    ui.ShowPanel(UIPanelType::Setting, -1);
    ui.ShowPanel(UIPanelType::TopBar, 110);
    // Shown last, Main goes in front of TopBar although its number, 105, is below 110.
    ui.ShowPanel(UIPanelType::Main, 105);
    EXPECT_GT(Index(UIPanelType::Main), Index(UIPanelType::TopBar));
    EXPECT_GT(Index(UIPanelType::TopBar), Index(UIPanelType::Setting));
    // -1 on an existing panel leaves the order; on a new one it is last.
    ui.ShowPanel(UIPanelType::Setting, -1);
    // The indexes are still Setting 0, TopBar 1 and Main 2, so a new panel lands at 3.
    EXPECT_EQ(Index(UIPanelType::Setting), 0);
    ui.ShowPanel(UIPanelType::Win, -1);
    EXPECT_EQ(Index(UIPanelType::Win), 3);
}

TEST_F(Panels, StackPausesAndResumesAndEmptyPopDoesNothing) {
    auto& ui = UIManager::Instance();
    ui.PopPanel();
    ui.PushPanel(UIPanelType::Win);
    ui.PushPanel(UIPanelType::Loss);
    EXPECT_EQ(Panel(UIPanelType::Win)->pause, 1);
    // Takes Loss off the top, so Loss exits and Win beneath it resumes. The next pop exits Win,
    // and the one after finds the stack empty, so Win's exit count stays at 1.
    ui.PopPanel();
    EXPECT_EQ(Panel(UIPanelType::Loss)->exit, 1);
    EXPECT_EQ(Panel(UIPanelType::Win)->resume, 1);
    ui.PopPanel();
    ui.PopPanel();
    EXPECT_EQ(Panel(UIPanelType::Win)->exit, 1);
}

TEST_F(Panels, TypeWithoutTemplateIsLoggedByNameAndGivesNoPanel) {
    UIManager::Instance().ShowPanel(UIPanelType::Lottery, 101);
    EXPECT_EQ(UIManager::Instance().FindPanel(UIPanelType::Lottery), nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.back().find("Lottery"), std::string::npos);
}

TEST(PanelRegistry, BadRegistryNamesTheFileAndOpensNothing) {
    const struct {
        const char* what;
        const char* text;
        const char* expect;
    } cases[] = {
        {"unknown member", R"({"infoList": [{"panelTypeString": "Shop", "path": "UIPanel/Shop"}]})",
         "\"Shop\""},
        {"named twice",
         R"({"infoList": [{"panelTypeString": "Win", "path": "a"}, {"panelTypeString": "Win", "path": "b"}]})",
         "twice"},
        {"not json", "{", "does not parse"},
    };
    for (const auto& c : cases) {
        // The process ID keeps test runs going at the same time out of each other's directory.
        const auto dir =
            std::filesystem::temp_directory_path() / ("stompwalk-registry-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The unnamed stream closes at the end of this statement, so the text is in the file
        // before the game reads it.
        std::ofstream(dir / "UIPanelType.json") << c.text;
        engine::test::Headless h(1, dir);
        h.rt().log.muted = true;
        std::vector<std::string> errors;
        // Takes messages of every type, so the checks on front() also require the registry
        // complaint to be the first thing logged.
        h.rt().log.Subscribe([&](const std::string& m, engine::LogType) { errors.push_back(m); });
        GameObject::New("UICanvas");
        // Win has a working template, so a missing panel is due to the registry alone.
        h.rt().templates.Register("UIPanel/WinPanel", [](const nlohmann::json&) {
            auto obj = GameObject::Create("t");
            obj->AddComponent<CountingPanel>();
            return obj;
        });
        UIManager::Instance().ShowPanel(UIPanelType::Win, 100);
        EXPECT_TRUE(UIManager::Instance().registryFailed()) << c.what;
        EXPECT_EQ(UIManager::Instance().FindPanel(UIPanelType::Win), nullptr) << c.what;
        ASSERT_FALSE(errors.empty()) << c.what;
        EXPECT_NE(errors.front().find("UIPanelType.json"), std::string::npos) << c.what;
        EXPECT_NE(errors.front().find(c.expect), std::string::npos) << c.what << ": " << errors.front();
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
