/*
 * Turns a shoe's height into a deformation and a spill animation. The first entry fixes the
 * baseline, deeper steps of the first pressing hold the spill at State 1, and the exit decides
 * through isFirst1 whether that pressing is over. Later stays take the threshold branch instead.
 */
#include "gameplay/items/color_controller.h"

#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

void ColorController::Awake() {
    getAllComponent();
    FitTrigger(kTop);
}

void ColorController::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    animatorSpill = gameObject->GetComponentAt<engine::Animator>("spill");
    CheckParts({{"point cache", bool(deformer)}, {"animator on \"spill\"", bool(animatorSpill)}});
}

void ColorController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    EmojiBurst();
    // The baseline is the shoe height itself: this item's progress does not use Offset.
    distance = Lastdistance = ShoeHeight(other);
    // Later entries stop at the guard, so every later pressing is measured against this same
    // baseline.
    isFirst = false;
}

void ColorController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float y = ShoeHeight(other);
    // After an entry at height 5, y = 3.5 gives 1 - 1.5 / 5 = 0.7.
    float p = 1.0f - (y - kFloor) / distance;
    if (isFirst1) {
        // Its depth is the shoe height itself.
        if (!PressDeeper(y, p, deformer->time)) return;
        animatorSpill->SetInteger("State", 1);
        if (!ifPlayStart) {
            PlaySound("color");
            Splash();
            Pulse();
            ifPlayStart = true;
        }
        return;
    }
    if (!FollowPastThreshold(p, 0.7, deformer->time)) return;
    animatorSpill->SetInteger("State", 2);
    PlaySound("color back");
    EmojiBurst();
}

void ColorController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    animatorSpill->SetInteger("State", 0);
    // Single precision here, unlike the double test while pressing.
    if (deformer->time >= 0.7f) {
        // A shoe that leaves at 0.5 keeps the first pressing open; one that leaves at 0.85 ends it
        // and the shape goes back to 0.7.
        isFirst1 = false;
        deformer->time = 0.7f;
    }
}

}  // namespace stompwalk
