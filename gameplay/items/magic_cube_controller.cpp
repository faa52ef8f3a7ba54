/*
 * Holds a set of child bodies until a shoe arrives, then frees them and pushes them apart. Awake
 * gathers the bodies, OnTriggerEnter plays the effects and releases them, and isEnd keeps this
 * from happening twice.
 */
#include "gameplay/items/magic_cube_controller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace stompwalk {

void MagicCubeController::Awake() {
    // A repeated Awake would otherwise list each body twice.
    rigidbodies.clear();
    for (int i = 0; i < transform->childCount(); ++i) {
        engine::GameObject* child = transform->GetChild(i)->gameObject;
        if (auto* body = child->GetComponent<engine::Rigidbody>())
            rigidbodies.emplace_back(body);
        else
            engine::Log::Warning(name() + ": child \"" + child->name + "\" has no rigid body");
    }
    FitTrigger(Offset + kReach);
}

void MagicCubeController::OnTriggerEnter(engine::Collider* other) {
    if (!IsShoe(other) || isEnd) return;
    EmojiBurst();
    PlaySound("magic cube");
    Splash();
    Pulse();
    const engine::Vector3 shoe = other->transform->position();
    for (auto& handle : rigidbodies) {
        engine::Rigidbody* body = handle.get();
        if (!body) continue;
        body->SetUseGravity(true);
        body->SetKinematic(false);
        // Each body gets its own blast centre, up to one unit from the shoe, drawn in child order.
        body->AddExplosionForce(kForce, shoe - runtime().random.insideUnitSphere(), kRadius);
    }
    isEnd = true;
}

}  // namespace stompwalk
