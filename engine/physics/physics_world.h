#pragma once
// The Bullet side of the physics world. Only this folder's .cpp files include it: the game sees Physics,
// Collider and Rigidbody and never a Bullet type.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

namespace engine {
class Rigidbody;

namespace physics_detail {

struct BodyEntry;

// What the user pointer of every Bullet object leads to.
class World;

struct Entry {
    World* world = nullptr;
    bool isBody = false;
    // Bodies are never triggers; a trigger is always a Bullet object of its own.
    bool trigger = false;
    // Unique for the run: pairs are keyed by ids, never by addresses that a new collider may reuse.
    std::uint32_t id = 0;
    // Code set something on the component since the world last looked (a setter of its fields, a force, a
    // wake-up): only then does a step read the component's fields.
    bool changed = false;
    // A kinematic body or a moved collider asleep: out of Bullet's object lists, in its broadphase, until
    // it moves again (World::Park).
    bool parked = false;
    // The held pairs it is in (World::held_): only while there are any does a move or a wake-up look
    // through them.
    int held = 0;
    // Parked in this step: its pairs with triggers that never moved are held once this step's pairs are
    // known (World::HoldParked).
    bool parking = false;
};

struct ColliderEntry : Entry {
    Collider* collider = nullptr;
    // The collider's transform, read here to see whether it moved without loading the collider.
    const Transform* transform = nullptr;
    // The shape fields and the world scale the Bullet shape was built from.
    ColliderShape local;
    Vector3 scale{1.0f};
    // The rigid body the collider is part of (solid) or moves with (trigger); null for a bare collider.
    BodyEntry* body = nullptr;
    // A solid part of `body`'s shape, with no Bullet object of its own.
    bool inCompound = false;
    // The components its OnTriggerStay goes to (those of its object, then of its body's object whose class
    // takes it), as of GameObject::AttachClock() == `stayAt`: only a new component or another body can add
    // one (a component's class does not change), and one that is gone reads null. Shared, so that a
    // dispatch keeps the list it walks while a callback changes the world.
    std::shared_ptr<const std::vector<Handle<Component>>> stay;
    std::uint64_t stayAt = 0;
    // A bare collider whose transform code has moved: it is checked against colliders that stand still.
    bool moving = false;
    // Moving: code moved it since the last step. Like a kinematic body, one that stood still through a
    // step sleeps until it moves again.
    bool movedThisStep = false;
    // In the world's list of bare colliders to sync (moved or marked), and of moving ones awake.
    bool listed = false;
    bool awake = false;
    bool pending = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    // The object's world matrix at the last sync; all zero before the first.
    Matrix4 matrix{0.0f};
};

class World;

struct BodyEntry : Entry {
    Rigidbody* rb = nullptr;
    const Transform* transform = nullptr;
    // The transform's change stamp when the world last read or wrote its placement: while it is the same,
    // code has not teleported the body.
    std::uint64_t stamp = 0;
    // A part's shape fields or trigger flag changed (see Entry::changed of the parts).
    bool partChanged = false;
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
    // Fell kFallDepth below every collider: out of Bullet's world until code moves it, changes it or wakes
    // it.
    bool fallen = false;
    // Asleep long enough to rest: still in Bullet's world, but as a static object, out of its islands,
    // solver and integration, and paired only with what moves (see World::Rest).
    bool resting = false;
    // Steps asleep since it last woke.
    int asleepSteps = 0;
    // Small enough to be a loose piece: it falls asleep sooner (see kPieceSleepDelay).
    bool piece = false;
    // Resting, and touched in this step: it wakes before the islands are built.
    bool touched = false;
    // In the world's list of bodies a setter marked (World::Queue), or of bodies whose transform or a
    // part's told of a move.
    bool queued = false;
    bool moved = false;
    // Kinematic: code moved it since the last step. One that stood still through a step sleeps until it
    // moves again, so that Bullet does not test it against everything it overlaps every step.
    bool movedThisStep = false;
    // Awake after the last step: its pose is written back once more after it falls asleep.
    bool awake = false;
    // The Rigidbody fields as last given to Bullet, to see what a setter changed.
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

// The world's watcher of one transform, for the entries on it (a body, its own colliders).
struct TransformWatch final : TransformWatcher {
    World* world = nullptr;
    Transform* transform = nullptr;
    std::vector<Entry*> entries;
    // In the world's list of watches that told of a move since the last sync.
    bool queued = false;
    void Moved(Transform&) override;
};

// Two overlapping colliders, at least one a trigger; a.id < b.id.
struct Pair {
    std::uint64_t key = 0;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    // Until `a` and `b` are looked up: the Bullet objects of a and b.
    const btCollisionObject* objects[2] = {nullptr, nullptr};
    // GameObject::AttachClock() + 1 when neither side took OnTriggerStay.
    std::uint64_t quietAt = 0;
};

// A trigger pair of a resting body and a trigger that never moved: neither can change it until one of them
// moves or wakes, so the world keeps it itself instead of Bullet's pair and manifold.
struct HeldPair {
    Pair pair;
    BodyEntry* body = nullptr;
    const ColliderEntry* trigger = nullptr;
    // Counts the pair in (1) or out (-1) of what it holds.
    void Count(int d) const;
};

enum class TriggerKind { Enter, Stay, Exit };

// The colliders of an event are asked of the world before each callback (World::Has): one may have left it
// since.
struct TriggerEvent {
    TriggerKind kind;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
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

// Bullet's dispatcher, with the world it serves: its pair callback finds resting bodies that something
// touches.
struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* config, World& world);
    World& world;
    btManifoldArray manifolds;
};

// Bullet's world, less the work it would spend on bodies that sleep.
class DynamicsWorld : public btDiscreteDynamicsWorld {
  public:
    DynamicsWorld(Dispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config, World& world)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), world_(world) {}

  protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void calculateSimulationIslands() override;
    void solveConstraints(btContactSolverInfo& solverInfo) override;

  private:
    bool SimulatesDynamicBodies() const;
    World& world_;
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
    // changed shape fields and trigger flags; a ray cast's sync takes only what moved and what a ray in
    // `rayMask` can hit.
    void SyncShapes(bool full = true, int rayMask = ~0);
    // SyncShapes, then hands dynamic bodies what code changed on them (fields, teleports, forces).
    void Prepare();
    // Steps Bullet and writes dynamic bodies back to their transforms.
    void Step(float dt);
    // Replaces the overlapping pairs by this step's and appends the differences as events. Without
    // `destroyPending` no collider is on its way out, and none is asked.
    void UpdatePairs(std::vector<TriggerEvent>& events, bool destroyPending = true);
    std::optional<RayResult> Raycast(const Vector3& from, const Vector3& to, int layerMask);

    void WakeUp(BodyEntry& b);
    bool IsSleeping(const BodyEntry& b) const;

    // A setter, a force or a wake-up marked the body (or a part's setter): the next sync looks at it.
    void Queue(BodyEntry& b);
    // A setter marked a bare collider's shape or trigger flag.
    void List(ColliderEntry& c);
    void Moved(TransformWatch& w);

    // The components OnTriggerStay of `c` goes to (ColliderEntry::stay).
    static const std::shared_ptr<const std::vector<Handle<Component>>>& StayReceivers(ColliderEntry& c);

    // Inside the step: a moving object touched the resting body behind `o`; it wakes before the islands
    // are built.
    void Touched(const btCollisionObject& o);
    // Inside the step, before the islands: wakes what was touched.
    void RouseTouched();

    // Whether the collider with this id is still in the world. A collider leaves it before it is freed, so
    // an event's entries are there while their ids are.
    bool Has(std::uint32_t id) const { return id < present_.size() && present_[id]; }

