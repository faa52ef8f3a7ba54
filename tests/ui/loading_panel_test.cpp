// Start-up and level transitions: the two loading panels, the order of their events, and the fallback to
// level 1 when a level cannot be loaded.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "game/boot.h"
#include "tests/core/game_test_support.h"
#include "ui/loading_panel.h"
#include "ui/loading_panel1.h"

using namespace stompwalk;

namespace {

// Writes down the level-start events and the analytics "Stage" events in the order they happen.
class Journal {
  public:
    std::vector<std::string> lines;
    // Must run before the frame whose events a test wants, since nothing sent earlier is recorded.
    // Both listeners capture this object's address, so it has to stay in place while it is
    // subscribed.
    void Attach(engine::Runtime& rt) {
        auto& bus = GameEventManager::Instance();
        bus.AddListener(EventID::UpdateGameState,
                        EventDelegateCallBack(this, "state", [this](const EventInfo& e) {
                            // The number is the enum's value, so state 0 is written as "Start0",
                            // the line the tests wait for. Another state gets its own number and
                            // would break the exact list comparisons.
                            lines.push_back("Start" + std::to_string(static_cast<int>(e.As<GameState>())));
                        }));
        bus.AddListener(EventID::PlayerInit, EventDelegateCallBack(this, "init", [this](const EventInfo&) {
                            lines.push_back("PlayerInit");
                        }));
        rt_ = &rt;
    }
    // Analytics lines "Stage/enter/<scene>" sent so far.
    std::vector<std::string> Stages() const {
        std::vector<std::string> out;
        // Reads the whole analytics list on each call, so clearing `lines` does not shorten the
        // result. An event of type "enter" at position "Level1" comes out as "enter/Level1".
        for (const auto& e : engine::Analytics::Instance().events())
            if (e.sort == "Stage") out.push_back(e.type + "/" + e.position);
        return out;
    }
    int Count(const std::string& what) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), what));
    }

  private:
    engine::Runtime* rt_ = nullptr;
};

// Boot() is called by each test rather than by SetUp, and it attaches the journal before the test
// steps a frame, so the first start is on record too.
class LevelStart : public ::testing::Test {
  protected:
    engine::test::Headless h;
    Journal journal;

    void Boot() {
        h.rt().log.muted = true;
        RegisterGame(h.rt());
        ASSERT_TRUE(h.rt().Boot());
        journal.Attach(h.rt());
    }
    LoadingPanel* First() {
        return static_cast<LoadingPanel*>(UIManager::Instance().FindPanel(UIPanelType::Loading));
    }
    LoadingPanel1* Level() {
        return static_cast<LoadingPanel1*>(UIManager::Instance().FindPanel(UIPanelType::Loading1));
    }
    // Stays true once a start is on record, so a test that waits for a further start has to clear
    // the journal first; otherwise its wait ends at once.
    bool Started() { return journal.Count("Start0") > 0; }
};

TEST_F(LevelStart, FirstStartFillsTheBarThenStartsThenInits) {
    Boot();
    ASSERT_TRUE(h.StepUntil([&] { return Started(); }, 300));
    // No frame is stepped between the wait and this check, so PlayerInit must be out by the time
    // the wait sees the start. On the first start it follows Start; on later levels it comes
    // before.
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Start0", "PlayerInit"}));
    EXPECT_FALSE(GameManager::Instance().isFirst);
    EXPECT_FLOAT_EQ(First()->sliderLaoding->value(), 1.0f);
    EXPECT_FALSE(First()->gameObject->activeSelf()) << "the panel hides itself";
    EXPECT_EQ(h.rt().scenes.activeScene()->name, "Level1");
    EXPECT_EQ(journal.Stages(), (std::vector<std::string>{"enter/Level1"}));
    h.Step(60);
    EXPECT_EQ(journal.lines.size(), 2u) << "the first start is announced once";
    // The event must reach the disk as well as memory. The file holds one JSON object per line, so
    // the text up to the first newline is the earliest event.
    const std::string file = test::ReadText(h.dataDir() / "analytics.jsonl");
    const auto line = nlohmann::json::parse(file.substr(0, file.find('\n')));
    EXPECT_EQ(line.value("sort", ""), "Stage");
    EXPECT_EQ(line.value("type", ""), "enter");
    EXPECT_EQ(line.value("position", ""), "Level1");
}

