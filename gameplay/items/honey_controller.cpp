/*
 * Deforms a honey jar under a shoe, drives its spill animation and marks the shoe on leaving.
 * Entry gives the feedback and the baseline, stays move the spill to State 1 and later to State 2,
 * and the OnSpill message adds a sound from the animation's side.
 */
#include "gameplay/items/honey_controller.h"

#include "engine/anim/animator.h"
#include "engine/anim/point_cache.h"
#include "engine/core/game_object.h"

namespace stompwalk {

HoneyController::HoneyController() {
    RegisterMessage("OnSpill", [this] { OnSpill(); });
}

void HoneyController::Awake() {
    getAllComponent();
    FitTrigger(Offset + kReach);
}

void HoneyController::getAllComponent() {
    deformer = gameObject->GetComponent<engine::PointCache>();
    animatorSpill = gameObject->GetComponentAt<engine::Animator>("spill");
    CheckParts({{"point cache", bool(deformer)}, {"animator on \"spill\"", bool(animatorSpill)}});
}

void HoneyController::OnSpill() {
    if (!Ready()) return;
    animatorSpill->SetInteger("State", 1);
    PlaySound("milk");
}

void HoneyController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !Ready()) return;
    EmojiBurst();
    Splash();
    Pulse();
    TakeBaseline(ShoeHeight(other));
}

void HoneyController::OnTriggerStay(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    float d = ShoeHeight(other) - Offset;
    float p = Progress(d);
    if (isFirst1) {
        if (!PressDeeper(d, p, deformer->time)) return;
        if (deformer->time < 0.5f) return;
        // Only the sound is limited to once. If the time reaches 0.6 it plays, and a deeper step
        // to 0.65 just sets State 1 again.
        if (!isVibrated) {
            isVibrated = true;
            PlaySound("honey");
        }
        animatorSpill->SetInteger("State", 1);
        return;
    }
    if (FollowPastThreshold(p, 0.7, deformer->time)) animatorSpill->SetInteger("State", 2);
}

void HoneyController::OnTriggerExit(engine::Collider* other) {
    if (!IsShoe(other) || !Ready()) return;
    ReleaseAt(deformer->time, 0.7);
    // Not tied to the release threshold: even a light touch that leaves the jar unreleased makes
    // the shoe sticky.
    StickShoe(other, 2);
}

}  // namespace stompwalk
