#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A honey jar. Honey runs out past half way; released at 0.7. Every shoe that leaves it prints sticky
// footprints on its next two steps.
class HoneyController : public ItemController {
  public:
    engine::Handle<engine::PointCache> deformer;
    engine::Handle<engine::Animator> animatorSpill;

    HoneyController();
    // Called by the spill animation.
    void OnSpill();

    void getAllComponent();
    bool Ready() const { return deformer && animatorSpill; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
