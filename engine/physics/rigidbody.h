#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Physics;
namespace physics_detail {
struct BodyEntry;
class World;
}  // namespace physics_detail

// How AddForce reads its vector: a force or an acceleration acts over the next physics step; an impulse or a
// velocity change acts at once.
enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Bits of Rigidbody::constraints.
struct RigidbodyConstraints {
    enum : unsigned {
        None = 0,
        FreezePositionX = 2,
        FreezePositionY = 4,
        FreezePositionZ = 8,
        FreezeRotationX = 16,
        FreezeRotationY = 32,
        FreezeRotationZ = 64,
        FreezePosition = 14,
        FreezeRotation = 112,
        FreezeAll = 126,
    };
};

// A body simulated by the physics world, made of the solid colliders on its object and below it (down to the
// next Rigidbody). A dynamic body falls and collides, and the world writes its pose to the transform after
// every step. A kinematic body follows its transform, which code moves, and pushes dynamic bodies aside.
// The fields are read before each physics step, so setting them (isKinematic off, useGravity on, a new
// velocity) takes effect at the next step; velocity and angularVelocity read back the simulated values
// after each step.
class Rigidbody : public Component {
  public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass = 1.0f;
    // Fraction of the velocity lost per second (0: none).
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    // RigidbodyConstraints bits.
    unsigned constraints = RigidbodyConstraints::None;
    // World units per second, and radians per second about each world axis.
    Vector3 velocity{0.0f};
    Vector3 angularVelocity{0.0f};

    // AddForce and AddExplosionForce do nothing to a kinematic body.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // An explosion at `explosionPosition`: a body farther than `explosionRadius` gets nothing, a nearer one
    // `explosionForce` × (1 − distance / radius) along the line from the centre to the body.
    void AddExplosionForce(float explosionForce, const Vector3& explosionPosition, float explosionRadius,
                           ForceMode mode = ForceMode::Force);
    // The world position of the body (its object's position).
    Vector3 position() const;
    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class Physics;
    friend class physics_detail::World;
    void Leave();
    // Waiting for the next step: a force over the step, and a velocity change at its start.
    Vector3 pendingForce_{0.0f};
    Vector3 pendingVelocityChange_{0.0f};
    bool wakeRequested_ = false;
    physics_detail::BodyEntry* entry_ = nullptr;
    Physics* physics_ = nullptr;
};

}  // namespace engine
