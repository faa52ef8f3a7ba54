#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A rubber duck: it springs back, then falls apart at 0.8. Its depth is measured from the fixed height 3
// whatever its Offset.
class DuckYellowController : public FallApartItem {
  public:
    DuckYellowController() : FallApartItem("Duck_Yellow", true) {}
};

}  // namespace stompwalk
