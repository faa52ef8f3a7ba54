// The level loop played as a player plays it: the autoplay bot walks the levels through the input layer and
// declines every video; the tests tap the result screens' buttons through the same layer.
#include <filesystem>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/audio_manager.h"
#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/application.h"
#include "engine/core/files.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/services/analytics.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/autoplay_bot.h"
#include "game/boot.h"
#include "gameplay/player_controller.h"
#include "gameplay/walker_fall.h"
#include "services/exit_dialog.h"
#include "services/mar_receive.h"
#include "services/sdk.h"
#include "tests/support/headless.h"
#include "ui/level_loop_looks.h"
#include "ui/loss_panel.h"
#include "ui/main_panel.h"
#include "ui/progress_item.h"
#include "ui/progress_panel.h"
#include "ui/win_panel.h"

namespace stompwalk {
namespace {

// The default frame budget for Until: 30 * 120 = 3600 frames, which is 120 seconds at the 30
// frames a second by which the loss test turns seconds into frames. A level that gets stuck fails
// its test instead of hanging it.
constexpr int kLevelFrames = 30 * 120;

// One booted headless game with its player record on disk, driven through injected input. A test
// builds one, checks `booted`, waits for LevelStarted, then plays with the bot or its own taps. It
// reads the outcome twice over: in memory through gm() and Open(), and on disk through
// SavedPlayer() and SavedText().
class LevelLoop {
  public:
    // Boots with the player's record saved with `changes` (CurLevelID, CurUnlockProgress, ...).
    explicit LevelLoop(const nlohmann::json& changes = nlohmann::json::object(), std::uint64_t seed = 1)
        : h(seed) {
        h.rt().log.muted = true;
        // The record starts from the one in the assets, so a test names just the fields it cares
        // about. With no such file the record holds the changes alone.
        auto text = engine::Files::ReadFile(engine::test::Headless::AssetsRoot() / "Data/PlayerData.json");
        nlohmann::json player = nlohmann::json::parse(text.value_or("{}"));
        // Overwrites the named top-level keys and keeps the others: {"CurLevelID": 3, "Score": 50}
        // replaces those two fields and nothing else.
        player.update(changes);
        // Written before Boot, so that the game starts from this record. It sits under kPlayerKey,
        // the same nesting that SavedPlayer unwraps.
        engine::Files::WriteAtomic(h.dataDir() / GameManager::kPlayerFile,
                                   nlohmann::json{{GameManager::kPlayerKey, player}}.dump());
        RegisterGame(h.rt());
        // Kept in a field because gtest's ASSERT macros cannot be used in a constructor; each test
        // asserts it before going on.
        booted = h.rt().Boot();
    }

