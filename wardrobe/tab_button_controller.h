#pragma once
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Toggle;
}

namespace stompwalk {

class TabPanel;

// A wardrobe tab: its toggle shows its page while on and hides it while off.
class TabButtonController : public engine::Component {
  public:
    engine::Handle<engine::Toggle> toggle;
    // The page this tab shows; set by the template.
    engine::Handle<stompwalk::TabPanel> TabPanel;

    void Awake() override;

  private:
    void onValueChanged(bool on);
};

}  // namespace stompwalk
