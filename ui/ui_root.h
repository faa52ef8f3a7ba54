#pragma once
#include "engine/core/component.h"

namespace stompwalk {

// Sits on the canvas "UICanvas": keeps it across scene loads and opens or closes the frame-rate panel.
class UIRoot : public engine::Component {
  public:
    bool IsShowFPS = false;
    void Awake() override;
};

}  // namespace stompwalk
