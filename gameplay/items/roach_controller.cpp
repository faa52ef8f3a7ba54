/*
 * Flattens the body and grows the blood splash at a shoe's entry, with no first-touch flag, so a
 * later entry runs the same steps to the same end pose. Both children must be found; the animator
 * is optional.
 */
#include "gameplay/items/roach_controller.h"

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_kinds.h"

namespace stompwalk {

void RoachController::Awake() {
    if (engine::Transform* t = transform->Find("蟑螂2")) goBody = t->gameObject;
    if (engine::Transform* t = transform->Find("green-blood")) goBlood = t->gameObject;
    animator = gameObject->GetComponent<engine::Animator>();
    CheckParts({{"child \"蟑螂2\"", bool(goBody)}, {"child \"green-blood\"", bool(goBlood)}});
    FitTrigger(Offset + kReach);
}

void RoachController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !goBody || !goBlood) return;
    goBody->transform->SetLocalPosition({0.0f, 0.1f, 0.0f});
    goBody->transform->SetLocalScale({0.12f, 0.001f, 0.12f});
    engine::tween::Scale(goBlood->transform, kSplashScale, kSplashSeconds);
    // A running animator could pose the flattened body again, so it is switched off.
    if (animator) animator->SetEnabled(false);
    EmojiBurst();
    PlaySound("roach");
    Splash();
    Pulse();
}

}  // namespace stompwalk