TEST_F(LevelStart, BarStaysBelowFullWhileTheLoadIsBelowNinetyAndFillsInOneLongFrame) {
    Boot();
    h.Step(1);
    LoadingPanel* panel = First();
    ASSERT_NE(panel, nullptr);
    // The panel reads its load progress from this object, and the test keeps a share of it, so it
    // can hold the load at 0.89 for as long as it likes.
    auto held = std::make_shared<engine::AsyncOperation>();
    held->progress = 0.89f;
    panel->operation = held;
    // Twenty seconds at the default thirty frames a second: time alone must not fill the bar while
    // progress is under 0.9.
    h.Step(600);
    EXPECT_LT(panel->sliderLaoding->value(), 0.9f);
    EXPECT_FALSE(Started());
    // A third of a second moves the bar the whole way.
    panel->sliderLaoding->SetValue(0.0f);
    held->progress = 0.9f;
    // Starting from 0, one frame of 1/3 s has to add the full 1.0, a rate of 3 per second, and the
    // start has to go out in that same frame.
    h.Step(1, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(panel->sliderLaoding->value(), 1.0f);
    EXPECT_TRUE(Started());
}

TEST_F(LevelStart, LaterLevelInitsBeforeTheLoadAndStartsOnce) {
    Boot();
    ASSERT_TRUE(h.StepUntil([&] { return Started(); }, 300));
    journal.lines.clear();
    GameManager::Instance().Player.CurLevelID = 2;
    UIManager::Instance().ShowPanel(UIPanelType::Loading1, 120);
    ASSERT_TRUE(h.StepUntil([&] { return Started(); }, 300));
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"PlayerInit", "Start0"}));
    EXPECT_EQ(h.rt().scenes.activeScene()->name, "Level2");
    EXPECT_EQ(journal.Stages(), (std::vector<std::string>{"enter/Level1", "enter/Level2"}));
    // The fade-out takes half a second and announces nothing more; then the panel is closed, cover clear.
    h.Step(30);
    EXPECT_EQ(journal.Count("Start0"), 1);
    EXPECT_FALSE(Level()->gameObject->activeSelf());
    EXPECT_FLOAT_EQ(Level()->ImageBg->alpha(), 0.0f);
}

TEST_F(LevelStart, RetryLoadsTheSameLevelAndSendsEnterAgain) {
    Boot();
    ASSERT_TRUE(h.StepUntil([&] { return Started(); }, 300));
    for (int attempt = 0; attempt < 2; ++attempt) {
        journal.lines.clear();
        UIManager::Instance().ShowPanel(UIPanelType::Loading1, 120);
        ASSERT_TRUE(h.StepUntil([&] { return Started(); }, 300));
        // One second, enough for the half-second fade-out to end before the panel is shown again.
        h.Step(30);
    }
    EXPECT_EQ(journal.Stages(), (std::vector<std::string>{"enter/Level1", "enter/Level1", "enter/Level1"}));
    EXPECT_EQ(GameManager::Instance().Player.CurLevelID, 1);
}

TEST(LevelFallback, MissingRecordOrSceneLoadsLevelOneAndSaysWhich) {
    struct Case {
        const char* what;
        int level;
        const char* expect;
    } cases[] = {{"no record", 99, "level 99 has no record"},
                 {"no scene", 2, "the scene \"Nowhere\" of level 2 cannot be loaded"}};
    for (const Case& c : cases) {
        // Each case boots a new game on its own copy of the assets, so renaming the scene in one
        // record leaves the real files alone.
        test::AssetsCopy assets;
        auto record = nlohmann::json::parse(test::ReadText(assets / "Data/Level/Level2.json"));
        record["LevelName"] = "Nowhere";
        test::WriteText(assets / "Data/Level/Level2.json", record.dump());
        engine::test::Headless h(1, assets.path());
        h.rt().log.muted = true;
        std::vector<std::string> errors;
        h.rt().log.Subscribe([&](const std::string& m, engine::LogType t) {
            if (t == engine::LogType::Error) errors.push_back(m);
        });
        RegisterGame(h.rt());
        ASSERT_TRUE(h.rt().Boot());
        Journal journal;
        journal.Attach(h.rt());
        ASSERT_TRUE(h.StepUntil([&] { return journal.Count("Start0") > 0; }, 300)) << c.what;
        journal.lines.clear();
        GameManager::Instance().Player.CurLevelID = c.level;
        UIManager::Instance().ShowPanel(UIPanelType::Loading1, 120);
        // The failed load must still end in a start, with the level put back to 1; in the first
        // case the ID goes from 99 to 1.
        ASSERT_TRUE(h.StepUntil([&] { return journal.Count("Start0") > 0; }, 300)) << c.what << ": stuck";
        EXPECT_EQ(h.rt().scenes.activeScene()->name, "Level1") << c.what;
        EXPECT_EQ(GameManager::Instance().Player.CurLevelID, 1) << c.what;
        const bool named = std::any_of(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.find(c.expect) != std::string::npos;
        });
        EXPECT_TRUE(named) << c.what;
    }
}

}  // namespace
