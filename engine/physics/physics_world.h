#pragma once
// The Bullet side of the physics world. Only this folder's .cpp files include it: the game sees Physics,
// Collider and Rigidbody and never a Bullet type.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/handle.h"
#include "engine/physics/collider.h"

namespace engine {
class Rigidbody;

namespace physics_detail {

struct BodyEntry;

// What the user pointer of every Bullet object leads to.
struct Entry {
    bool isBody = false;
    // Bodies are never triggers; a trigger is always a Bullet object of its own.
    bool trigger = false;
    // Unique for the run: pairs are keyed by ids, never by addresses that a new collider may reuse.
    std::uint32_t id = 0;
};

struct ColliderEntry : Entry {
    Collider* collider = nullptr;
    // The shape fields and the world scale the Bullet shape was built from.
    ColliderShape local;
    Vector3 scale{1.0f};
    // The rigid body the collider is part of (solid) or moves with (trigger); null for a bare collider.
    BodyEntry* body = nullptr;
    // A solid part of `body`'s shape, with no Bullet object of its own.
    bool inCompound = false;
    // A bare collider whose transform code has moved: it is checked against colliders that stand still.
    bool moving = false;
    bool pending = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    // The object's world matrix at the last sync; all zero before the first.
    Matrix4 matrix{0.0f};
};

struct BodyEntry : Entry {
    Rigidbody* rb = nullptr;
    // Solid colliders, in the order of the compound's children.
    std::vector<ColliderEntry*> parts;
    // Triggers that move with the body.
    std::vector<ColliderEntry*> followers;
    // A compound or an empty shape; a body with one plain part uses that part's shape.
    std::unique_ptr<btCollisionShape> ownShape;
    std::unique_ptr<btRigidBody> body;
    bool pending = false;
    bool dirty = false;
    bool inWorld = false;
    // Awake after the last step: its pose is written back once more after it falls asleep.
    bool awake = false;
    // The Rigidbody fields as last given to Bullet, to see what code changed.
    bool kinematic = false;
    bool gravity = true;
    float mass = 1.0f;
    float drag = 0.0f;
    float angularDrag = 0.0f;
    unsigned constraints = 0;
    Vector3 velocity{0.0f};
    Vector3 angularVelocity{0.0f};
    // The transform's local placement as last written or read, to see teleports by code.
    Vector3 localPosition{0.0f};
    Quaternion localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Matrix4 matrix{0.0f};
};

// Two overlapping colliders, at least one a trigger; a.id < b.id.
struct Pair {
    std::uint64_t key = 0;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
};

enum class TriggerKind { Enter, Stay, Exit };

struct TriggerEvent {
    TriggerKind kind;
    Handle<Collider> a, b;
    std::uint32_t idA = 0, idB = 0;
};

struct RayResult {
    Vector3 point;
    Vector3 normal;
    float distance;
    ColliderEntry* collider;
};

// Decides which pairs Bullet looks at (see needBroadphaseCollision in physics_world.cpp).
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

class World {
  public:
    explicit World(const Vector3& gravity);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    ColliderEntry* Add(Collider& c);
    void Remove(ColliderEntry* e);
    BodyEntry* Add(Rigidbody& rb);
    void Remove(BodyEntry* e);

    void SetGravity(const Vector3& g);
    // Builds what was added and puts colliders and kinematic bodies where their transforms are. Only
    // transforms that changed since the last sync are read. A full sync (before a step) also picks up
    // changed shape fields and trigger flags; a ray cast's sync takes only what moved.
    void SyncShapes(bool full = true);
    // SyncShapes, then hands dynamic bodies what code changed on them (fields, teleports, forces).
    void Prepare();
    // Steps Bullet and writes dynamic bodies back to their transforms.
    void Step(float dt);
    // Replaces the overlapping pairs by this step's and appends the differences as events.
    void UpdatePairs(std::vector<TriggerEvent>& events);
    std::optional<RayResult> Raycast(const Vector3& from, const Vector3& to, int layerMask);

    void WakeUp(BodyEntry& b);
    bool IsSleeping(const BodyEntry& b) const;

    const std::vector<std::unique_ptr<ColliderEntry>>& colliders() const { return colliders_; }
    const std::vector<std::unique_ptr<BodyEntry>>& bodies() const { return bodies_; }
    size_t pairCount() const { return pairs_.size(); }

  private:
    void Reconcile();
    void Assign(ColliderEntry& c);
    void Detach(ColliderEntry& c);
    void MakeBare(ColliderEntry& c);
    void AddBare(ColliderEntry& c);
    void Rebuild(BodyEntry& b);
    void ApplyMode(BodyEntry& b);
    void SwitchMode(BodyEntry& b);
    void SyncBare(ColliderEntry& c, bool full);
    void SyncKinematic(BodyEntry& b);
    void SyncDynamic(BodyEntry& b);
    void MarkPending(ColliderEntry& c);
    void MarkDirty(BodyEntry& b);
    void ErasePairs(const Entry& e);

    // Bullet's pieces, in the order they must be made (and, reversed, destroyed).
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    PairFilter filter_;
    btVector3 gravity_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<ColliderEntry*> pendingColliders_;
    std::vector<BodyEntry*> pendingBodies_;
    std::vector<BodyEntry*> dirtyBodies_;
    std::vector<Pair> pairs_;
    std::vector<Pair> scratch_;
    std::uint32_t nextId_ = 1;
    // Transform::ChangeClock() at the end of the last sync: a transform stamped at or below it has not
    // moved since.
    std::uint64_t syncedAt_ = 0;
};

}  // namespace physics_detail
}  // namespace engine
