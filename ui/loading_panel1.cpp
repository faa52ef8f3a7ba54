/*
 * Covers the screen while one level's scene gives way to the next. OnEnter fades the cover in over
 * half a second, then announces PlayerInit and starts the load routine; the routine stores its
 * load in `operation`, and Update waits for that to be done, announces the start, fades out and
 * hides the panel. Without a cover image the same steps run with no fades.
 */
#include "ui/loading_panel1.h"

#include "core/game_event_manager.h"
#include "core/game_manager.h"
#include "core/level_manager.h"
#include "core/ui_manager.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/routine/routines.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "services/tavrin_interface.h"
#include "ui/loading_panel.h"

namespace stompwalk {

void LoadingPanel1::Awake() {
    getAllComponent();
    init();
}

void LoadingPanel1::getAllComponent() {
    ImageBg = gameObject->GetComponentAt<engine::Image>("bg");
}

void LoadingPanel1::init() {
    engine::DontDestroyOnLoad(gameObject);
}

void LoadingPanel1::OnEnter() {
    BasePanel::OnEnter();
    const LevelData* level = CurrentLevelOrFirst();
    const std::string levelName = level ? level->LevelName : "";
    gameObject->SetActive(true);
    // The name is captured by value because the callback runs after OnEnter has returned. With no
    // level, PlayerInit is still announced but no load starts.
    auto fadedIn = [this, levelName] {
        GameEventManager::Instance().Invoke(EventID::PlayerInit);
        if (!levelName.empty()) engine::StartRoutine(this, AsyncLoading(levelName));
    };
    if (!ImageBg) {
        fadedIn();
        return;
    }
    engine::tween::Fade(ImageBg.get(), 1.0f, 0.5f).OnComplete(fadedIn);
}

engine::Routine LoadingPanel1::AsyncLoading(std::string levelName) {
    // Lets the frame that announced PlayerInit finish before the scene load begins.
    co_await engine::WaitForEndOfFrame{};
    auto op = runtime().scenes.LoadSceneAsync(levelName);
    TavrinInterface::TavrinEvent("Stage", "enter", levelName);
    if (op->failed()) {
        const std::string instead = FallbackAfterFailedLoad(levelName, op->error);
        if (instead.empty()) co_return;
        op = runtime().scenes.LoadSceneAsync(instead);
        TavrinInterface::TavrinEvent("Stage", "enter", instead);
        if (op->failed()) FallbackAfterFailedLoad(instead, op->error);
    }
    // Stored only after the fallback has been chosen, so Update does not take a failed first load
    // for the one to wait on.
    operation = op;
    co_await op;
}

void LoadingPanel1::Update() {
    if (!operation || !operation->isDone) return;
    // Dropped before the announcement, so the following frames return early and the start is
    // announced once per load.
    operation.reset();
    GameEventManager::Instance().Invoke(EventID::UpdateGameState, GameState::Start);
    auto hide = [] { UIManager::Instance().HidePanel(UIPanelType::Loading1); };
    if (!ImageBg) {
        hide();
        return;
    }
    engine::tween::Fade(ImageBg.get(), 0.0f, 0.5f).OnComplete(hide);
}

void LoadingPanel1::OnExit() {
    BasePanel::OnExit();
    gameObject->SetActive(false);
    engine::StopAllRoutines(this);
}

}  // namespace stompwalk
