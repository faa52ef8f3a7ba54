#pragma once
#include "core/base_panel.h"
#include "core/event_info.h"
#include "engine/core/handle.h"

namespace engine {
class Button;
}

namespace stompwalk {

// The wardrobe: its tabs show the shoe, foot, strap and star pages; only its own close button leaves it,
// back to the main menu. The close button is locked while a random unlock runs.
class SkinBagPanel : public BasePanel {
  public:
    engine::Handle<engine::Button> btnClose;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void OnEnter() override;
    void OnPause() override;
    void OnResume() override;
    void OnExit() override;

    void btnClose_OnClick();
    void onUpdateBtnClose(const EventInfo& e);

  private:
    void getAllComponent();
    void addListener();
    void removeListener();
    void init();
};

}  // namespace stompwalk
