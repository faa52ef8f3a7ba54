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
// What code sets (isKinematic off, useGravity on, a new velocity) takes effect at the next step; velocity()
// and angularVelocity() read back the simulated values after each step. Each setter marks the body, so a
// step looks only at bodies that code changed.
class Rigidbody : public Component {
  public:
    Rigidbody() = default;
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass) { Set(mass_, mass); }
    // Fraction of the velocity lost per second (0: none).
    float drag() const { return drag_; }
    void SetDrag(float drag) { Set(drag_, drag); }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag) { Set(angularDrag_, drag); }
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on) { Set(useGravity_, on); }
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool on) { Set(isKinematic_, on); }
    // RigidbodyConstraints bits.
    unsigned constraints() const { return constraints_; }
    void SetConstraints(unsigned bits) { Set(constraints_, bits); }
    // World units per second, and radians per second about each world axis.
    const Vector3& velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v) { Set(velocity_, v); }
    const Vector3& angularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const Vector3& v) { Set(angularVelocity_, v); }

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
    template <class T>
    void Set(T& field, const T& value) {
        field = value;
        Touch();
    }
    // Tells the world this body has something new for the next step.
    void Touch();
    void Leave();
    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    unsigned constraints_ = RigidbodyConstraints::None;
    Vector3 velocity_{0.0f};
    Vector3 angularVelocity_{0.0f};
    // Waiting for the next step: a force over the step, and a velocity change at its start.
    Vector3 pendingForce_{0.0f};
    Vector3 pendingVelocityChange_{0.0f};
    bool wakeRequested_ = false;
    physics_detail::BodyEntry* entry_ = nullptr;
    Physics* physics_ = nullptr;
};

}  // namespace engine
