/*
 * Deforms a point cache under the shoe and steps a spill animator through its states.
 * OnTriggerEnter plays the effects and takes the baseline, OnTriggerStay works from progress, and
 * OnTriggerExit hands over to ReleaseAt and StickShoe. isFirst1 selects between pressing and
 * following past 0.8.
 */
#include "gameplay/items/orange_controller.h"

#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

OrangeController::OrangeController() {
    RegisterMessage("OnSpill", [this] { OnSpill(); });
}

void OrangeController::Awake() {
    getAllComponent();
    // The trigger is fitted from kPressHeight, the same height OnTriggerStay measures depth from;
    // change both together.
    FitTrigger(kPressHeight + kReach);
}

void OrangeController::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    animatorSpill = gameObject->GetComponentAt<engine::Animator>("orange_spill");
    CheckParts({{"point cache", bool(deformer)}, {"animator on \"orange_spill\"", bool(animatorSpill)}});
}

void OrangeController::OnSpill() {
    if (!Ready()) return;
    animatorSpill->SetInteger("State", 1);
}

void OrangeController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    EmojiBurst();
    PlaySound("orange");
    Splash();
    Pulse();
    TakeBaseline(ShoeHeight(other));
}

void OrangeController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float d = ShoeHeight(other) - kPressHeight;
    float p = Progress(d);
    if (isFirst1) {
        if (!PressDeeper(d, p, deformer->time)) return;
        // This tests the deformer's time, not p, so the spill can start here as well as through
        // the OnSpill message.
        if (deformer->time >= 0.3f) animatorSpill->SetInteger("State", 1);
        return;
    }
    if (FollowPastThreshold(p, 0.8, deformer->time)) animatorSpill->SetInteger("State", 2);
}

void OrangeController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    // The spill animator keeps its state when the shoe leaves.
    ReleaseAt(deformer->time, 0.8);
    StickShoe(other, 2);
}

}  // namespace stompwalk
