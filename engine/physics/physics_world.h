#pragma once
// The Bullet side of the physics world. Only this folder's .cpp files include it: the game sees Physics,
// Collider and Rigidbody and never a Bullet type.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <btBulletDynamicsCommon.h>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"

namespace engine {
class Rigidbody;

namespace physics_detail {

struct BodyEntry;

// Items with ids, in id order, each at most once: adding one that is there already changes nothing. The
// world's lists of what to place, build and sync are these, so that an item is never met twice.
template <class T>
class IdSet {
  public:
    void Add(T& item) {
        if (items_.empty() || items_.back()->id < item.id) {
            items_.push_back(&item);
            return;
        }
        const auto at = Find(item);
        if (at == items_.end() || *at != &item) items_.insert(at, &item);
    }
    void Remove(const T& item) {
        const auto at = Find(item);
        if (at != items_.end() && *at == &item) items_.erase(at);
    }
    bool empty() const { return items_.empty(); }
    size_t size() const { return items_.size(); }
    typename std::vector<T*>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T*>::const_iterator end() const { return items_.end(); }
    void clear() { items_.clear(); }
    // Empties the set into `into` (what was in it before is gone), so that what a walk over them adds
    // comes in again.
    void TakeInto(std::vector<T*>& into) {
        into.swap(items_);
        items_.clear();
    }
    template <class Pred>
    void EraseIf(Pred pred) {
        std::erase_if(items_, pred);
    }

  private:
    typename std::vector<T*>::iterator Find(const T& item) {
        return std::lower_bound(items_.begin(), items_.end(), item.id,
                                [](const T* x, std::uint32_t id) { return x->id < id; });
    }
    std::vector<T*> items_;
};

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
    // The held pairs it is in (World::held_): only while there are any does a move or a wake-up look
    // through them.
    int held = 0;
};

// Where a collider is:
//   Unbuilt → Part        solid, on or below a rigid body (World::Place)
//   Unbuilt → Standing    bare, and code has never moved it (World::AddBareObject)
//   Unbuilt → Moving      bare, and code has moved it before
//   Standing → Moving     code moves it for the first time (World::SyncBare)
//   Moving → Asleep       it stood still through a step (World::Step)
//   Asleep → Moving       code moves it, or a still collider joins the world (World::ListAwake)
//   any → Unbuilt         it changes owner, trigger flag or leaves (World::Detach)
enum class ColliderState : std::uint8_t {
    // No Bullet object and no body: not placed yet, or on its way to another place.
    Unbuilt,
    // A solid part of its body's shape, with no Bullet object of its own.
    Part,
    // A Bullet object of its own, static and asleep for good: it pairs only with what moves.
    Standing,
    // A Bullet object that code has moved, awake and kinematic to Bullet (in World::awake_).
    Moving,
    // Code has moved it before, but not in the last step: asleep in Bullet until it moves again.
    Asleep,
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
    ColliderState state = ColliderState::Unbuilt;
    // The components its OnTriggerStay goes to (those of its object, then of its body's object whose class
    // takes it), as of GameObject::AttachClock() == `stayAt`: only a new component or another body can add
    // one (a component's class does not change), and one that is gone reads null. Shared, so that a
    // dispatch keeps the list it walks while a callback changes the world.
    std::shared_ptr<const std::vector<Handle<Component>>> stay;
    std::uint64_t stayAt = 0;
    // Moving: code moved it since the last step. Like a kinematic body, one that stood still through a
    // step sleeps until it moves again.
    bool movedThisStep = false;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    // The object's world matrix at the last sync; all zero before the first.
    Matrix4 matrix{0.0f};

