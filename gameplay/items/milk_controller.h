#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A milk carton: squeezed by the crush animation, it pours past half way (the animation calls OnSpill
// and OnEnd) and spreads its puddle after release. Released at 0.8.
class MilkController : public ItemController {
  public:
    engine::Handle<engine::PointCache> deformer;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::Animator> animatorSpill;
    engine::Handle<engine::GameObject> top;

    MilkController();
    void OnSpill();
    void OnEnd();

    void getAllComponent();
    bool Ready() const { return deformer && animator && animatorSpill && top; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
