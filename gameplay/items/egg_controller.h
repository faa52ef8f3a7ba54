#pragma once
#include <vector>

#include "gameplay/items/item_controller.h"

namespace stompwalk {

// An egg: its shell halves deform together; it cracks past half way and breaks open after release.
// Depth is measured from the fixed height 3 while pressing; released at 0.8.
class EggController : public ItemController {
  public:
    // Every point cache of the egg's subtree, written together by setTime.
    std::vector<engine::Handle<engine::PointCache>> deformers;
    engine::Handle<engine::Animator> animator;
    // Last value written by setTime.
    float time = 0.0f;

    EggController();

    void getAllComponent();
    bool Ready() const { return bool(animator); }
    void setTime(float value);
    // Called by the crack animation.
    void OnSpill();

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
};

}  // namespace stompwalk
