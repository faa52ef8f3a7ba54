/*
 * Waits in place as a trigger, then turns into a loose physics body at the first shoe contact.
 * Awake caches the rigid body and collider; if either is missing, OnTriggerEnter returns early and
 * the cap stays as built. isFrist makes the launch happen once.
 */
#include "gameplay/items/key_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "gameplay/items/item_controller.h"

namespace stompwalk {

void KeyController::Awake() {
    getAllComponent();
    init();
}

void KeyController::getAllComponent() {
    rigidbody = gameObject->GetComponent<engine::Rigidbody>();
    meshCollider = gameObject->GetComponent<engine::BoxCollider>();
    if (!Ready()) engine::Log::Warning(name() + ": a key cap needs its rigid body and its collider");
}

void KeyController::OnTriggerEnter(engine::Collider* other) {
    if (!ItemController::IsShoe(other) || !isFrist || !Ready()) return;
    rigidbody->SetKinematic(false);
    rigidbody->SetUseGravity(true);
    meshCollider->SetTrigger(false);
    // Drawn one after the other: the order is part of a seeded run.
    engine::Random& random = runtime().random;
    const int a = random.Range(-10, 10);
    const int b = random.Range(-10, 10);
    // The lift is fixed and the drift is random on both ground axes: draws of 3 and -7 give (3,
    // 10, -7).
    rigidbody->SetVelocity(engine::Vector3(static_cast<float>(a), kLift, static_cast<float>(b)));
    isFrist = false;
}

}  // namespace stompwalk
