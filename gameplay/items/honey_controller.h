#pragma once
#include "gameplay/items/spill_item_controller.h"

namespace stompwalk {

// A honey jar. Honey runs out past half way; released at 0.7. Every shoe that leaves it prints sticky
// footprints on its next two steps.
class HoneyController : public SpillItemController {
  public:
    HoneyController()
        : SpillItemController({.animator = "spill",
                               .spillFrom = 0.5f,
                               .spillSound = "honey",
                               .eventSound = "milk",
                               .release = 0.7}) {}
};

}  // namespace stompwalk
