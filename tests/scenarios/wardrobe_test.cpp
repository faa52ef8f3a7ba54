// The wardrobe played through taps on its real buttons: the random unlock with its highlight, what a tap
// or a video during it changes (nothing), leaving a page mid-run, the star skins and the red dot.
#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/core/random.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/autoplay_bot.h"
#include "services/mar_receive.h"
#include "services/sdk.h"
#include "tests/scenarios/scenario.h"
#include "wardrobe/hot_panel_controller.h"

namespace stompwalk::test {
namespace {

constexpr const char* kShoeItems = "bg/ShoePage/Items/Item";

class Wardrobe : public ::testing::Test {
  protected:
    // A player who owns the shoes in `owned` and has `score` diamonds.
    void Boot(std::vector<int> owned, int score, const Scenario::PlayerEdit& more = nullptr) {
        s = std::make_unique<Scenario>(1, 1, [&](nlohmann::json& p) {
            p["ShoeBag"] = owned;
            p["Score"] = score;
            if (more) more(p);
        });
        ASSERT_TRUE(s->booted());
        ASSERT_TRUE(s->WaitForLevelStart());
        MarReceive& bridge = *SDK::Instance()->marReceive;
        bridge.config().videoSeconds = 0.1f;
        bridge.config().videoEnds = PlatformConfig::VideoEnd::Reward;
    }
    GameManager& gm() { return GameManager::Instance(); }
    engine::GameObject* At(UIPanelType type, const std::string& path) { return PanelChild(type, path); }
    bool IsOpen(UIPanelType type) { return PanelOpen(type); }
    // A finger taps the middle of the widget: down in the next frame, up (the click) in the one after.
    void InjectTapOn(engine::GameObject* widget) {
        ASSERT_NE(widget, nullptr);
        const auto c = widget->GetComponent<engine::RectTransform>()->GetWorldCorners();
        s->input().InjectTap((engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f);
    }
    void Tap(engine::GameObject* widget) {
        InjectTapOn(widget);
        s->Step(2);
    }
    void OpenWardrobe() {
        auto* skin = At(UIPanelType::Main, "btnSkin")->GetComponent<engine::Button>();
        ASSERT_TRUE(s->StepUntil([&] { return skin->onClick.listenerCount() == 1; }, 60));
        Tap(skin->gameObject);
        ASSERT_TRUE(IsOpen(UIPanelType::SkinBag));
    }
    SkinHotPanelController& shoePage() {
        return *At(UIPanelType::SkinBag, "bg/ShoePage")->GetComponent<SkinHotPanelController>();
    }
    // The shoe cell whose highlight shows now, or -1.
    int Highlighted() {
        for (int id = 0; id < 9; ++id)
            if (At(UIPanelType::SkinBag, kShoeItems + std::to_string(id) + "/Background/imgRandom")
                    ->activeSelf())
                return id;
        return -1;
    }
    // Taps the unlock button with the run's generator set so that the draw among `n` candidates is `index`.
    void TapUnlockDrawing(int n, int index) {
        std::uint64_t seed = 1;
        while (engine::Random(seed).Range(0, n) != index)
            ++seed;
        auto* unlock = At(UIPanelType::SkinBag, "bg/ShoePage/btnUnlock");
        const auto c = unlock->GetComponent<engine::RectTransform>()->GetWorldCorners();
        s->input().InjectTap((engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f);
        s->Step();  // the press
        s->rt().random.Seed(seed);
        s->Step();  // the release: the click starts the unlock in this frame's input
    }
    bool Owns(int id) {
        const auto& bag = gm().Player.ShoeBag;
        return std::find(bag.begin(), bag.end(), id) != bag.end();
    }

    std::unique_ptr<Scenario> s;
};

TEST_F(Wardrobe, RandomUnlockHighlightsElevenTimesChargesOnceAndGivesTheDrawnCell) {
    // Four locked shoes (5 to 8) and the first step's price of 300, with 150 to spare: one video more and
    // the balance would cover a second unlock.
    Boot({0, 1, 2, 3, 4}, 450);
    OpenWardrobe();
    TapUnlockDrawing(4, 2);
    ASSERT_TRUE(shoePage().unlocking());
    // Charged before the first highlight has gone, and the close button locked.
    EXPECT_EQ(gm().Player.Score, 150);
    EXPECT_FALSE(At(UIPanelType::SkinBag, "btnClose")->GetComponent<engine::Button>()->IsInteractable());

    std::vector<int> seen{Highlighted()};
    // Frame by frame, so that no highlight goes unseen: a video is asked for and watched, then the unlock
    // button is tapped again (and its handler called behind the button's back).
    bool videoAsked = false;
    bool tappedAgain = false;
    for (int frame = 0; frame < 60 && shoePage().unlocking(); ++frame) {
        if (frame == 2) {
            videoAsked = true;
            InjectTapOn(At(UIPanelType::SkinBag, "bg/ShoePage/btnGetGold"));
        } else if (videoAsked && !tappedAgain && frame > 4 &&
                   SDK::Instance()->marReceive->videosPending() == 0 && gm().Player.Score > 150) {
            tappedAgain = true;
            EXPECT_FALSE(At(UIPanelType::SkinBag, "bg/ShoePage/btnUnlock")
                             ->GetComponent<engine::Button>()
                             ->interactable);
            EXPECT_TRUE(At(UIPanelType::SkinBag, "bg/ShoePage/btnUnlock/imgMask")->activeSelf());
            InjectTapOn(At(UIPanelType::SkinBag, "bg/ShoePage/btnUnlock"));
            shoePage().btnUnlock_OnClick();
        }
        s->Step();
        if (const int h = Highlighted(); h != seen.back()) seen.push_back(h);
    }
    EXPECT_TRUE(tappedAgain);
    std::erase(seen, -1);
    EXPECT_EQ(seen, (std::vector<int>{5, 6, 7, 8, 5, 6, 7, 8, 5, 6, 7}));
    ASSERT_FALSE(shoePage().unlocking());
    EXPECT_TRUE(Owns(7));
    EXPECT_FALSE(Owns(5) || Owns(6) || Owns(8));
    EXPECT_EQ(gm().Player.ShoeID, 7);
    EXPECT_EQ(gm().Player.ShoeUnlockLevel, 2);
    // One price, one video.
    EXPECT_EQ(gm().Player.Score, 150 + HotPanelController::kVideoDiamonds);
    EXPECT_TRUE(
        At(UIPanelType::SkinBag, kShoeItems + std::string("7"))->GetComponent<engine::Toggle>()->isOn());
    EXPECT_TRUE(At(UIPanelType::SkinBag, "btnClose")->GetComponent<engine::Button>()->IsInteractable());
    // The walker wears it, and the save file holds it.
    const nlohmann::json saved = nlohmann::json::parse(
        engine::Files::ReadFile(s->rt().files.PersistentPath(GameManager::kPlayerFile)).value_or("{}"));
    EXPECT_EQ(saved["User"]["ShoeID"], 7);
    EXPECT_EQ(saved["User"]["ShoeUnlockLevel"], 2);
    EXPECT_EQ(saved["User"]["Score"], 300);
}

TEST_F(Wardrobe, LeavingThePageOrTheWardrobeMidRunStillGivesTheSkin) {
    for (const bool closeWardrobe : {false, true}) {
        SCOPED_TRACE(closeWardrobe ? "wardrobe hidden" : "tab switched");
        Boot({0, 1, 2, 3, 4}, 300);
        OpenWardrobe();
        TapUnlockDrawing(4, 1);
        s->Step(4);
        ASSERT_TRUE(shoePage().unlocking());
        if (closeWardrobe)
            UIManager::Instance().HidePanel(UIPanelType::SkinBag);
        else
            Tap(At(UIPanelType::SkinBag, "bg/Tabs/tabFoot"));
        EXPECT_FALSE(shoePage().unlocking());
        EXPECT_TRUE(Owns(6));
        EXPECT_EQ(gm().Player.ShoeID, 6);
        EXPECT_EQ(gm().Player.ShoeUnlockLevel, 2);
        EXPECT_EQ(gm().Player.Score, 0);
        EXPECT_TRUE(At(UIPanelType::SkinBag, "btnClose")->GetComponent<engine::Button>()->interactable);
        // Nothing of the stopped run comes back later.
        s->Step(40);
        EXPECT_EQ(gm().Player.ShoeUnlockLevel, 2);
        EXPECT_EQ(gm().Player.ShoeBag, (std::vector<int>{0, 1, 2, 3, 4, 6}));
    }
}

TEST_F(Wardrobe, StarSkinAtFourOfFiveJoinsTheBagAndIsWornAfterOneVideo) {
    Boot({0}, 0, [](nlohmann::json& p) {
        for (auto& counter : p["StarSkinBag"])
            if (counter["SkinID"] == 11) counter = {{"SkinID", 11}, {"CurCount", 4}, {"MaxCount", 5}};
    });
    OpenWardrobe();
    Tap(At(UIPanelType::SkinBag, "bg/Tabs/tabStar"));
    ASSERT_TRUE(At(UIPanelType::SkinBag, "bg/StarPage")->activeSelf());
    EXPECT_EQ(At(UIPanelType::SkinBag, "bg/StarPage/Items/Item11/imgNotUnlock/btnUnlock/txtCount")
                  ->GetComponent<engine::Text>()
                  ->text,
              "4/5");
    Tap(At(UIPanelType::SkinBag, "bg/StarPage/Items/Item11/imgNotUnlock/btnUnlock"));
    ASSERT_TRUE(s->StepUntil([&] { return SDK::Instance()->marReceive->videosPending() == 0; }, 30));
    s->Step();
    EXPECT_TRUE(Owns(11));
    EXPECT_EQ(gm().Player.ShoeID, 11);
    EXPECT_EQ(gm().StarSkin(11)->CurCount, 5);
    EXPECT_FALSE(At(UIPanelType::SkinBag, "bg/StarPage/Items/Item11/imgNotUnlock")->activeSelf());
    EXPECT_TRUE(At(UIPanelType::SkinBag, "bg/StarPage/Items/Item11")->GetComponent<engine::Toggle>()->isOn());
    // The walker put it on.
    EXPECT_EQ(s->walker()->LeftSope->material, s->walker()->ShoeMaterial[11]);
}

TEST_F(Wardrobe, RedDotIsOffAtTheLastStepWhateverTheBalance) {
    Boot({0}, 5000, [](nlohmann::json& p) { p["ShoeUnlockLevel"] = 9; });
    EXPECT_FALSE(At(UIPanelType::Main, "btnSkin/imgRedDot")->activeSelf());
    OpenWardrobe();
    EXPECT_FALSE(At(UIPanelType::Main, "btnSkin/imgRedDot")->activeSelf());
    EXPECT_FALSE(
        At(UIPanelType::SkinBag, "bg/ShoePage/btnUnlock")->GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(At(UIPanelType::SkinBag, "bg/ShoePage/btnUnlock/imgMask")->activeSelf());
    // A tap on the covered button charges nothing.
    Tap(At(UIPanelType::SkinBag, "bg/ShoePage/btnUnlock"));
    s->Step(10);
    EXPECT_EQ(gm().Player.Score, 5000);
    Tap(At(UIPanelType::SkinBag, "btnClose"));
    EXPECT_FALSE(IsOpen(UIPanelType::SkinBag));
    EXPECT_TRUE(IsOpen(UIPanelType::Main));
    EXPECT_FALSE(At(UIPanelType::Main, "btnSkin/imgRedDot")->activeSelf());
}

// The bot's twenty levels on a fresh folder: it wins them all and, back on the menu with the red dot lit,
// buys skins; the summary, the save file and the prices agree.
TEST(WardrobeBot, TwentyLevelsBuySkinsAndTheAccountsAgree) {
    engine::test::Headless h(1);
    h.rt().log.muted = true;
    RegisterGame(h.rt());
    testing::internal::CaptureStdout();
    const int status = RunAutoplay(h.rt(), 20);
    const std::string line = testing::internal::GetCapturedStdout();
    ASSERT_EQ(status, 0) << line;
    const auto summary = nlohmann::json::parse(line);
    EXPECT_EQ(summary["levelsWon"], 20);
    EXPECT_EQ(summary["levelsLost"], 0);
    EXPECT_GE(summary["skinsUnlocked"].get<int>(), 2);
    EXPECT_GT(summary["diamondsSpent"].get<int>(), 0);
    const auto saved = nlohmann::json::parse(engine::Files::ReadFile(h.dataDir() / GameManager::kPlayerFile)
                                                 .value_or("{}"))[GameManager::kPlayerKey];
    EXPECT_EQ(saved["Score"], summary["diamondsEarned"].get<int>() - summary["diamondsSpent"].get<int>());

    // The wardrobe is the one place diamonds are spent: each unlock at its step's price, each giving a skin
    // that the save file's bags keep.
    const Autoplay& bot = h.rt().Get<Autoplay>();
    EXPECT_EQ(summary["diamondsSpent"], bot.wardrobeSpent());
    const int owned =
        static_cast<int>(saved["ShoeBag"].size() + saved["FootBag"].size() + saved["LineBag"].size());
    EXPECT_EQ(owned - 3, summary["skinsUnlocked"].get<int>());
    EXPECT_GE(summary["skinsUnlocked"].get<int>(), bot.wardrobeUnlocks());
}

}  // namespace
}  // namespace stompwalk::test
