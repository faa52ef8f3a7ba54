/*
 * Ties a collider's component life to its entry in the physics world and works out its world box
 * on demand. Enabling adds the entry, while disabling, destroying and the destructor all go
 * through Leave. Setters call Touch, which marks the entry and queues it for a later sync.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/physics.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
    Leave();
}

void Collider::OnEnable() {
    runtime().Get<Physics>().Add(*this);
}
void Collider::OnDisable() {
    Leave();
}
void Collider::OnDestroy() {
    Leave();
}

void Collider::Touch() {
    if (!entry_) return;
    entry_->changed = true;
    // A collider that is part of a body is synced through that body, so the body is queued in its
    // place.
    if (entry_->part()) {
        entry_->body->partChanged = true;
        entry_->world->MarkToSync(*entry_->body);
    } else {
        entry_->world->MarkToSync(*entry_);
    }
}

void Collider::Leave() {
    // Physics::Remove clears entry_, so later calls do nothing.
    if (physics_ && entry_) physics_->Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // A disabled Rigidbody is passed over and the search goes on upward.
    for (const GameObject* o = gameObject; o; o = o->parent())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>(); rb && rb->enabled()) return rb;
    return nullptr;
}

// The same sizes the physics world builds its shapes with, boxed in world axes.
Bounds Collider::bounds() const {
    const Matrix4 m = transform->localToWorldMatrix();
    const ColliderShape s = shape();
    const Vector3 center(m * Vector4(s.center, 1.0f));
    const Vector3 axes[3] = {Vector3(m[0]), Vector3(m[1]), Vector3(m[2])};
    const Vector3 scale(glm::length(axes[0]), glm::length(axes[1]), glm::length(axes[2]));
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // A cube of size 2 turned 45 degrees about z reaches 0.707 + 0.707 = 1.414 along x, so
            // its box is 2.83 wide.
            const Vector3 half = glm::abs(s.size) * 0.5f;
            Vector3 ext(0.0f);
            for (int i = 0; i < 3; ++i)
                ext += glm::abs(axes[i]) * half[i];
            return Bounds(center, ext * 2.0f);
        }
        case ColliderShape::Kind::Sphere: {
            const float r = std::fabs(s.radius) * std::max({scale.x, scale.y, scale.z});
            return Bounds(center, Vector3(2.0f * r));
        }
        case ColliderShape::Kind::Capsule: {
            const int a = std::clamp(s.direction, 0, 2);
            const float r = std::fabs(s.radius) * std::max(scale[(a + 1) % 3], scale[(a + 2) % 3]);
            // Half the straight part between the caps: height 2 and radius 0.5 at scale 1 leave
            // 0.5. A height below the diameter gives 0, a sphere.
            const float half = std::max(std::fabs(s.height) * scale[a] * 0.5f - r, 0.0f);
            // An axis scaled to zero has no direction, and dividing by its length would give NaN.
            const Vector3 dir = scale[a] > 0.0f ? axes[a] / scale[a] : Vector3(0.0f);
            return Bounds(center, (glm::abs(dir) * half + Vector3(r)) * 2.0f);
        }
    }
    return Bounds(center, Vector3(0.0f));
}

}  // namespace engine
