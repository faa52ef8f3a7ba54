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

// The new-skin popup after a full free-skin bar: one shoe skin not owned yet, drawn at random, for a
// rewarded video; a decline leaves it unowned. Either way the next level follows.
class NewSkinPanel : public BasePanel {
  public:
    engine::Handle<engine::Button> btnClaim;
    engine::Handle<engine::Button> btnNext;
    engine::Handle<engine::Image> imgIcon;
    // Shoe skin icons by skin ID.
    std::vector<std::string> Icons;
    // Position of the drawn skin in GameManager::NotUnlockSkin, and its ID; -1 when there was none to draw.
    int index = -1;
    int skinId = -1;

    void Awake() override;
    void OnEnter() override;
    void OnExit() override;

    void btnClaim_OnClick();
    void btnNext_OnClick();

  private:
    void getAllComponent();
    void addListener();
    void init();
    // Once per opening: a late second answer finds the popup already left.
    bool TakeLeave();

    int visit_ = 0;
    bool left_ = true;
};

std::unique_ptr<engine::GameObject> BuildNewSkinPanel(const nlohmann::json& fields);

}  // namespace stompwalk
