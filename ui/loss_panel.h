#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class GameObject;
}  // namespace engine

namespace stompwalk {

// The loss screen: a retry of the same level, which neither saves nor pays.
class LossPanel : public BasePanel {
  public:
    engine::Handle<engine::Button> btnRetry;

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;

    void btnRetry_OnClick();

  private:
    void getAllComponent();
    void addListener();
    void init();

    bool left_ = true;
};

std::unique_ptr<engine::GameObject> BuildLossPanel(const nlohmann::json& fields);

}  // namespace stompwalk
