#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "core/event_info.h"
#include "engine/core/component.h"

namespace engine {
class GameObject;
}

namespace stompwalk {

// The key bar of a level: a column of key slots at the right edge that slides in when a key is picked up,
// lights one more key, and slides out again. A full bar makes the lottery due at the next win.
class KeyPanelController : public engine::Component {
  public:
    // Anchored X of the bar out of sight and in view.
    static constexpr float kHiddenX = 88.0f;
    static constexpr float kShownX = 0.0f;
    static constexpr float kSlideInSeconds = 1.0f;
    static constexpr float kHideDelay = 1.5f;
    static constexpr float kSlideOutSeconds = 0.5f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void updateItems();
    void onAddKayItem(const EventInfo& e);
    void hide();

    // A slide-in is under way whose end has not yet settled the count.
    bool settlePending() const { return pending_ > 0; }

  private:
    // The end of a slide-in: the count is clamped to the bar, a full bar makes the lottery due, and the
    // keys are saved.
    void Settle();

    void Show(bool on);

    int pending_ = 0;
};

// The level's key bar on a canvas of its own: "KeyCanvas" / "KeyPanel" / "Key0".."Key2".
std::unique_ptr<engine::GameObject> BuildKeyCanvas(const nlohmann::json& fields);

}  // namespace stompwalk
