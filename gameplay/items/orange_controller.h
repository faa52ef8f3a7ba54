#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// An orange: juice runs from 0.3 on. Depth is measured from the fixed height 3 while pressing; released at
// 0.8. Every shoe that leaves it prints sticky footprints on its next two steps.
class OrangeController : public ItemController {
  public:
    engine::Handle<engine::PointCache> deformer;
    engine::Handle<engine::Animator> animatorSpill;

    OrangeController();
    // Called by the juice animation.
    void OnSpill();

    void getAllComponent();
    bool Ready() const { return deformer && animatorSpill; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
