#pragma once
#include "engine/core/component.h"

namespace stompwalk {

// A computer keyboard's body: it clatters once, at the first shoe that steps on it.
class KeyboardController : public engine::Component {
  public:
    bool isFirst = true;

    void OnTriggerEnter(engine::Collider* other) override;
};

}  // namespace stompwalk
