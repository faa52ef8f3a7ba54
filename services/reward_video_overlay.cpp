/*
 * Builds the video overlay from a template, counts its time down and tells the bridge how it
 * ended. Open hands over the length, the kind of ending and the bridge, then places the object on
 * the canvas. Running out of time and the close button both go through End, which reports a single
 * result.
 */
#include "services/reward_video_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/templates.h"
#include "engine/core/transform.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "services/mar_receive.h"
#include "services/tavrin_manager.h"

namespace stompwalk {

RewardVideoOverlay* RewardVideoOverlay::Open(MarReceive& bridge, float seconds, bool rewardAtEnd) {
    engine::Runtime& rt = bridge.runtime();
    auto built = rt.templates.Build(kTemplate, nlohmann::json::object());
    RewardVideoOverlay* overlay = built ? built->GetComponent<RewardVideoOverlay>() : nullptr;
    if (!overlay) {
        engine::Log::Error(std::string("the template \"") + kTemplate +
                           "\" is missing: no video can be shown");
        return nullptr;
    }
    // Filled in before Place, so the overlay enters the canvas with its own length and bridge
    // instead of the defaults.
    overlay->seconds = seconds;
    overlay->rewardAtEnd = rewardAtEnd;
    overlay->bridge_ = &bridge;
    engine::Place(std::move(built), PublisherCanvas());
    return overlay;
}

void RewardVideoOverlay::Awake() {
    if (engine::Transform* close = transform->Find("Close"))
        if (auto* button = close->gameObject->GetComponent<engine::Button>()) {
            // The button keeps a handle, not a raw pointer, so a click that outlives the overlay
            // does nothing.
            engine::Handle<RewardVideoOverlay> self(this);
            button->onClick.AddListener([self] {
                if (self) self->Close();
            });
        }
    ShowTime();
}

void RewardVideoOverlay::Update() {
    // The video waits while the bridge's exit dialog asks.
    if (ended_ || (bridge_ && bridge_->exitDialogOpen())) return;
    elapsed_ += runtime().time.unscaledDeltaTime;
    if (elapsed_ >= seconds) {
        End(rewardAtEnd);
        return;
    }
    ShowTime();
}

// Rounds up, so 4.2 seconds left reads "5" and "0" appears only when no time remains. Without a
// "Time" child or its text the countdown still runs, unseen.
void RewardVideoOverlay::ShowTime() {
    engine::Transform* t = transform->Find("Time");
    if (auto* text = t ? t->gameObject->GetComponent<engine::Text>() : nullptr)
        text->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0f, remaining()))));
}

void RewardVideoOverlay::End(bool watched) {
    if (ended_) return;
    // Set before the bridge is called, so a further End or Update on this overlay returns early.
    ended_ = true;
    gameObject->SetActive(false);
    engine::Destroy(gameObject);
    if (MarReceive* bridge = bridge_.get()) bridge->OnVideoEnded(watched);
}

}  // namespace stompwalk
