#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A pot of paint. Its progress runs from the shoe's entry height down to the fixed height 2, whatever its
// `Offset`: p = 1 − (y − 2) / entry height. Released at 0.7.
class ColorController : public ItemController {
  public:
    engine::Handle<engine::PointCache> deformer;
    engine::Handle<engine::Animator> animatorSpill;
    // The first-pressing sound and pulse have been given.
    bool ifPlayStart = false;

    // Where the progress reaches 1.
    static constexpr float kFloor = 2.0f;
    // The top of its trigger: a shoe entering there starts at p = 0.4.
    static constexpr float kTop = 5.0f;

    void getAllComponent();
    bool Ready() const { return deformer && animatorSpill; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