    const std::vector<std::unique_ptr<ColliderEntry>>& colliders() const { return colliders_; }
    const std::vector<std::unique_ptr<BodyEntry>>& bodies() const { return bodies_; }
    size_t pairCount() const { return pairs_.size() + held_.size(); }
    int simulatedBodyCount() const { return world_->getNonStaticRigidBodies().size(); }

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
    // Notes the body's transform as read: later changes by code give it a new stamp.
    void Note(BodyEntry& b);
    // Takes a body out of Bullet's world until it is rebuilt.
    void TakeOut(BodyEntry& b);
    // Lowers lowest_ to the object's box.
    void Reach(const btCollisionObject& o);
    void Fall(BodyEntry& b);
    void Land(BodyEntry& b);
    void Rest(const std::vector<BodyEntry*>& bodies);
    // Lets go of the held pairs of a body that wakes or leaves, or of a trigger that moves or leaves: they
    // go back among the overlapping pairs, and the next step's manifolds tell whether they go on.
    void Unhold(const BodyEntry& b);
    void Unhold(const ColliderEntry& c);
    // Keeps an overlap as a held pair; SortHeld puts those held since `from` in key order.
    void Hold(const Pair& p, BodyEntry* body, const ColliderEntry* trigger);
    void SortHeld(size_t from);
    template <class Pred>
    void LetGo(Pred&& of);
    // Takes resting bodies and sleeping kinematic objects out of Bullet's object lists.
    void Park();
    void Parked(Entry& e, btCollisionObject& o);
    void ComparePairs(std::vector<TriggerEvent>& events, bool destroyPending);
    // The pairs of what parked in this step with triggers that never moved: the overlaps are held, and
    // Bullet's pairs dropped (see PairFilter), until it wakes.
    void HoldParked();
    // A sleeper that wakes gets back its pairs with triggers that never moved: those HoldParked dropped,
    // and those the broadphase found while it slept (PairFilter refuses them).
    void Repair(btCollisionObject& o);
    void Unlisted(btCollisionObject& o);
    void Unpark(Entry& e, btCollisionObject& o);
    // Back at the end of Bullet's lists, if out of them: Bullet finds an object it takes out by its place in
    // its list, and searches the whole list for one that is not there.
    void Relist(btCollisionObject& o);
    // Takes a bare collider's object out of Bullet's world.
    void Remove(ColliderEntry& c, btCollisionObject& o);
    void Rouse(BodyEntry& b);
    // Every body and collider has its transform watched: a sync looks only at what moved or was marked,
    // never at everything.
    void Watch(Entry& e, Transform& t);
    void Unwatch(Entry& e, const Transform& t);
    // Reads the watches that told of a move into the lists below; with `wanted`, only those with an entry
    // it wants (the others stay told, their transforms uncached).
    void Drain(const std::function<bool(const Entry&)>& wanted = {});
    // The bodies a sync or a Prepare looks at (marked or moved), by id.
    void Candidates();
    void Awake(ColliderEntry& c);
    void MarkPending(ColliderEntry& c);
    void MarkDirty(BodyEntry& b);
    void ErasePairs(const Entry& e);

    // Bullet's pieces, in the order they must be made (and, reversed, destroyed).
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<DynamicsWorld> world_;
    PairFilter filter_;
    btVector3 gravity_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    // The colliders with a Bullet object of their own, in the order of `colliders_` (by id): a step looks
    // at these, never at the parts of bodies.
    std::vector<ColliderEntry*> bare_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    std::vector<ColliderEntry*> pendingColliders_;
    std::vector<BodyEntry*> pendingBodies_;
    std::vector<BodyEntry*> dirtyBodies_;
    // The overlapping pairs the manifolds gave, in key order; the held ones apart.
    std::vector<Pair> pairs_;
    std::vector<Pair> scratch_;
    // In key order.
    std::vector<HeldPair> held_;
    // GameObject::AttachClock() + 1 when every held pair was last found quiet (see UpdatePairs).
    std::uint64_t heldQuietAt_ = 0;
    // The keys of the last step's pairs in the order the manifolds gave them (the held ones apart); not
    // valid once a pair is erased, held or let go between steps.
    std::vector<std::uint64_t> found_;
    // Resting bodies touched in this step, and scratch lists of the step's walk over moving bodies.
    std::vector<BodyEntry*> touched_;
    std::vector<Entry*> parking_;
    std::vector<btRigidBody*> movers_;
    std::vector<BodyEntry*> resting_;
    std::vector<BodyEntry*> queued_;
    std::vector<BodyEntry*> moved_;
    std::vector<BodyEntry*> candidates_;
    std::vector<ColliderEntry*> listed_;
    std::vector<ColliderEntry*> syncing_;
    std::vector<ColliderEntry*> awake_;
    std::vector<TransformWatch*> told_;
    std::unordered_map<const Transform*, std::unique_ptr<TransformWatch>> watches_;
    // By collider id: in the world.
    std::vector<bool> present_;
    bool foundValid_ = false;
    std::uint32_t nextId_ = 1;
    // The lowest bottom of any bare collider or kinematic body so far: nothing can land on a body below it.
    float lowest_ = std::numeric_limits<float>::infinity();
    // A collider that stands still joined the world: sleeping kinematic bodies and moving colliders must
    // look at it once.
    bool rouseKinematic_ = false;
    // Transform::ChangeClock() at the end of the last full sync: a transform stamped at or below it has not
    // moved since.
    std::uint64_t syncedAt_ = 0;
};

}  // namespace physics_detail
}  // namespace engine
