#pragma once
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "engine/core/handle.h"

namespace engine {
class Animator;
class Button;
class GameObject;
}  // namespace engine

namespace stompwalk {

// A gift box that opens on a button and gives shoe skin 1, then leads to the next level.
class GiftBoxPanel : public BasePanel {
  public:
    static constexpr int kGiftSkin = 1;

    engine::Handle<engine::Button> btnOpen;
    engine::Handle<engine::Button> btnClaim;
    engine::Handle<engine::Animator> animator;

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;

    void btnOpen_OnClick();
    void btnClaim_OnClick();

  private:
    void getAllComponent();
    void addListener();
    void init();
    // The claim; quitting claims too, but loads nothing.
    void Claim(bool quitting);
};

std::unique_ptr<engine::GameObject> BuildGiftBoxPanel(const nlohmann::json& fields);

}  // namespace stompwalk
