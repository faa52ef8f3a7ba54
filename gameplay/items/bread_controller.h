#pragma once
#include <vector>

#include "gameplay/items/item_controller.h"

namespace stompwalk {

// A loaf of bread: its crust and crumb deform together and stay flat. It crunches once half way through
// the first pressing; released at 0.8.
class BreadController : public ItemController {
  public:
    // Every point cache of the loaf's subtree, written together by setTime.
    std::vector<engine::Handle<engine::PointCache>> deformers;
    // Last value written by setTime.
    float time = 0.0f;

    void getAllComponent();
    bool Ready() const { return !deformers.empty(); }
    void setTime(float value);

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
