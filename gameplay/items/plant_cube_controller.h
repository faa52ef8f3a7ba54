#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A plant cube with no deformer: the shoe positions its crush animation, and past 0.8 it gives its
// feedback once. Depth is measured from the fixed height 3; it is never released.
class PlantCubeController : public ItemController {
  public:
    engine::Handle<engine::Animator> animator;

    PlantCubeController();
    void OnSpill();
    // Called at the end of the crush animation; nothing is left to do then.
    void OnEnd();

    void getAllComponent();
    bool Ready() const { return bool(animator); }

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
};

}  // namespace stompwalk
