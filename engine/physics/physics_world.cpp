// The physics world: Bullet's pieces, the pair filter, what joins and leaves, and the watches that tell a
// sync what moved.
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <iterator>

#include "engine/core/game_object.h"
#include "engine/physics/physics_util.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

// Pairs Bullet looks at: never two pieces of one body, nor two colliders of one object. A trigger is checked
// against anything that can move (a body, or a collider code has moved); two solid colliders only when one
// of them is a dynamic body, since nothing else responds to contact.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const {
    const Entry* a = EntryOf(static_cast<const btCollisionObject*>(proxy0->m_clientObject));
    const Entry* b = EntryOf(static_cast<const btCollisionObject*>(proxy1->m_clientObject));
    if (!a || !b) return true;
    const BodyEntry* bodyA = BodyOf(a);
    if (bodyA && bodyA == BodyOf(b)) return false;
    if (!a->isBody && !b->isBody &&
        static_cast<const ColliderEntry*>(a)->collider->gameObject ==
            static_cast<const ColliderEntry*>(b)->collider->gameObject)
        return false;
    const auto movable = [](const Entry* e) {
        return e->isBody || static_cast<const ColliderEntry*>(e)->moves();
    };
    const auto dynamic = [](const Entry* e) {
        return e->isBody && !static_cast<const BodyEntry*>(e)->kinematic;
    };
    if (a->trigger || b->trigger) return movable(a) || movable(b);
    return dynamic(a) || dynamic(b);
}

World::World(const Vector3& gravity)
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())),
      gravity_(Bt(gravity)) {
    world_->setGravity(gravity_);
    // Resting and still objects keep their boxes; whatever moves is awake and refreshed by Bullet, and a
    // still collider that code moves is refreshed by SyncBare.
    world_->setForceUpdateAllAabbs(false);
    broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
}

World::~World() {
    for (auto& b : bodies_)
        TakeOut(*b);
    for (auto& c : colliders_)
        if (c->object) world_->removeCollisionObject(c->object.get());
    bodies_.clear();
    colliders_.clear();
    bare_.clear();
    world_.reset();
}

void World::SetGravity(const Vector3& g) {
    gravity_ = Bt(g);
    world_->setGravity(gravity_);
}

ColliderEntry* World::Add(Collider& c) {
    auto e = std::make_unique<ColliderEntry>();
    e->world = this;
    e->collider = &c;
    e->transform = c.transform;
    e->id = nextId_++;
    ColliderEntry* raw = e.get();
    colliders_.push_back(std::move(e));
    present_.insert(raw->id);
    Watch(*raw, *c.transform);
    MarkToPlace(*raw);
    return raw;
}

void World::Remove(ColliderEntry* e) {
    present_.erase(e->id);
    Unwatch(*e, *e->transform);
    // Its pairs end here: the still bodies it held pairs with need not wake to tell.
    ErasePairs(*e);
    Detach(*e);
    pendingColliders_.Remove(*e);
    std::erase_if(colliders_, [e](const std::unique_ptr<ColliderEntry>& p) { return p.get() == e; });
}

BodyEntry* World::Add(Rigidbody& rb) {
    auto e = std::make_unique<BodyEntry>();
    e->isBody = true;
    e->world = this;
    e->rb = &rb;
    e->transform = rb.transform;
    e->id = nextId_++;
    // Forces and wake-ups given before it joined wait for its first step.
    e->changed = true;
    BodyEntry* raw = e.get();
    MarkToSync(*raw);
    Watch(*raw, *rb.transform);
    bodies_.push_back(std::move(e));
    pendingBodies_.Add(*raw);
    // Colliders below it that were bare or part of a body higher up may now be parts of this one.
    for (Collider* c : rb.gameObject->GetComponentsInChildren<Collider>(false))
        if (c->entry_) MarkToPlace(*c->entry_);
    return raw;
}

void World::Remove(BodyEntry* b) {
    Unwatch(*b, *b->transform);
    TakeOut(*b);
    for (ColliderEntry* part : b->parts) {
        part->state = ColliderState::Unbuilt;
        part->body = nullptr;
        part->stay.reset();
        part->shape.reset();
        MarkToPlace(*part);
    }
    for (ColliderEntry* f : b->followers) {
        f->body = nullptr;
        f->stay.reset();
        MarkToPlace(*f);
    }
    pendingBodies_.Remove(*b);
    dirtyBodies_.Remove(*b);
    queued_.Remove(*b);
    moved_.Remove(*b);
    std::erase_if(bodies_, [b](const std::unique_ptr<BodyEntry>& p) { return p.get() == b; });
}

void World::LowerBottom(const btCollisionObject& o) {
    if (const btBroadphaseProxy* proxy = o.getBroadphaseHandle())
        lowest_ = std::min(lowest_, static_cast<float>(proxy->m_aabbMin.y()));
}

void TransformWatch::Moved(Transform&) {
    world->Moved(*this);
}

void World::Moved(TransformWatch& w) {
    told_.Add(w);
}

void World::MarkToSync(BodyEntry& b) {
    queued_.Add(b);
}

void World::MarkToSync(ColliderEntry& c) {
    listed_.Add(c);
}

void World::ListAwake(ColliderEntry& c) {
    if (c.state == ColliderState::Moving) return;
    c.state = ColliderState::Moving;
    awake_.push_back(&c);
}

void World::Watch(Entry& e, Transform& t) {
    auto& w = watches_[&t];
    if (!w) {
        w = std::make_unique<TransformWatch>();
        w->world = this;
        w->transform = &t;
        w->id = nextWatchId_++;
        t.SetWatcher(w.get());
    }
    w->entries.push_back(&e);
    // Only a cached transform tells of a change.
    t.localToWorldMatrix();
}

void World::Unwatch(Entry& e, const Transform& t) {
    auto it = watches_.find(&t);
    if (it == watches_.end()) return;
    TransformWatch& w = *it->second;
    EraseOne(w.entries, &e);
    if (!w.entries.empty()) return;
    if (w.transform->watcher() == &w) w.transform->SetWatcher(nullptr);
    told_.Remove(w);
    watches_.erase(it);
}

void World::CollectMoves(const std::function<bool(const Entry&)>& wanted) {
    told_.EraseIf([&](TransformWatch* watch) {
        TransformWatch& w = *watch;
        if (wanted &&
            std::none_of(w.entries.begin(), w.entries.end(), [&](const Entry* e) { return wanted(*e); }))
            return false;
        // Cached again, so that it tells of the next move.
        w.transform->localToWorldMatrix();
        for (Entry* e : w.entries) {
            BodyEntry* b = nullptr;
            if (e->isBody) {
                b = static_cast<BodyEntry*>(e);
            } else {
                auto& c = static_cast<ColliderEntry&>(*e);
                if (c.part())
                    b = c.body;
                else if (c.object)
                    MarkToSync(c);
            }
            if (b) moved_.Add(*b);
        }
        return true;
    });
}

void World::GatherBodiesToSync() {
    candidates_.clear();
    std::set_union(queued_.begin(), queued_.end(), moved_.begin(), moved_.end(),
                   std::back_inserter(candidates_), ById);
}

void World::MarkToPlace(ColliderEntry& c) {
    pendingColliders_.Add(c);
}

void World::MarkToBuild(BodyEntry& b) {
    dirtyBodies_.Add(b);
}

}  // namespace engine::physics_detail