    bool part() const { return state == ColliderState::Part; }
    // A bare collider code has moved at least once: it is checked against colliders that stand still.
    bool moves() const { return state == ColliderState::Moving || state == ColliderState::Asleep; }
};

class World;

// Where a body is. The transitions (see docs/engine.md):
//   Unbuilt → Simulated   built (World::BuildBody), or rebuilt after a part or its mode changed
//   Simulated → Still     asleep in Bullet for kStillSteps steps (World::ToStill)
//   Simulated → Fallen    kFallDepth below everything (World::FallOff)
//   Still → Simulated     something that moves reaches its box, or code sets, pushes, moves or wakes it
//                         (World::Wake)
//   Simulated → Unseen    a loose piece out of the view for kUnseenSteps steps (World::ToUnseen)
//   Fallen → Simulated    code sets, pushes, moves or wakes it (World::Wake)
//   Unseen → Simulated    the view comes to it, or code sets, pushes, moves or wakes it (World::Wake)
//   any → Unbuilt         a part changed or left, or the body leaves (World::TakeOut)
enum class BodyState : std::uint8_t {
    // No Bullet body in the world: not built yet, or taken out until it is rebuilt.
    Unbuilt,
    // In Bullet's world, awake or asleep by Bullet's own rules. Kinematic bodies are always here.
    Simulated,
    // Out of Bullet's world, lying where it settled: in the world's tree of still bodies, so that what moves
    // finds it and ray casts hit it; its trigger pairs are held by the world (World::held_).
    Still,
    // Out of Bullet's world, far below anything it could land on; nothing reaches it but code.
    Fallen,
    // Out of Bullet's world and out of the view, paused with its velocities where it was: in the world's
    // tree of unseen bodies, which the view is looked up in before each step and ray casts search; its
    // trigger pairs are held.
    Unseen,
};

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
    BodyState state = BodyState::Unbuilt;
    // Its leaf in the world's tree of still bodies while Still, in the tree of unseen ones while Unseen.
    btDbvtNode* leaf = nullptr;
    // Steps asleep since it last woke; steps out of the view in a row.
    int asleepSteps = 0;
    int unseenSteps = 0;
    // Small enough to be a loose piece: it falls asleep sooner (see kPieceSleepDelay).
    bool piece = false;
    // How far it moves in a step before it sweeps for what it would pass through (0: never).
    float sweepAbove = 0.0f;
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
    // Unique for the run, so that the watches that told of a move are kept in one order.
    std::uint32_t id = 0;
    std::vector<Entry*> entries;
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

// A trigger pair of a still body: out of Bullet's world, the body has no manifold to tell whether the pair
// goes on, and nothing can change it until the body wakes or the trigger moves, so the world keeps it.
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
    void SyncForStep();
    // Steps Bullet and writes dynamic bodies back to their transforms.
    void Step(float dt);
    // Replaces the overlapping pairs by this step's and appends the differences as events. Without
    // `destroyPending` no collider is on its way out, and none is asked.
    void UpdatePairs(std::vector<TriggerEvent>& events, bool destroyPending = true);
    std::optional<RayResult> Raycast(const Vector3& from, const Vector3& to, int layerMask);

    // The view's clip matrix for the coming step, or none (see Physics::view).
    void SetView(const std::optional<Matrix4>& clip);
    void WakeUp(BodyEntry& b);
    bool IsSleeping(const BodyEntry& b) const;

    // A setter, a force or a wake-up marked the body (or a part's setter): the next sync looks at it.
    void MarkToSync(BodyEntry& b);
    // A setter marked a bare collider's shape or trigger flag.
    void MarkToSync(ColliderEntry& c);
    void Moved(TransformWatch& w);

    // The components OnTriggerStay of `c` goes to (ColliderEntry::stay).
    static const std::shared_ptr<const std::vector<Handle<Component>>>& StayReceivers(ColliderEntry& c);

    // Whether the collider with this id is still in the world. A collider leaves it before it is freed, so
    // an event's entries are there while their ids are.
    bool Has(std::uint32_t id) const { return present_.contains(id); }

    const std::vector<std::unique_ptr<ColliderEntry>>& colliders() const { return colliders_; }
    const std::vector<std::unique_ptr<BodyEntry>>& bodies() const { return bodies_; }
    size_t pairCount() const { return pairs_.size() + held_.size(); }
    int simulatedBodyCount() const;

