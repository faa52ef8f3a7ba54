#pragma once
#include "engine/core/component.h"

namespace stompwalk {

// A piano's body: it sounds at every shoe that steps on it.
class LineBaseController : public engine::Component {
  public:
    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace stompwalk
