/*
 * Gathers what code asks of a body between steps into pending sums and flags, and marks its world
 * entry for the next step. Enabling adds the body to Physics; disabling and destruction share one
 * guarded removal.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"

namespace engine {

Rigidbody::~Rigidbody() {
    Leave();
}

void Rigidbody::OnEnable() {
    runtime().Get<Physics>().Add(*this);
}
void Rigidbody::OnDisable() {
    Leave();
}
void Rigidbody::OnDestroy() {
    Leave();
}

void Rigidbody::Leave() {
    // Several teardown calls can reach this for one body, so both pointers are checked first.
    if (physics_ && entry_) physics_->Remove(*this);
}

void Rigidbody::Touch() {
    // With no entry there is nothing to mark; fields such as velocity_ keep their value for
    // BuildBody.
    if (!entry_) return;
    entry_->changed = true;
    entry_->world->MarkToSync(*entry_);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_) return;
    Touch();
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingForce_ += force * mass_;
            break;
        case ForceMode::Impulse:
            // Impulse 10 on mass 2 adds 5; the floor prevents division by zero.
            pendingVelocityChange_ += force / std::max(mass_, 1e-4f);
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::AddExplosionForce(float explosionForce, const Vector3& explosionPosition,
                                  float explosionRadius, ForceMode mode) {
    // The negated comparison also rejects a NaN radius.
    if (isKinematic_ || !(explosionRadius > 0.0f)) return;
    const Vector3 offset = position() - explosionPosition;
    const float d = glm::length(offset);
    if (d > explosionRadius) return;
    // A body right at the centre has no direction of its own; it goes up.
    const Vector3 dir = d > 1e-6f ? offset / d : Vector3(0.0f, 1.0f, 0.0f);
    // Force 100 and radius 10 at distance 4 give 60.
    AddForce(dir * (explosionForce * (1.0f - d / explosionRadius)), mode);
}

Vector3 Rigidbody::position() const {
    return transform->position();
}

bool Rigidbody::IsSleeping() const {
    return physics_ && physics_->IsSleeping(*this);
}

void Rigidbody::WakeUp() {
    wakeRequested_ = true;
    Touch();
    if (physics_) physics_->WakeUp(*this);
}

}  // namespace engine
