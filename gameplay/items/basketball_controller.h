#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A basketball: it squashes under the shoe and springs back when the shoe leaves, until it is pressed to
// 0.9; then it bursts and keeps that shape whatever the shoes do.
class BasketballController : public ItemController {
  public:
    engine::Handle<engine::PointCache> deformer;

    void getAllComponent();
    bool Ready() const { return bool(deformer); }
    void boom();

    void Awake() override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
