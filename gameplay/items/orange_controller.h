#pragma once
#include "gameplay/items/spill_item_controller.h"

namespace stompwalk {

// An orange: juice runs from 0.3 on. Depth is measured from the fixed height 3 while pressing; released at
// 0.8. Every shoe that leaves it prints sticky footprints on its next two steps.
class OrangeController : public SpillItemController {
  public:
    OrangeController()
        : SpillItemController({.animator = "orange_spill",
                               .fromPressHeight = true,
                               .spillFrom = 0.3f,
                               .crushSound = "orange",
                               .release = 0.8}) {}
};

}  // namespace stompwalk
