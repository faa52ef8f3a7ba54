#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "engine/core/handle.h"
#include "gameplay/walker_fall.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace stompwalk {

// The loss screen: a retry of the same level, which neither saves nor pays. It opens at the fall's first
// moment and shows its card once the legs are down the hole.
class LossPanel : public BasePanel {
  public:
    engine::Handle<engine::Button> btnRetry;
    // When the card starts to pop in after the panel opens, and how long it takes.
    static constexpr float kRevealDelay = WalkerFall::kSeconds + 0.1f;
    static constexpr float kPopSeconds = 0.3f;
    // The button follows the card by this much.
    static constexpr float kButtonLag = 0.12f;
    // From the opening to the last of the card's pop.
    static constexpr float kShownAfter = kRevealDelay + kButtonLag + kPopSeconds;

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;

    void btnRetry_OnClick();

  private:
    void getAllComponent();
    void addListener();
    void init();
    void Reveal();

    bool left_ = true;
};

std::unique_ptr<engine::GameObject> BuildLossPanel(const nlohmann::json& fields);

}  // namespace stompwalk
