#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A hot dog: the bun bends under the shoe, then bursts past 0.8 and drops its top. Depth is measured from
// the fixed height 3 while pressing. After release it ignores every contact.
class HotDogController : public ItemController {
  public:
    engine::Handle<engine::PointCache> deformer;
    engine::Handle<engine::Animator> animator;
    engine::Handle<engine::GameObject> top;

    HotDogController();
    // The burst's feedback, given by the item itself.
    void OnSpill();
    // Called by the burst animation: the top comes off.
    void OnEnd();

    void getAllComponent();
    bool Ready() const { return deformer && animator && top; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