    GameManager& gm() { return GameManager::Instance(); }
    // Looked up by name on each call, and null while no walker exists, so it can be polled during
    // boot and loading.
    PlayerController* walker() {
        engine::GameObject* obj = engine::GameObject::Find(PlayerController::kName);
        return obj ? obj->GetComponent<PlayerController>() : nullptr;
    }
    // False both for a panel that cannot be found and for one that is hidden, itself or through a
    // parent.
    bool Open(UIPanelType type) {
        BasePanel* panel = UIManager::Instance().FindPanel(type);
        return panel && panel->gameObject->activeInHierarchy();
    }
    // Neither the panel nor the path is checked for null, so call it once the panel is known to
    // exist, usually after waiting for Open.
    engine::GameObject* Child(UIPanelType type, const char* path) {
        return UIManager::Instance().FindPanel(type)->transform->Find(path)->gameObject;
    }
    // The walker must exist and accept input, and both loading panels must be gone. Tests wait on
    // this after boot and after each change of level; the null check comes first because CanInput
    // is read through the pointer.
    bool LevelStarted() {
        return walker() && walker()->CanInput && !Open(UIPanelType::Loading) && !Open(UIPanelType::Loading1);
    }
    // Returns whether `done` came true within the budget, so callers wrap it in ASSERT_TRUE. The
    // predicate is passed by value: one that counts or gathers something must capture its
    // variables by reference.
    template <class Pred>
    bool Until(Pred done, int frames = kLevelFrames) {
        return h.StepUntil(done, frames);
    }
    // A player's tap on the middle of a widget.
    void Tap(engine::GameObject* widget) {
        // Corners 0 and 2 lie on a diagonal, so their midpoint is the centre: (100, 200) and (300,
        // 260) give (200, 230).
        const auto c = widget->GetComponent<engine::RectTransform>()->GetWorldCorners();
        h.input().InjectTap((engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f);
        h.Step(3);
    }
    // The bot walks the level; the test takes over at the result screen.
    Autoplay& Bot(bool leaveResultScreens) {
        // With `leaveResultScreens` true the bot also gets itself off the result screens and on to
        // the next level; with false it stops there. The reference is returned so that a test can
        // read the bot's counters later.
        Autoplay& bot = h.rt().Get<Autoplay>();
        bot.leaveResultScreens = leaveResultScreens;
        return bot;
    }
    // Starts recording every UpdateScore amount. Call it before the win, since earlier events are
    // not in the list. The returned reference is to the member, which keeps growing as the game
    // runs, so one call serves the whole test.
    std::vector<int>& Payouts() {
        GameEventManager::Instance().AddListener(
            EventID::UpdateScore, EventDelegateCallBack(&payouts, "watch", [this](const EventInfo& e) {
                payouts.push_back(e.As<std::int32_t>());
            }));
        return payouts;
    }
    // Sets how the next videos end: with the reward, or closed without it. 0.2 seconds is about 6
    // frames, well inside the 30 or 60 frames that the tests allow for one.
    void Videos(bool watched) {
        MarReceive& bridge = *SDK::Instance()->marReceive;
        bridge.config().videoSeconds = 0.2f;
        bridge.config().videoEnds =
            watched ? PlatformConfig::VideoEnd::Reward : PlatformConfig::VideoEnd::Closed;
    }
    // Reads the file afresh, so it shows what was really saved and not what is in memory. A
    // missing file or key gives a null value.
    nlohmann::json SavedPlayer() {
        auto text = engine::Files::ReadFile(h.dataDir() / GameManager::kPlayerFile);
        return nlohmann::json::parse(text.value_or("{}"))[GameManager::kPlayerKey];
    }
    // The whole file as text, for checking that nothing in it changed; empty if there is no file.
    std::string SavedText() {
        return engine::Files::ReadFile(h.dataDir() / GameManager::kPlayerFile).value_or("");
    }
    MarReceive& Bridge() { return *SDK::Instance()->marReceive; }
    // Null while no dialog is asking, which is how the tests tell that it has been closed.
    ExitDialog* Dialog() { return Bridge().exitDialog(); }
    bool Quitting() { return h.rt().Get<engine::Application>().quitting(); }
    // The back key pressed and let go, as a player does: it acts in the second frame.
    void Back() {
        h.input().InjectKeyPress(engine::Key::Escape);
        h.Step(2);
    }
    void CloseWindow() {
        h.input().InjectCloseRequest();
        h.Step(1);
    }
    // A tap on the dialog's button: its click comes in the second frame, before that frame's game time.
    void Answer(bool yes) {
        // A failed ASSERT returns from Answer only; the calling test runs on, and its own checks
        // on the outcome fail next.
        ASSERT_NE(Dialog(), nullptr);
        const auto c = Dialog()
                           ->transform->Find(yes ? "Card/Yes" : "Card/No")
                           ->gameObject->GetComponent<engine::RectTransform>()
                           ->GetWorldCorners();
        h.input().InjectTap((engine::Vector2(c[0]) + engine::Vector2(c[2])) * 0.5f);
        // Two steps where Tap takes three: one more would let the level run on after a No, and the
        // back key test compares the walker's position straight away.
        h.Step(2);
    }

    engine::test::Headless h;
    bool booted = false;
    std::vector<int> payouts;
};

// Plays level 1 to its win screen, the level's diamonds standing in for a pick-up of 30.
void WinLevelOne(LevelLoop& game) {
    // As in Answer, a failed ASSERT here leaves only this helper, not the test that called it.
    ASSERT_TRUE(game.booted);
    ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
    game.Bot(false);
    ASSERT_TRUE(game.Until([&] { return game.walker()->AutoMove; }));
    // Set after AutoMove comes on and before the win screen opens, so it replaces whatever the bot
    // gathered on the way. The level then pays exactly 30, the figure the callers check.
    game.gm().CurScore = 30;
    ASSERT_TRUE(game.Until([&] { return game.Open(UIPanelType::Win); }));
    game.h.Step(10);
}

TEST(LevelLoopScenario, WinPaysTheLevelOnceAndTheVideoTwiceMore) {
    LevelLoop game;
    // Registered before the level is played, or the win's own payout would be missed.
    auto& payouts = game.Payouts();
    WinLevelOne(game);
    EXPECT_EQ(payouts, (std::vector<int>{30}));
    EXPECT_EQ(game.gm().Player.Score, 30);

    game.Videos(true);
    // The claim pays 2 * 30 = 60 on top of the 30 already paid, so the score ends at 30 + 60 = 90.
    game.Tap(game.Child(UIPanelType::Win, "btnClaim"));
    ASSERT_TRUE(game.Until([&] { return !game.Open(UIPanelType::Win); }, 60));
    EXPECT_EQ(payouts, (std::vector<int>{30, 60}));
    EXPECT_EQ(game.gm().Player.Score, 90);
    EXPECT_EQ(game.SavedPlayer()["Score"], 90);
    EXPECT_EQ(game.SavedPlayer()["CurLevelID"], 2);
    ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
    EXPECT_EQ(game.h.rt().scenes.activeScene()->name, "Level2");
}

// Through the heels, the win, the win card and the loading, the music source never falls silent.
TEST(LevelLoopScenario, MusicCarriesOnFromOneLevelToTheNext) {
    LevelLoop game;
    ASSERT_TRUE(game.booted);
    ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
    game.h.Step(2);
    // The same pointer is polled across the change of level, so this test also needs the music
    // source to outlive the scene it started in.
    engine::AudioSource* music = AudioManager::Am()->MusicPlayer.get();
    ASSERT_TRUE(music->isPlaying());
    game.Bot(true);
    int silent = 0;
    // Until evaluates this as the frames go by, which makes it the sampler as well as the end
    // condition. Both halves of the condition are needed: LevelStarted already holds on level 1,
    // and the level number can change before loading is over.
    ASSERT_TRUE(game.Until([&] {
        if (!music->isPlaying()) ++silent;
        return game.gm().Player.CurLevelID == 2 && game.LevelStarted();
    }));
    EXPECT_EQ(silent, 0);
}

TEST(LevelLoopScenario, FailedVideoLeavesTheWinScreenOpen) {
    LevelLoop game;
    auto& payouts = game.Payouts();
    WinLevelOne(game);
    game.Videos(false);
    game.Tap(game.Child(UIPanelType::Win, "btnClaim"));
    // Far longer than the 6 frames or so of the video, so its closing has been dealt with by the
    // time the panel is checked.
    game.h.Step(30);
    EXPECT_TRUE(game.Open(UIPanelType::Win));
    EXPECT_EQ(payouts, (std::vector<int>{30}));
    // The plain way on still works after the failed video: it advances the level and adds no
    // second payout.
    game.Tap(game.Child(UIPanelType::Win, "btnNext"));
    EXPECT_FALSE(game.Open(UIPanelType::Win));
    EXPECT_EQ(payouts, (std::vector<int>{30}));
    EXPECT_EQ(game.gm().Player.CurLevelID, 2);
}

TEST(LevelLoopScenario, FifthWinOpensTheNewSkinPopupWhoseDeclineAdvancesOneLevel) {
    // Four wins at 20 each make 80; this win brings the bar to 100, which opens the popup and
    // starts the bar again from 0.
    LevelLoop game(nlohmann::json{{"CurLevelID", 4}, {"CurUnlockProgress", 80}});
    ASSERT_TRUE(game.booted);
    ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
    game.Bot(true);
    ASSERT_TRUE(game.Until([&] { return game.Open(UIPanelType::NewSkin); }));
    // The popup holds the advance back: the level is still 4 while it is open, though the emptied
    // bar is already saved. Declining moves on to 5.
    EXPECT_EQ(game.gm().Player.CurLevelID, 4);
    EXPECT_EQ(game.SavedPlayer()["CurUnlockProgress"], 0);
    // A copy, so that the list can be compared after the decline to show that no skin was handed
    // out.
    const std::vector<int> notOwned = game.gm().NotUnlockSkin;
    // The bot declines.
    ASSERT_TRUE(game.Until([&] { return !game.Open(UIPanelType::NewSkin); }, 120));
    EXPECT_EQ(game.gm().Player.CurLevelID, 5);
    EXPECT_EQ(game.SavedPlayer()["CurLevelID"], 5);
    EXPECT_EQ(game.gm().NotUnlockSkin, notOwned);
    ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
    EXPECT_EQ(game.h.rt().scenes.activeScene()->name, "Level5");
}

TEST(LevelLoopScenario, LossAndRetryReloadTheSameLevelWithoutSavingOrPaying) {
    LevelLoop game(nlohmann::json{{"CurLevelID", 3}, {"Score", 50}});
    ASSERT_TRUE(game.booted);
    auto& payouts = game.Payouts();
    ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
    // A player who walks onto the trapdoor of level 3 (z 118 to 130) and stands there.
    PlayerController* walker = game.walker();
    // The predicate is also the player's hand: whenever no input is queued and the walker is
    // slower than 300, it drags 520 to the right again. It stops at z 121, which is 3 past the
    // near edge of the trapdoor.
    ASSERT_TRUE(game.Until([&] {
        if (!game.h.input().hasPendingInput() && walker->curMoveRate < 300.0f)
            game.h.input().InjectDrag({100, 400}, {620, 400}, 4);
        return walker->transform->position().z >= 121.0f;
    }));
    game.h.input().InjectTap({360, 400});
    ASSERT_TRUE(game.Until([&] { return game.Open(UIPanelType::Loss); }, 300));
    // Taken with the loss already open and compared again after the retry, which must leave the
    // file as it is.
    const std::string saved = game.SavedText();
    // The loss opened at the contact, once; its card waits for the legs to drop into the hole.
    const auto* fall = walker->gameObject->GetComponent<WalkerFall>();
    ASSERT_TRUE(fall && fall->falling());
    engine::Transform* card = game.Child(UIPanelType::Loss, "card")->transform;
    engine::Transform* rig = walker->transform->Find("Rig");
    // The fall moves the Rig child, not the walker's own transform, so z is noted here to show
    // that the walker stays where it was.
    const float walkerZ = walker->transform->position().z;
    // The fall is seen and heard on its own: no shade over it, and "failed" waits for the card.
    const auto* shade =
        UIManager::Instance().FindPanel(UIPanelType::Loss)->gameObject->GetComponent<engine::Image>();
    ASSERT_NE(shade, nullptr);
    // Tells only what is sounding at this moment. A short clip can start and end between two
    // distant checks, so the callers ask on every frame and gather the answers with |=.
    auto playing = [&](const std::string& clip) {
        for (const auto& sound : game.h.rt().Get<engine::Audio>().Playing())
            if (sound.clip == clip) return true;
        return false;
    };
    bool fallHeard = false;
    // The expectations come before the return, so they also cover the frame in which the fall
    // completes. `color.w` is the shade's opacity.
    ASSERT_TRUE(game.Until(
        [&] {
            EXPECT_FLOAT_EQ(card->localScale().x, 0.0f) << "the card waits for the fall";
            EXPECT_LT(shade->color.w, 0.05f) << "the shade waits for the fall";
            EXPECT_FALSE(playing("failed")) << "the loss sound waits for the fall's";
            fallHeard |= playing(WalkerFall::kClip);
            return fall->progress() >= 1.0f;
        },
        60));
    EXPECT_TRUE(fallHeard);
    // The legs must have gone at least nine tenths of the way down, which leaves room for the end
    // of the motion.
    EXPECT_LT(rig->position().y, -WalkerFall::kDepth * 0.9f) << "the legs are down the hole";
    EXPECT_FLOAT_EQ(walker->transform->position().z, walkerZ) << "the walker itself stays put";
    bool failedHeard = false;
    // Seconds to frames, cut to a whole number, plus two to spare: a delay of 0.5 would give 15 +
    // 2 = 17 steps. Stepping singly lets the sound be sampled on each frame.
    for (int i = 0; i < static_cast<int>(LossPanel::kShownAfter * 30.0f) + 2; ++i) {
        game.h.Step(1);
        failedHeard |= playing("failed");
    }
    EXPECT_TRUE(failedHeard);
    EXPECT_FLOAT_EQ(card->localScale().x, 1.0f);
    EXPECT_FLOAT_EQ(shade->color.w, looks::kDim.w);
    // Each matching event adds 1, so a loss reported again on later frames of the same fall would
    // show as 2 or more.
    int opened = 0;
    for (const auto& e : engine::Analytics::Instance().events())
        opened += e.sort == "Stage" && e.type == "fail";
    EXPECT_EQ(opened, 1) << "one loss for one fall";
    game.Tap(game.Child(UIPanelType::Loss, "btnRetry"));
    EXPECT_FALSE(game.Open(UIPanelType::Loss));
    ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
    EXPECT_EQ(game.h.rt().scenes.activeScene()->name, "Level3");
    // `walker` and `rig` were fetched before the fall and are still in use here: the retry puts
    // the same objects back to their start, and does not build new ones.
    EXPECT_NEAR(walker->transform->position().z, PlayerController::kStartPosition.z, 0.01f);
    EXPECT_NEAR(rig->localPosition().y, 0.0f, 1e-4f) << "the legs stand up again";
    EXPECT_EQ(game.gm().Player.CurLevelID, 3);
    EXPECT_EQ(game.gm().Player.Score, 50);
    EXPECT_TRUE(payouts.empty());
    EXPECT_EQ(game.SavedText(), saved);
}

TEST(QuitScenario, TheBackKeyInALevelAsksAndNoGoesBackToTheLevelAsItWas) {
    // A No on the dialog and a second press of the back key must do the same thing, so each gets a
    // fresh game and the same checks.
    for (const bool answerWithBackKey : {false, true}) {
        LevelLoop game(nlohmann::json{{"CurLevelID", 2}});
        ASSERT_TRUE(game.booted);
        ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
        PlayerController* walker = game.walker();
        // The walker has to be moving before the dialog opens; with one that stands still, the
        // unchanged position would prove nothing.
        game.h.input().InjectDrag({100, 400}, {620, 400}, 6);
        game.h.Step(8);
        ASSERT_GT(walker->curMoveRate, 0.0f);
        game.Back();
        ASSERT_NE(game.Dialog(), nullptr) << "the back key asks before leaving";
        // Read after the dialog is up, then compared exactly: 60 frames, about 2 seconds, must not
        // move the walker at all.
        const engine::Vector3 at = walker->transform->position();
        const float rate = walker->curMoveRate;
        game.h.Step(60);
        EXPECT_EQ(walker->transform->position(), at) << "the level stands still while the dialog asks";
        if (answerWithBackKey)
            game.Back();
        else
            game.Answer(false);
        EXPECT_EQ(game.Dialog(), nullptr);
        EXPECT_FALSE(game.Quitting());
        EXPECT_EQ(walker->transform->position(), at);
        EXPECT_EQ(walker->curMoveRate, rate);
        // The dialog must give time back at full speed, or the level would stay frozen after a No.
        EXPECT_EQ(game.h.rt().time.timeScale, 1.0f);
        EXPECT_EQ(game.h.rt().scenes.activeScene()->name, "Level2");
        // The level goes on from there.
        game.h.Step(10);
        EXPECT_GT(walker->transform->position().z, at.z);
    }
}

TEST(QuitScenario, YesSavesAndEndsTheRun) {
    LevelLoop game(nlohmann::json{{"CurLevelID", 3}, {"Score", 40}});
    ASSERT_TRUE(game.booted);
    ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
    // Whatever is on disk goes: the quit writes the record again.
    std::filesystem::remove(game.h.dataDir() / GameManager::kPlayerFile);
    game.Back();
    game.Answer(true);
    EXPECT_TRUE(game.Quitting());
    // The file was deleted above, so these values can only come from a save made after that.
    EXPECT_EQ(game.SavedPlayer()["CurLevelID"], 3);
    EXPECT_EQ(game.SavedPlayer()["Score"], 40);
}

// Closing the window on the win screen is its plain leave: paid, progress kept, on to the next level.
TEST(QuitScenario, ClosingTheWindowOnTheWinScreenKeepsTheWin) {
    // The unlock bar before the win, and what the file must hold once the game has quit.
    struct Case {
        float progress;
        float savedProgress;
    };
    // One win adds 20: from 0 the bar is saved as 20, while 80 + 20 = 100 fills it and is saved as
    // 0.
    for (const Case c : {Case{0.0f, 20.0f}, Case{80.0f, 0.0f}}) {
        LevelLoop game(nlohmann::json{{"CurUnlockProgress", c.progress}});
        WinLevelOne(game);
        game.CloseWindow();
        ASSERT_NE(game.Dialog(), nullptr);
        // A second press of the close button leaves the dialog asking.
        game.CloseWindow();
        ASSERT_NE(game.Dialog(), nullptr);
        game.Answer(true);
        ASSERT_TRUE(game.Quitting());
        const nlohmann::json saved = game.SavedPlayer();
        EXPECT_EQ(saved["CurLevelID"], 2) << "progress " << c.progress;
        // The level's own 30 and no more: leaving this way does not bring the video's extra
        // payout.
        EXPECT_EQ(saved["Score"], 30);
        EXPECT_EQ(saved["CurUnlockProgress"], c.savedProgress);
        EXPECT_FALSE(game.Open(UIPanelType::Win));
        // Matters for the case that starts at 80, where the full bar would otherwise bring up the
        // popup.
        EXPECT_FALSE(game.Open(UIPanelType::NewSkin));
        EXPECT_FALSE(game.Open(UIPanelType::Loading1)) << "a quitting game loads nothing";
    }
}

TEST(QuitScenario, QuittingOnTheNewSkinPopupDeclinesIt) {
    LevelLoop game(nlohmann::json{{"CurLevelID", 4}, {"CurUnlockProgress", 80}});
    ASSERT_TRUE(game.booted);
    ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
    // The bot stops at the win screen, so that the test itself taps on to the popup and can quit
    // while it is open.
    game.Bot(false);
    ASSERT_TRUE(game.Until([&] { return game.Open(UIPanelType::Win); }));
    game.h.Step(10);
    game.Tap(game.Child(UIPanelType::Win, "btnNext"));
    ASSERT_TRUE(game.Until([&] { return game.Open(UIPanelType::NewSkin); }, 60));
    const std::vector<int> notOwned = game.gm().NotUnlockSkin;
    game.Back();
    game.Answer(true);
    ASSERT_TRUE(game.Quitting());
    // Quitting here still counts as moving on from level 4, the same result as declining the popup
    // and playing on.
    EXPECT_EQ(game.SavedPlayer()["CurLevelID"], 5);
    EXPECT_EQ(game.gm().NotUnlockSkin, notOwned);
}

TEST(LevelLoopScenario, MenuAndHudShowWhereTheLevelStands) {
    using S = ProgressSate;
    struct Case {
        int level;
        std::string title;
        std::vector<S> markers;
    };
    // The five markers stand for a block of five levels, and the current one is at (level - 1) %
    // 5: level 7 gives 1, the second marker, and levels 5 and 20 give 4, the last. Those two also
    // show the bonus title in place of a number.
    const std::vector<Case> cases = {
        {5, "奖金关卡", {S::Completed, S::Completed, S::Completed, S::Completed, S::Cur}},
        {7, "第 7 关", {S::Completed, S::Cur, S::Uncompleted, S::Uncompleted, S::Uncompleted}},
        {20, "奖金关卡", {S::Completed, S::Completed, S::Completed, S::Completed, S::Cur}},
    };
    for (const Case& c : cases) {
        LevelLoop game(nlohmann::json{{"CurLevelID", c.level}});
        ASSERT_TRUE(game.booted);
        ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
        ASSERT_TRUE(game.Open(UIPanelType::Main));
        // The cast is unchecked; it relies on the Open check just before for a panel that is
        // there, and on the Main type belonging to MainPanel.
        auto* menu = static_cast<MainPanel*>(UIManager::Instance().FindPanel(UIPanelType::Main));
        std::vector<S> markers;
        for (const auto& item : menu->progressItemArray)
            markers.push_back(item->state());
        // Comparing whole vectors checks the number of markers as well as their states.
        EXPECT_EQ(markers, c.markers) << "level " << c.level;
        // The first touch swaps the menu for the HUD.
        game.h.input().InjectTap({360, 400});
        game.h.Step(3);
        EXPECT_FALSE(game.Open(UIPanelType::Main));
        ASSERT_TRUE(game.Open(UIPanelType::Progress));
        auto* hud = static_cast<ProgressPanel*>(UIManager::Instance().FindPanel(UIPanelType::Progress));
        EXPECT_EQ(hud->txtLevelName->text, c.title) << "level " << c.level;
    }
}

TEST(LevelLoopScenario, TheBotOpensChestsWhileKeysLastWatchesOneVideoAndCloses) {
    LevelLoop game(nlohmann::json{{"CurKeyCount", 3}});
    ASSERT_TRUE(game.booted);
    ASSERT_TRUE(game.Until([&] { return game.LevelStarted(); }));
    // The one video has to end with its reward, or the bot would stop at the three chests its
    // first keys pay for.
    game.Videos(true);
    Autoplay& bot = game.Bot(true);
    ASSERT_TRUE(game.Until([&] { return game.Open(UIPanelType::Lottery); }));
    EXPECT_FALSE(game.gm().IsShowLottery);
    ASSERT_TRUE(game.Until([&] { return game.Open(UIPanelType::Win); }));
    EXPECT_EQ(bot.lotteriesOpened(), 1);
    // Three keys, then three more from the one video of the visit.
    EXPECT_EQ(bot.chestsOpened(), 6);
    EXPECT_EQ(game.gm().Player.CurKeyCount, 0);
    // The keys came from the record and the video, so none may be counted as picked up on the
    // track.
    EXPECT_EQ(bot.keysCollected(), 0);
    game.h.Step(10);
    EXPECT_EQ(bot.diamondsEarned(), game.gm().Player.Score);
    // The total must exceed the first payout alone, so at least one more payout has to follow it.
    // at() throws if nothing was paid at all.
    EXPECT_GT(bot.diamondsEarned(), bot.payouts().at(0));
}

TEST(LevelLoopScenario, BotWinsSixLevelsAlongTheChainAndTheSameSeedPlaysTheSameRun) {
    std::string lines[2];
    for (std::string& line : lines) {
        // Built inside the loop, so the second run starts from a new game with the same seed and
        // inherits nothing from the first.
        engine::test::Headless h(1);
        h.rt().log.muted = true;
        RegisterGame(h.rt());
        // All that RunAutoplay prints is parsed as one JSON document, so any other output to
        // stdout during the run would break the parse. The capture ends before the first ASSERT,
        // which lets a failure message reach the console.
        testing::internal::CaptureStdout();
        const int status = RunAutoplay(h.rt(), 6);
        line = testing::internal::GetCapturedStdout();
        ASSERT_EQ(status, 0) << line;
        const auto summary = nlohmann::json::parse(line);
        EXPECT_GE(summary["levelsWon"].get<int>(), 6);
        // Wins 1 to 4 lead on to level 5; the fifth fills the free-skin bar and the popup's decline leads to
        // level 6; the sixth to 7.
        EXPECT_EQ(summary["CurLevelID"], 7);
        const auto text = engine::Files::ReadFile(h.dataDir() / GameManager::kPlayerFile);
        const auto saved = nlohmann::json::parse(text.value_or("{}"))[GameManager::kPlayerKey];
        EXPECT_EQ(saved["CurLevelID"], 7);
        int paid = 0;
        for (int p : h.rt().Get<Autoplay>().payouts())
            paid += p;
        // The levels' diamonds are the whole income here; what the wardrobe took is the rest.
        const int spent = summary["diamondsSpent"];
        // With 100 paid out and 30 spent, the score must be 70, both in the file and in the
        // summary.
        EXPECT_EQ(saved["Score"], paid - spent);
        EXPECT_EQ(summary["Score"], paid - spent);
        EXPECT_GT(paid, 0);
        EXPECT_EQ(summary["diamondsEarned"], paid);
    }
    // Compared as text, so the summary must hold nothing that differs between equal runs, such as
    // clock times or temporary paths.
    EXPECT_EQ(lines[0], lines[1]);
}

}  // namespace
}  // namespace stompwalk
