#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// An octopus: it springs back, then falls apart at 0.8. Its depth is measured from its Offset.
class OctopusController : public FallApartItem {
  public:
    OctopusController() : FallApartItem("octopus", false) {}
};

}  // namespace stompwalk
