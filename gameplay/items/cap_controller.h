#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A paper cup. It crumples under the first step deeper than its entry and gives its feedback then, once;
// released at 0.8. Depth is measured from the fixed height 3 while pressing, the entry baseline from
// `Offset`.
class CapController : public ItemController {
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
