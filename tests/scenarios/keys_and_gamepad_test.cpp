// The game played without a mouse: the walk keys and a game controller's stick walk as a dragged finger
// does, and the panels are worked with Tab, the arrows and Return, the focus going only where a tap could.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_pointer.h"
#include "tests/scenarios/scenario.h"
#include "wardrobe/hot_panel_controller.h"

namespace stompwalk::test {
namespace {

struct Walk {
    const char* name;
    // Holds the walk on (or lets it go).
    void (*hold)(engine::Input& input, bool on);
};

const Walk kWalks[] = {
    {"ArrowKey", [](engine::Input& in, bool on) { in.InjectKey(engine::Key::Right, on); }},
    {"D", [](engine::Input& in, bool on) { in.InjectKey(engine::Key::D, on); }},
    {"DPad", [](engine::Input& in, bool on) { in.InjectKey(engine::Key::PadRight, on); }},
    {"StickMostOfTheWay", [](engine::Input& in, bool on) { in.InjectStick(on ? 0.8f : 0.0f); }},
};

class WalkWithout : public ::testing::TestWithParam<Walk> {};

TEST_P(WalkWithout, AMouseWinsLevelOne) {
    Scenario game;
    ASSERT_TRUE(game.booted());
    ASSERT_TRUE(game.WaitForLevelStart());
    PlayerController* walker = game.walker();
    GetParam().hold(game.input(), true);
    ASSERT_TRUE(game.StepUntil([&] { return !walker->canMove; }, 3000))
        << "stopped at z " << game.walkerPosition().z;
    GetParam().hold(game.input(), false);
    ASSERT_TRUE(game.StepUntil([&] { return game.Entered(UIPanelType::Win) > 0; }, 300));
    EXPECT_LE(game.Entered(UIPanelType::Loss), 0) << "never lost";
    EXPECT_GT(GameManager::Instance().CurScore, 0) << "the diamonds on the way were crushed";
}

INSTANTIATE_TEST_SUITE_P(Scenario, WalkWithout, ::testing::ValuesIn(kWalks),
                         [](const auto& info) { return std::string(info.param.name); });

// A held key keeps a steady pace: after ten seconds it has not piled up speed that would carry the walker
// on for long once it is let go; the other way walks back.
TEST(WalkKeys, HoldAPaceStopSoonAfterTheyAreLetGoAndWalkBack) {
    Scenario game;
    ASSERT_TRUE(game.booted());
    ASSERT_TRUE(game.WaitForLevelStart());
    PlayerController* walker = game.walker();
    engine::Input& input = game.input();
    input.InjectKey(engine::Key::Right, true);
    game.Step(30);
    const float after1 = game.walkerPosition().z;
    game.Step(30);
    const float after2 = game.walkerPosition().z;
    EXPECT_GT(after2 - after1, 10.0f) << "a held key walks briskly";
    input.InjectKey(engine::Key::Right, false);
    game.Step(30);
    const float stopped = game.walkerPosition().z;
    game.Step(10);
    EXPECT_NEAR(game.walkerPosition().z, stopped, 1e-3f) << "still walking a second after the key went up";
    EXPECT_LT(stopped - after2, 15.0f);
    ASSERT_TRUE(walker->canMove);

    input.InjectKey(engine::Key::Left, true);
    game.Step(20);
    EXPECT_LT(game.walkerPosition().z, stopped - 3.0f);
    input.InjectKey(engine::Key::Left, false);
    game.Step();
}

class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override {
        game = std::make_unique<Scenario>(1, 1, [](nlohmann::json& p) {
            p["ShoeBag"] = std::vector<int>{0, 1, 2, 3, 4};
            p["Score"] = 450;
        });
        ASSERT_TRUE(game->booted());
        ASSERT_TRUE(game->WaitForLevelStart());
    }
    engine::UIPointer& ui() { return game->rt().Get<engine::UIPointer>(); }
    std::string Focused() {
        engine::Selectable* s = ui().focused();
        return s ? s->gameObject->name : "";
    }
    void Press(engine::Key key) {
        game->input().InjectKeyPress(key);
        game->Step(2);
    }
    // Tabs until the focus is on `name`; false after going round every widget.
    bool TabTo(const std::string& name) {
        for (int i = 0; i < 40; ++i) {
            if (Focused() == name) return true;
            Press(engine::Key::Tab);
        }
        return false;
    }
    bool IsOpen(UIPanelType type) {
        BasePanel* panel = UIManager::Instance().FindPanel(type);
        return panel && panel->gameObject->activeSelf();
    }
    engine::GameObject* At(UIPanelType type, const std::string& path) {
        BasePanel* panel = UIManager::Instance().FindPanel(type);
        engine::Transform* t = panel ? panel->transform->Find(path) : nullptr;
        return t ? t->gameObject : nullptr;
    }
    std::unique_ptr<Scenario> game;
};

TEST_F(Keyboard, OpensTheWardrobeBuysAShoeAndClosesIt) {
    auto* skin = At(UIPanelType::Main, "btnSkin")->GetComponent<engine::Button>();
    ASSERT_TRUE(game->StepUntil([&] { return skin->onClick.listenerCount() == 1; }, 60));
    EXPECT_EQ(Focused(), "") << "no focus shows before a key asks for it";
    ASSERT_TRUE(TabTo("btnSkin"));
    Press(engine::Key::Return);
    ASSERT_TRUE(IsOpen(UIPanelType::SkinBag));

    // Only the wardrobe's widgets take the focus now: what it covers is out of reach.
    BasePanel* bag = UIManager::Instance().FindPanel(UIPanelType::SkinBag);
    for (engine::Selectable* s : ui().Focusable())
        EXPECT_TRUE(s->transform->IsChildOf(bag->transform))
            << s->gameObject->name << " is behind the wardrobe";
    ASSERT_NE(ui().focused(), nullptr) << "the focus moved into the wardrobe";

    ASSERT_TRUE(TabTo("btnUnlock"));
    Press(engine::Key::Space);
    auto& page = *At(UIPanelType::SkinBag, "bg/ShoePage")->GetComponent<SkinHotPanelController>();
    EXPECT_TRUE(page.unlocking());
    EXPECT_EQ(GameManager::Instance().Player.Score, 150);
    ASSERT_TRUE(game->StepUntil([&] { return !page.unlocking(); }, 300));
    EXPECT_EQ(GameManager::Instance().Player.ShoeBag.size(), 6u);

    ASSERT_TRUE(TabTo("btnClose"));
    Press(engine::Key::Return);
    EXPECT_FALSE(IsOpen(UIPanelType::SkinBag));
    EXPECT_TRUE(IsOpen(UIPanelType::Main));
}

// The arrows move to the nearest widget that way; a press of the pointer hides the focus again.
TEST_F(Keyboard, ArrowsMoveTheFocusAndThePointerHidesIt) {
    Press(engine::Key::Down);
    engine::Selectable* first = ui().focused();
    ASSERT_NE(first, nullptr);
    const std::vector<engine::Selectable*> all = ui().Focusable();
    ASSERT_GE(all.size(), 2u);
    Press(engine::Key::Down);
    engine::Selectable* below = ui().focused();
    ASSERT_NE(below, nullptr);
    if (below != first) {
        const auto a = first->rectTransform()->GetWorldCorners(),
                   b = below->rectTransform()->GetWorldCorners();
        EXPECT_LT(b[0].y + b[1].y, a[0].y + a[1].y) << "Down went up";
        Press(engine::Key::Up);
        EXPECT_EQ(ui().focused(), first);
    }
    game->input().InjectTap({360.0f, 200.0f});
    game->Step(2);
    EXPECT_EQ(ui().focused(), nullptr);
}

}  // namespace
}  // namespace stompwalk::test
