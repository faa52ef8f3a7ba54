/*
 * Swaps the whole pig for its broken child at a shoe's entry and throws the pieces up with an
 * explosion. Awake finds both children, shows the whole one and sizes the trigger; OnTriggerEnter
 * checks both and clears isFirst before calling boom, which therefore uses them unchecked.
 */
#include "gameplay/items/piggybank_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace stompwalk {
namespace {

void Release(engine::GameObject* group, float force, engine::Vector3 centre, float radius) {
    if (!group) return;
    for (engine::Rigidbody* body : group->GetComponentsInChildren<engine::Rigidbody>(false)) {
        // Physics ignores forces on a kinematic body, so each one is freed before the explosion
        // pushes it.
        body->SetKinematic(false);
        body->SetUseGravity(true);
        body->AddExplosionForce(force, centre, radius);
    }
}

}  // namespace

void PiggybankController::Awake() {
    if (engine::Transform* t = transform->Find("piggybank")) goMesh = t->gameObject;
    if (engine::Transform* t = transform->Find("piggybank-mix")) goMix = t->gameObject;
    CheckParts({{"child \"piggybank\"", bool(goMesh)}, {"child \"piggybank-mix\"", bool(goMix)}});
    FitTrigger(Offset + kReach);
    init();
}

void PiggybankController::init() {
    if (goMesh) goMesh->SetActive(true);
    if (goMix) goMix->SetActive(false);
}

void PiggybankController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || !isFirst || !goMesh || !goMix) return;
    isFirst = false;
    boom(other->transform->position());
}

void PiggybankController::boom(engine::Vector3) {
    engine::Log::Info("boom");
    isFirst1 = false;
    goMesh->SetActive(false);
    goMix->SetActive(true);
    // A pig at height 0 puts the centre at -10; with the radius of 20 the blast still reaches up
    // to height 10.
    const engine::Vector3 centre = transform->position() - engine::Vector3(0.0f, kDepth, 0.0f);
    Release(goMix.get(), kShardForce, centre, kRadius);
    if (engine::Transform* golds = transform->Find("Golds"))
        Release(golds->gameObject, kCoinForce, centre, kRadius);
    EmojiBurst();
    PlaySound("piggybank");
    Splash();
    Pulse();
}

}  // namespace stompwalk
