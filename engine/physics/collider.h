#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/physics/bounds.h"

namespace engine {

class Physics;
class Rigidbody;
namespace physics_detail {
struct ColliderEntry;
class World;
}  // namespace physics_detail

// A collider's shape in its own object's axes, before the object's world scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center{0.0f};
    // Box: full size along each axis.
    Vector3 size{1.0f};
    // Sphere and capsule.
    float radius = 0.5f;
    // Capsule: end to end, caps included.
    float height = 2.0f;
    // Capsule axis: 0 x, 1 y, 2 z.
    int direction = 1;

    bool operator==(const ColliderShape&) const = default;
};

// The base of the box, sphere and capsule colliders. A collider takes part in physics while its component is
// enabled and its object active. Solid colliders on an object with a Rigidbody, or below one, are part of
// that body; the others stand still unless code moves their transform, and then they follow it before each
// physics step. Triggers never push anything: they report overlaps through OnTriggerEnter, OnTriggerStay
// and OnTriggerExit; two solid colliders push each other and report nothing. Shape fields may change at any
// time; the change is picked up at the next step (each setter marks the collider, so a step looks only at
// colliders that code changed).
class Collider : public Component {
  public:
    Collider() = default;
    ~Collider() override;

    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on) {
        isTrigger_ = on;
        Touch();
    }
    // Offset of the shape from the object's origin, in its own axes.
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) {
        center_ = c;
        Touch();
    }

    virtual ColliderShape shape() const = 0;
    // The world box around the shape as it stands now (an item reads the height of the shoe it meets).
    Bounds bounds() const;
    // The rigid body this collider moves with: the nearest enabled Rigidbody on its object or above it.
    Rigidbody* attachedRigidbody() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    // Tells the world the shape or the trigger flag changed.
    void Touch();

  private:
    friend class Physics;
    friend class physics_detail::World;
    void Leave();
    bool isTrigger_ = false;
    Vector3 center_{0.0f};
    physics_detail::ColliderEntry* entry_ = nullptr;
    Physics* physics_ = nullptr;
    // Code has moved its transform once: it counts as moving from then on, also after a reactivation.
    bool moved_ = false;
};

}  // namespace engine
