#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/base_panel.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace stompwalk {

// The new-item popup: the current level's prize picture and a claim button that leads to the next level.
class NewItemPanel : public BasePanel {
  public:
    engine::Handle<engine::Button> btnClaim;
    engine::Handle<engine::Image> imgItem;
    // Prize pictures by LevelData::IconID.
    std::vector<std::string> Sprites;

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;

    void btnClaim_OnClick();

  private:
    void getAllComponent();
    void addListener();
    void init();
};

std::unique_ptr<engine::GameObject> BuildNewItemPanel(const nlohmann::json& fields);

}  // namespace stompwalk
