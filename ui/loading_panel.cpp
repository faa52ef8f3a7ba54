/*
 * Drives the first load of a run: OnEnter makes sure the current level has a record and starts a
 * routine that loads its scene, switching to level 1 if that load has failed at once. The routine
 * and Update meet in `operation`, which the routine fills and whose progress Update eases the
 * slider towards. When the bar reads full, Update clears isFirst, announces the Start state and
 * then PlayerInit, and hides the panel. An entry with isFirst already cleared closes the panel
 * without loading.
 */
#include "ui/loading_panel.h"

#include <cmath>

#include "core/content_fault.h"
#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/routine/routines.h"
#include "engine/ui/slider.h"
#include "services/tavrin_interface.h"

namespace stompwalk {

namespace {
constexpr int kFirstLevel = 1;

void FallBackToFirstLevel(const std::string& why) {
    GameManager& gm = GameManager::Instance();
    engine::Log::Error(why + "; loading level " + std::to_string(kFirstLevel) + " instead");
    gm.SetCurLevel(kFirstLevel);
}
}  // namespace

const LevelData* CurrentLevelOrFirst() {
    LevelManager& levels = LevelManager::Instance();
    levels.loadAllLevelData();
    // A CurLevelID without a record becomes the content's; no level at all is a content fault.
    levels.CheckCurrentLevel();
    // Read after the check, which may have replaced the ID.
    return levels.GetLevelDataByID(GameManager::Instance().Player.CurLevelID);
}

std::string FallbackAfterFailedLoad(const std::string& levelName, const std::string& error) {
    const LevelData* first = LevelManager::Instance().GetLevelDataByID(kFirstLevel);
    // With no record for level 1, or with its own scene failing, there is nothing left to try. A
    // second call for level 1's scene ends here too, so the fallback cannot loop.
    if (!first || first->LevelName == levelName) {
        // The load's error names the file and what is wrong with it.
        const std::string file = "Scenes/" + levelName + ".json";
        // A prefix test: "Scenes/A.json: bad value" is cut to "bad value", so the report doesn't
        // name the file twice. Other errors are kept whole.
        const std::string why = error.rfind(file + ": ", 0) == 0 ? error.substr(file.size() + 2) : error;
        ContentFault::Of(engine::Runtime::Current())
            .Report(file, (why.empty() ? "cannot be loaded" : why) + "; nothing to load");
        return "";
    }
    // The message is built before the call resets CurLevelID, so it names the level that failed.
    FallBackToFirstLevel("the scene \"" + levelName + "\" of level " +
                         std::to_string(GameManager::Instance().Player.CurLevelID) + " cannot be loaded");
    return first->LevelName;
}

void LoadingPanel::Awake() {
    getAllComponent();
    init();
}

void LoadingPanel::getAllComponent() {
    sliderLaoding = gameObject->GetComponentAt<engine::Slider>("sliderLoading");
}

void LoadingPanel::init() {
    engine::DontDestroyOnLoad(gameObject);
}

void LoadingPanel::OnEnter() {
    BasePanel::OnEnter();
    if (sliderLaoding) sliderLaoding->SetValue(0.0f);
    const LevelData* level = CurrentLevelOrFirst();
    if (!GameManager::Instance().isFirst) {
        gameObject->SetActive(false);
        return;
    }
    gameObject->SetActive(true);
    if (level) engine::StartRoutine(this, AsyncLoading(level->LevelName));
}

// The name is taken by value because the coroutine may outlive the caller's string.
engine::Routine LoadingPanel::AsyncLoading(std::string levelName) {
    operation = runtime().scenes.LoadSceneAsync(levelName);
    TavrinInterface::TavrinEvent("Stage", "enter", levelName);
    if (operation->failed()) {
        const std::string instead = FallbackAfterFailedLoad(levelName, operation->error);
        if (instead.empty()) co_return;
        operation = runtime().scenes.LoadSceneAsync(instead);
        TavrinInterface::TavrinEvent("Stage", "enter", instead);
        if (operation->failed()) FallbackAfterFailedLoad(instead, operation->error);
    }
    co_await operation;
}

void LoadingPanel::Update() {
    if (!operation || !GameManager::Instance().isFirst || !sliderLaoding) return;
    targetValue = operation->progress >= 0.9f ? 1.0f : operation->progress;
    float value = sliderLaoding->value();
    if (targetValue != value) {
        // Covers a share of the remaining gap: at speed 3 and a 0.02 s frame, 6% of it, so a bar
        // at 0 heading for 1 moves to 0.06.
        value = engine::Lerp(value, targetValue, runtime().time.deltaTime * loadingSpeed);
        // Easing alone keeps leaving a remainder; the snap lets the bar reach its target.
        if (std::fabs(value - targetValue) < 0.01f) value = targetValue;
        sliderLaoding->SetValue(value);
    }
    if (static_cast<int>(sliderLaoding->value() * 100.0f) == 100) {
        // Cleared before the events go out; the guard at the top then stops later frames from
        // starting the level again.
        GameManager::Instance().isFirst = false;
        GameEventManager::Instance().Invoke(EventID::UpdateGameState, GameState::Start);
        GameEventManager::Instance().Invoke(EventID::PlayerInit);
        UIManager::Instance().HidePanel(UIPanelType::Loading);
    }
}

void LoadingPanel::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
    // The scene load goes on without the routine.
    engine::StopAllRoutines(this);
}

}  // namespace stompwalk