  private:
    void BuildWhatChanged();
    void Place(ColliderEntry& c);
    void Detach(ColliderEntry& c);
    void BuildBare(ColliderEntry& c);
    void AddBareObject(ColliderEntry& c);
    void BuildBody(BodyEntry& b);
    void ApplyMode(BodyEntry& b);
    void SwitchMode(BodyEntry& b);
    void SyncBare(ColliderEntry& c, bool full);
    void SyncKinematic(BodyEntry& b);
    void SyncDynamic(BodyEntry& b);
    // Notes the body's transform as read: later changes by code give it a new stamp.
    void NoteTransformRead(BodyEntry& b);
    // Takes a body out of Bullet's world (or the still tree) until it is rebuilt: Unbuilt.
    void TakeOut(BodyEntry& b);
    // Lowers lowest_ to the object's box.
    void LowerBottom(const btCollisionObject& o);
    // Simulated → Fallen: stops it where it is, out of the world.
    void FallOff(BodyEntry& b);
    // Simulated → Still: out of Bullet's world into the still tree, its trigger pairs held.
    void ToStill(BodyEntry& b);
    // Simulated → Unseen: out of Bullet's world into the tree of unseen bodies, velocities kept.
    void ToUnseen(BodyEntry& b);
    // Out of Bullet's world into `tree`, its trigger pairs held.
    void Shelve(BodyEntry& b, btDbvt& tree);
    btDbvt& TreeOf(const BodyEntry& b);
    // Whether a box lies wholly outside the view, with room to spare.
    bool OutOfView(const btVector3& lo, const btVector3& hi) const;
    // Still, Fallen or Unseen → Simulated, awake; with it, every still body whose box meets its own (what it
    // leans on, what leans on it), and so on.
    void Wake(BodyEntry& b);
    void Wake(std::vector<BodyEntry*>& bodies);
    // Before the step: wakes the still bodies that what moves in it (awake dynamic bodies, moved kinematic
    // bodies and colliders) may reach; a body below everything stops sweeping. Whether a dynamic body is in
    // Bullet's world for the step.
    bool LookAhead(float dt);
    // The still bodies whose boxes meet [lo, hi], appended to `found`.
    void StillIn(const btVector3& lo, const btVector3& hi, std::vector<BodyEntry*>& found);
    // Lets go of the held pairs of a body that wakes or leaves: they go back among the overlapping pairs,
    // and the next step's manifolds tell whether they go on.
    void Unhold(const BodyEntry& b);
    // A trigger that moves or changes: the still bodies it holds pairs with wake, so that Bullet tells.
    void WakeHolders(const ColliderEntry& c);
    // Keeps an overlap as a held pair; SortHeld puts those held since `from` in key order.
    void Hold(const Pair& p, BodyEntry* body, const ColliderEntry* trigger);
    void SortHeld(size_t from);
    void ComparePairs(std::vector<TriggerEvent>& events, bool destroyPending);
    // Every body and collider has its transform watched: a sync looks only at what moved or was marked,
    // never at everything.
    void Watch(Entry& e, Transform& t);
    void Unwatch(Entry& e, const Transform& t);
    // Reads the watches that told of a move into the lists below; with `wanted`, only those with an entry
    // it wants (the others stay told, their transforms uncached).
    void CollectMoves(const std::function<bool(const Entry&)>& wanted = {});
    // The bodies a sync or a Prepare looks at (marked or moved), by id.
    void GatherBodiesToSync();
    // Asleep (or new) → Moving: awake in Bullet and in awake_.
    void ListAwake(ColliderEntry& c);
    void MarkToPlace(ColliderEntry& c);
    void MarkToBuild(BodyEntry& b);
    void ErasePairs(const Entry& e);

    // Bullet's pieces, in the order they must be made (and, reversed, destroyed).
    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    // The still bodies' boxes (Bullet's box tree, ours alone): what moves is looked up in it before each
    // step, and ray casts search it after Bullet's broadphase.
    btDbvt stillTree_;
    // The unseen bodies' boxes: the view is looked up in it before each step, and ray casts search it.
    btDbvt unseenTree_;
    // The view's planes (facing in, unit normals), when there is a view.
    bool hasView_ = false;
    btVector3 viewNormals_[6];
    btScalar viewOffsets_[6] = {};
    PairFilter filter_;
    btVector3 gravity_;

    std::vector<std::unique_ptr<ColliderEntry>> colliders_;
    // The colliders with a Bullet object of their own, in the order of `colliders_` (by id): a step looks
    // at these, never at the parts of bodies.
    std::vector<ColliderEntry*> bare_;
    std::vector<std::unique_ptr<BodyEntry>> bodies_;
    // Colliders to place, bodies just added, bodies to build.
    IdSet<ColliderEntry> pendingColliders_;
    IdSet<BodyEntry> pendingBodies_;
    IdSet<BodyEntry> dirtyBodies_;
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
    // Scratch lists of the step's walk over moving bodies.
    std::vector<btRigidBody*> movers_;
    std::vector<BodyEntry*> settled_;
    std::vector<BodyEntry*> unseen_;
    std::vector<const btDbvtNode*> viewWalk_;
    std::vector<BodyEntry*> reached_;
    // Bodies a setter marked (MarkToSync), and bodies whose transform or a part's told of a move.
    IdSet<BodyEntry> queued_;
    IdSet<BodyEntry> moved_;
    std::vector<BodyEntry*> candidates_;
    // Bare colliders to sync: moved or marked.
    IdSet<ColliderEntry> listed_;
    std::vector<ColliderEntry*> syncing_;
    std::vector<ColliderEntry*> awake_;
    // Watches that told of a move since the last sync.
    IdSet<TransformWatch> told_;
    std::uint32_t nextWatchId_ = 1;
    // Scratch lists of BuildWhatChanged.
    std::vector<BodyEntry*> building_;
    std::vector<ColliderEntry*> placing_;
    std::unordered_map<const Transform*, std::unique_ptr<TransformWatch>> watches_;
    // The ids of the colliders in the world. Ids are never given twice (a stale event must not find a new
    // collider under its id), so a table by id would grow with every collider a run ever made.
    std::unordered_set<std::uint32_t> present_;
    bool foundValid_ = false;
    // The last step was Bullet's own (see Step).
    bool afterBulletStep_ = false;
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
