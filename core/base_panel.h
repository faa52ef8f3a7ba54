#pragma once
#include "engine/core/component.h"

namespace stompwalk {

// The base of every panel. The base operations do nothing; a panel's OnEnter usually activates its object
// and its OnExit deactivates it, each calling the base first.
class BasePanel : public engine::Component {
  public:
    virtual void OnEnter() {}
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void OnExit() {}
};

}  // namespace stompwalk
