/*
 * Asks whether to quit, with the game's time stopped, and hands one answer to the bridge. Open
 * builds the card, Awake freezes time, and a button, the Return key or the bridge leads to Answer;
 * OnDestroy covers removal without an answer.
 */
#include "services/exit_dialog.h"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "services/mar_receive.h"
#include "services/tavrin_manager.h"

namespace stompwalk {

ExitDialog* ExitDialog::Open(MarReceive& bridge) {
    engine::Runtime& rt = bridge.runtime();
    auto built = rt.templates.Build(kTemplate, nlohmann::json::object());
    ExitDialog* dialog = built ? built->GetComponent<ExitDialog>() : nullptr;
    if (!dialog) {
        engine::Log::Error(std::string("the template \"") + kTemplate + "\" is missing: no exit dialog");
        return nullptr;
    }
    dialog->bridge_ = &bridge;
    engine::Place(std::move(built), PublisherCanvas());
    return dialog;
}

void ExitDialog::Awake() {
    // The listeners hold a handle instead of `this`, so a click that arrives after the dialog is
    // gone does nothing.
    engine::Handle<ExitDialog> self(this);
    for (const bool yes : {true, false})
        if (auto* button = gameObject->GetComponentAt<engine::Button>(yes ? "Card/Yes" : "Card/No"))
            button->onClick.AddListener([self, yes] {
                if (self) self->Answer(yes);
            });
    engine::Time& time = runtime().time;
    // Saved before the freeze, so a game running at 0.5 gets 0.5 back and not 1.
    timeScale_ = time.timeScale;
    time.timeScale = 0.0f;
}

void ExitDialog::Update() {
    if (runtime().Get<engine::Input>().GetKeyUp(engine::Key::Return)) Answer(true);
}

void ExitDialog::OnDestroy() {
    // Taken away unanswered (its canvas went): the game goes on. At the run's end nobody is left to tell.
    if (!answered_ && !runtime().shuttingDown()) {
        answered_ = true;
        runtime().time.timeScale = timeScale_;
        if (MarReceive* bridge = bridge_.get()) bridge->OnExitAnswered(false);
    }
}

void ExitDialog::Answer(bool yes) {
    if (answered_) return;
    // Set before Destroy, so OnDestroy does not report a second answer. After a Yes the time scale
    // stays at 0.
    answered_ = true;
    if (!yes) runtime().time.timeScale = timeScale_;
    gameObject->SetActive(false);
    engine::Destroy(gameObject);
    if (MarReceive* bridge = bridge_.get()) bridge->OnExitAnswered(yes);
}

}  // namespace stompwalk
