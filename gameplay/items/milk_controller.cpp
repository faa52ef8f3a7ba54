/*
 * Drives a crush animation and a separate spill animator from the height of the shoe.
 * OnTriggerEnter takes the baseline, OnTriggerStay turns height into progress, and OnTriggerExit
 * passes the reached time to ReleaseAt. isFirst1 separates the pressing phase from the later one,
 * where further progress moves the spill on to state 2. Each handler needs all four parts found by
 * getAllComponent.
 */
#include "gameplay/items/milk_controller.h"

#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

MilkController::MilkController() {
    // The animation reaches these methods by name, so the strings must match its events.
    RegisterMessage("OnSpill", [this] { OnSpill(); });
    RegisterMessage("OnEnd", [this] { OnEnd(); });
}

void MilkController::Awake() {
    getAllComponent();
    FitTrigger(Offset + kReach);
}

void MilkController::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    animator = gameObject->GetComponent<engine::Animator>();
    animatorSpill = gameObject->GetComponentAt<engine::Animator>("spill");
    if (auto* t = transform->Find("milk/top")) top = t->gameObject;
    CheckParts({{"point cache", bool(deformer)},
                {"animator", bool(animator)},
                {"animator on \"spill\"", bool(animatorSpill)},
                {"top \"milk/top\"", bool(top)}});
}

void MilkController::OnSpill() {
    if (!Ready()) return;
    animatorSpill->SetInteger("State", 1);
    // Sound and effects wait for this message; the first shoe contact alone is silent.
    PlaySound("milk");
    EmojiBurst();
    Splash();
    Pulse();
}

void MilkController::OnEnd() {
    if (!Ready()) return;
    top->SetActive(false);
}

void MilkController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    TakeBaseline(ShoeHeight(other));
}

void MilkController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float d = ShoeHeight(other) - Offset;
    float p = Progress(d);
    if (isFirst1) {
        // When this returns false, both animators keep their current state.
        if (!PressDeeper(d, p, deformer->time)) return;
        if (p < 0.5f) {
            animator->SetInteger("State", 0);
            // In this branch the value stays below 2: p = 0.3 gives 1.2.
            animator->SetFloat("Normalized", p * 4.0f);
        } else {
            animator->SetInteger("State", 1);
            animatorSpill->SetInteger("State", 1);
        }
        return;
    }
    if (FollowPastThreshold(p, 0.8, deformer->time)) animatorSpill->SetInteger("State", 2);
}

void MilkController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    animatorSpill->SetInteger("State", 0);
    ReleaseAt(deformer->time, 0.8);
}

}  // namespace stompwalk
