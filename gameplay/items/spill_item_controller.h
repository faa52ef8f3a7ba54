#pragma once
#include "gameplay/items/item_controller.h"

namespace stompwalk {

// An item that spills as it is pressed (the honey jar, the orange): its deformer is pressed down, the spill
// animation on a child runs once the press is deep enough, and a shoe leaving it prints sticky footprints
// on its next two steps. What tells the items apart is their `Spill`.
class SpillItemController : public ItemController {
  public:
    struct Spill {
        // The child whose animator plays the spill.
        const char* animator = "spill";
        // Depth is measured from the fixed height kPressHeight, else from `Offset`.
        bool fromPressHeight = false;
        // The press at which the spill starts (single precision, as tuned).
        float spillFrom = 0.0f;
        // Played once when the spill starts while pressing; none if null.
        const char* spillSound = nullptr;
        // Played at the first touch, before the splash; none if null.
        const char* crushSound = nullptr;
        // Played by the spill animation's event; none if null.
        const char* eventSound = nullptr;
        // Released at this progress.
        double release = 0.7;
    };

    engine::Handle<engine::PointCache> deformer;
    engine::Handle<engine::Animator> animatorSpill;

    explicit SpillItemController(Spill spill);
    // Called by the spill animation.
    void OnSpill();

    void getAllComponent();
    bool Ready() const { return deformer && animatorSpill; }

    void Awake() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerStay(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;

  private:
    float PressBase() const { return spill_.fromPressHeight ? kPressHeight : Offset; }

    Spill spill_;
};

}  // namespace stompwalk
