#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A piece of sushi: all its feedback comes at the first shoe entry; it then flattens under the first
// pressing and stays flat. Depth is measured from the fixed height 3 while pressing; released at 0.8.
class SushiController : public ItemController {
  public:
    engine::Handle<engine::PointCache> deformer;

    void getAllComponent();
    bool Ready() const { return bool(deformer); }

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
