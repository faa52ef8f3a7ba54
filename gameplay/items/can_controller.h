#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A cola can. Every shoe entry before it spills repeats its feedback and takes a fresh baseline; pressed
// past 0.4 it spills, and the first entry after that switches both animations to their end and is the last
// that reacts. It is never released.
class CanController : public ItemController {
  public:
    engine::Handle<engine::PointCache> deformer;
    engine::Handle<engine::Animator> animatorSpill;
    engine::Handle<engine::Animator> animatorCola;

    void getAllComponent();
    bool Ready() const { return deformer && animatorSpill && animatorCola; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
};

}  // namespace stompwalk
