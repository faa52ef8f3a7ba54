#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/runtime.h"
#include "engine/physics/bounds.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;
namespace physics_detail {
class World;
struct TriggerEvent;
}  // namespace physics_detail

struct RaycastHit {
    Vector3 point{0.0f};
    // Unit length, facing the ray.
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
    Collider* collider = nullptr;
    // The collider's rigid body, if it has one.
    Rigidbody* rigidbody = nullptr;
    Transform* transform = nullptr;
};

// How fractured pieces should look, asked of the renderer (see fractureLook).
struct FractureLook {
    std::string materialName;
    Vector4 color{1.0f};
    // The object's visible box, when the renderer knows it better than the colliders do.
    std::optional<Bounds> bounds;
};

// The physics world of a runtime (runtime.Get<Physics>()). It steps once per fixed step of the frame, after
// every FixedUpdate of that step: colliders and kinematic bodies moved by code are put where their
// transforms are, the world steps by fixedDeltaTime, dynamic bodies write their poses back, and then the
// trigger callbacks run, outside the step, so that they may change anything.
//
// Trigger pairs (two colliders, at least one a trigger, not parts of the same body) report Enter on the
// first step their shapes overlap, Stay on every later step while they do and Exit on the first step they no
// longer do. Each callback goes to the enabled components of the collider's object and, when the collider
// belongs to a rigid body on another object, to that object's too. A collider that is deactivated, disabled
// or destroyed ends its pairs without an Exit: from the moment Destroy is called on its object, or at the end
// of the frame when Destroy is called on the component. Two colliders that both stand still and have never
// been moved by code are not checked against each other.
class Physics : public RuntimeService {
  public:
    explicit Physics(Runtime& rt);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    Runtime& runtime;

    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& g);

    // The nearest solid collider on the ray whose object's layer bit is in `layerMask`; triggers are never
    // hit. `direction` need not be unit length.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                      float maxDistance = kInfinity, int layerMask = kAllLayers);

    // One step of `dt` seconds now, with its trigger callbacks (the frame calls this with fixedDeltaTime).
    void Simulate(float dt);
    // Puts colliders and kinematic bodies where their transforms are, without stepping (ray casts do this).
    void SyncTransforms();

    // Asked for each fractured object, when set (the renderer sets it); otherwise pieces carry the object's
    // name as their material.
    std::function<FractureLook(const GameObject&)> fractureLook;

    // What a player sees now, as a camera's projection × view matrix (clip space from −w to w), asked before
    // each step when set (the game sets it). A loose piece that stays out of it pauses where it is, out of
    // the simulation, until the view or something that moves reaches it again: nobody sees the difference,
    // and pieces thrown far off or left far behind cost no step. Unset, or with no view, nothing pauses.
    std::function<std::optional<Matrix4>()> view;

    // The colliders and bodies in the world (those of active objects, enabled), each kind in the order it
    // joined: the same in every run of the same input, for a digest of the simulated state.
    void ForEachInWorld(const std::function<void(const Rigidbody&)>& body,
                        const std::function<void(const Collider&)>& collider) const;
    // For tests and benchmarks: colliders and bodies in the world, trigger pairs overlapping now.
    int colliderCount() const;
    int bodyCount() const;
    int overlappingPairCount() const;
    // Bodies Bullet simulates this step: not those that rest, pause out of view or fell off the world, nor
    // still kinematic ones.
    int simulatedBodyCount() const;

    void OnPhase(FramePhase phase) override;

  private:
    friend class Collider;
    friend class Rigidbody;
    void Add(Collider& c);
    void Remove(Collider& c);
    void Add(Rigidbody& rb);
    void Remove(Rigidbody& rb);
    void WakeUp(Rigidbody& rb);
    bool IsSleeping(const Rigidbody& rb) const;
    void Dispatch(const std::vector<physics_detail::TriggerEvent>& events);

    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<physics_detail::World> world_;
};

}  // namespace engine
