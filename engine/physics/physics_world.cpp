#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include "engine/core/game_object.h"
#include "engine/physics/physics_util.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

namespace {

template <class T>
void EraseOne(std::vector<T*>& list, const T* item) {
    auto it = std::find(list.begin(), list.end(), item);
    if (it != list.end()) list.erase(it);
}

}  // namespace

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
        return e->isBody || static_cast<const ColliderEntry*>(e)->moving;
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

// --- Registration -------------------------------------------------------------------------------------

ColliderEntry* World::Add(Collider& c) {
    auto e = std::make_unique<ColliderEntry>();
    e->world = this;
    e->collider = &c;
    e->transform = c.transform;
    e->id = nextId_++;
    ColliderEntry* raw = e.get();
    colliders_.push_back(std::move(e));
    present_.resize(nextId_);
    present_[raw->id] = true;
    Watch(*raw, *c.transform);
    MarkPending(*raw);
    return raw;
}

void World::Remove(ColliderEntry* e) {
    present_[e->id] = false;
    Unwatch(*e, *e->transform);
    // Its pairs end here: the still bodies it held pairs with need not wake to tell.
    ErasePairs(*e);
    Detach(*e);
    if (e->pending) EraseOne(pendingColliders_, e);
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
    Queue(*raw);
    Watch(*raw, *rb.transform);
    bodies_.push_back(std::move(e));
    raw->pending = true;
    pendingBodies_.push_back(raw);
    // Colliders below it that were bare or part of a body higher up may now be parts of this one.
    for (Collider* c : rb.gameObject->GetComponentsInChildren<Collider>(false))
        if (c->entry_) MarkPending(*c->entry_);
    return raw;
}

void World::Remove(BodyEntry* b) {
    Unwatch(*b, *b->transform);
    TakeOut(*b);
    for (ColliderEntry* part : b->parts) {
        part->inCompound = false;
        part->body = nullptr;
        part->stay.reset();
        part->shape.reset();
        MarkPending(*part);
    }
    for (ColliderEntry* f : b->followers) {
        f->body = nullptr;
        f->stay.reset();
        MarkPending(*f);
    }
    if (b->pending) EraseOne(pendingBodies_, b);
    if (b->dirty) EraseOne(dirtyBodies_, b);
    if (b->queued) EraseOne(queued_, b);
    if (b->moved) EraseOne(moved_, b);
    std::erase_if(bodies_, [b](const std::unique_ptr<BodyEntry>& p) { return p.get() == b; });
}

void World::Reach(const btCollisionObject& o) {
    if (const btBroadphaseProxy* proxy = o.getBroadphaseHandle())
        lowest_ = std::min(lowest_, static_cast<float>(proxy->m_aabbMin.y()));
}

void World::TakeOut(BodyEntry& b) {
    Unhold(b);
    if (b.state == BodyState::Simulated) world_->removeRigidBody(b.body.get());
    if (b.leaf) {
        stillTree_.remove(b.leaf);
        b.leaf = nullptr;
    }
    b.state = BodyState::Unbuilt;
    b.asleepSteps = 0;
}

void TransformWatch::Moved(Transform&) {
    if (queued) return;
    queued = true;
    world->Moved(*this);
}

void World::Moved(TransformWatch& w) {
    told_.push_back(&w);
}

void World::Queue(BodyEntry& b) {
    ListOnce(queued_, b, &BodyEntry::queued);
}

void World::List(ColliderEntry& c) {
    ListOnce(listed_, c, &ColliderEntry::listed);
}

void World::Awake(ColliderEntry& c) {
    ListOnce(awake_, c, &ColliderEntry::awake);
}

void World::Watch(Entry& e, Transform& t) {
    auto& w = watches_[&t];
    if (!w) {
        w = std::make_unique<TransformWatch>();
        w->world = this;
        w->transform = &t;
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
    if (w.queued) EraseOne(told_, &w);
    watches_.erase(it);
}

void World::Drain(const std::function<bool(const Entry&)>& wanted) {
    size_t kept = 0;
    for (size_t i = 0; i < told_.size(); ++i) {
        TransformWatch& w = *told_[i];
        if (wanted &&
            std::none_of(w.entries.begin(), w.entries.end(), [&](const Entry* e) { return wanted(*e); })) {
            told_[kept++] = &w;
            continue;
        }
        w.queued = false;
        // Cached again, so that it tells of the next move.
        w.transform->localToWorldMatrix();
        for (Entry* e : w.entries) {
            BodyEntry* b = nullptr;
            if (e->isBody) {
                b = static_cast<BodyEntry*>(e);
            } else {
                auto& c = static_cast<ColliderEntry&>(*e);
                if (c.inCompound)
                    b = c.body;
                else if (c.object)
                    List(c);
            }
            if (b && !b->moved) {
                b->moved = true;
                moved_.push_back(b);
            }
        }
    }
    told_.resize(kept);
}

void World::Candidates() {
    candidates_.assign(queued_.begin(), queued_.end());
    candidates_.insert(candidates_.end(), moved_.begin(), moved_.end());
    std::sort(candidates_.begin(), candidates_.end(),
              [](const BodyEntry* x, const BodyEntry* y) { return x->id < y->id; });
    candidates_.erase(std::unique(candidates_.begin(), candidates_.end()), candidates_.end());
}

void World::MarkPending(ColliderEntry& c) {
    ListOnce(pendingColliders_, c, &ColliderEntry::pending);
}

void World::MarkDirty(BodyEntry& b) {
    ListOnce(dirtyBodies_, b, &BodyEntry::dirty);
}

void HeldPair::Count(int d) const {
    pair.a->held += d;
    pair.b->held += d;
    if (body) body->held += d;
}

void World::ErasePairs(const Entry& e) {
    std::erase_if(pairs_, [&e](const Pair& p) { return p.a == &e || p.b == &e; });
    std::erase_if(held_, [&e](const HeldPair& h) {
        if (h.pair.a != &e && h.pair.b != &e) return false;
        h.Count(-1);
        return true;
    });
    foundValid_ = false;
}

void World::Unhold(const BodyEntry& b) {
    if (b.held == 0) return;
    std::erase_if(held_, [&](const HeldPair& h) {
        if (h.body != &b) return false;
        h.Count(-1);
        const auto at = std::lower_bound(pairs_.begin(), pairs_.end(), h.pair.key,
                                         [](const Pair& p, std::uint64_t key) { return p.key < key; });
        if (at == pairs_.end() || at->key != h.pair.key) pairs_.insert(at, h.pair);
        foundValid_ = false;
        return true;
    });
}

void World::WakeHolders(const ColliderEntry& c) {
    if (c.held == 0) return;
    std::vector<BodyEntry*> holders;
    for (const HeldPair& h : held_)
        if (h.trigger == &c || h.pair.a == &c || h.pair.b == &c) holders.push_back(h.body);
    Wake(holders);
}

// --- Building -----------------------------------------------------------------------------------------

void World::Reconcile() {
    if (pendingBodies_.empty() && pendingColliders_.empty() && dirtyBodies_.empty()) return;
    auto bodies = std::move(pendingBodies_);
    pendingBodies_.clear();
    for (BodyEntry* b : bodies) {
        b->pending = false;
        MarkDirty(*b);
    }
    auto colliders = std::move(pendingColliders_);
    pendingColliders_.clear();
    for (ColliderEntry* c : colliders) {
        c->pending = false;
        Assign(*c);
    }
    auto dirty = std::move(dirtyBodies_);
    dirtyBodies_.clear();
    for (BodyEntry* b : dirty) {
        b->dirty = false;
        Rebuild(*b);
    }
}

// Puts a collider where it belongs now: a part of the nearest enabled Rigidbody at or above its object if it
// is solid, otherwise a Bullet object of its own (following that body, if any).
void World::Assign(ColliderEntry& c) {
    BodyEntry* owner = nullptr;
    for (GameObject* o = c.collider->gameObject; o && !owner; o = o->parent())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>()) owner = rb->entry_;
    Detach(c);
    c.trigger = c.collider->isTrigger_;
    c.body = owner;
    c.stay.reset();
    if (owner && !c.trigger) {
        c.inCompound = true;
        owner->parts.push_back(&c);
        MarkDirty(*owner);
        return;
    }
    if (owner) owner->followers.push_back(&c);
    MakeBare(c);
}

void World::Detach(ColliderEntry& c) {
    WakeHolders(c);
    if (c.inCompound) {
        // The body's shape refers to this part's shape: take the body out until it is rebuilt.
        BodyEntry& b = *c.body;
        TakeOut(b);
        EraseOne(b.parts, &c);
        MarkDirty(b);
        c.inCompound = false;
    } else if (c.object) {
        world_->removeCollisionObject(c.object.get());
        c.object.reset();
        bare_.erase(std::lower_bound(bare_.begin(), bare_.end(), &c, ById));
    }
    if (c.body) EraseOne(c.body->followers, &c);
    c.body = nullptr;
    c.stay.reset();
    c.shape.reset();
    if (c.listed) EraseOne(listed_, &c);
    if (c.awake) EraseOne(awake_, &c);
    c.listed = c.awake = c.movedThisStep = false;
}

void World::MakeBare(ColliderEntry& c) {
    const Matrix4 m = c.collider->transform->localToWorldMatrix();
    const Pose p = Decompose(m);
    c.local = c.collider->shape();
    c.scale = p.scale;
    c.shape = MakeShape(c.local, p.scale);
    c.matrix = m;
    c.moving = c.collider->moved_;
    c.object = std::make_unique<btCollisionObject>();
    bare_.insert(std::lower_bound(bare_.begin(), bare_.end(), &c, ById), &c);
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserPointer(static_cast<Entry*>(&c));
    c.object->setWorldTransform(ShapeTransform(m, c.local.center, p.rotation));
    c.object->setFriction(kFriction);
    AddBare(c);
}

void World::AddBare(ColliderEntry& c) {
    btCollisionObject& o = *c.object;
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A collider that code moves acts as kinematic: it stays awake and wakes what it touches. One that stands
    // still sleeps, so that Bullet skips it against other sleepers.
    flags |= c.moving ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    // What UpdatePairs reads of a pair without loading its entries: the collider's id and trigger flag.
    o.setUserIndex(static_cast<int>(c.id));
    o.setUserIndex2(c.trigger ? 1 : 0);
    o.forceActivationState(c.moving ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (c.moving) Awake(c);
    // Bullet never tests two sleepers against each other: a sleeping kinematic body would miss it.
    if (!c.moving) rouseKinematic_ = true;
    world_->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    Reach(o);
}

void World::Rebuild(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    TakeOut(b);
    b.body.reset();
    b.ownShape.reset();

    const Matrix4 m = rb.transform->localToWorldMatrix();
    const Pose bp = Decompose(m);
    const btTransform bodyT(Bt(bp.rotation), Bt(bp.position));
    for (ColliderEntry* part : b.parts) {
        const Matrix4 pm = part->collider->transform->localToWorldMatrix();
        const Pose pp = Decompose(pm);
        part->local = part->collider->shape();
        part->scale = pp.scale;
        part->shape = MakeShape(part->local, pp.scale);
        part->matrix = pm;
    }
    btCollisionShape* shape = nullptr;
    if (b.parts.size() == 1 && b.parts[0]->collider->gameObject == rb.gameObject &&
        b.parts[0]->local.center == Vector3(0.0f)) {
        shape = b.parts[0]->shape.get();
    } else if (b.parts.empty()) {
        b.ownShape = std::make_unique<btEmptyShape>();
        shape = b.ownShape.get();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.parts.size()));
        const btTransform toBody = bodyT.inverse();
        for (ColliderEntry* part : b.parts) {
            const Pose pp = Decompose(part->matrix);
            compound->addChildShape(toBody * ShapeTransform(part->matrix, part->local.center, pp.rotation),
                                    part->shape.get());
        }
        shape = compound.get();
        b.ownShape = std::move(compound);
    }

    btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, shape);
    info.m_startWorldTransform = bodyT;
    info.m_friction = kFriction;
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(static_cast<Entry*>(&b));
    // A body with one part answers for that part (see AddBare); with several, the contact says which.
    b.body->setUserIndex(b.parts.size() == 1 ? static_cast<int>(b.parts[0]->id) : -1);
    b.body->setUserIndex2(0);
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE || shape->getShapeType() == CAPSULE_SHAPE_PROXYTYPE)
        b.body->setRollingFriction(kRollingFriction);
    if (b.parts.empty())
        b.body->setCollisionFlags(b.body->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    // Continuous collision for fast small pieces: sweep a sphere a little smaller than the body's thinnest
    // side whenever it moves farther than that in one step.
    btVector3 lo, hi;
    shape->getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    const float thinnest = std::min({half.x(), half.y(), half.z()});
    b.piece = !b.parts.empty() && std::max({half.x(), half.y(), half.z()}) <= kPieceHalfSize;
    if (!b.parts.empty() && thinnest > 0.0f) {
        b.sweepAbove = thinnest;
        b.body->setCcdMotionThreshold(thinnest);
        b.body->setCcdSweptSphereRadius(0.8f * thinnest);
    }
    b.matrix = m;
    b.localPosition = rb.transform->localPosition();
    b.localRotation = rb.transform->localRotation();
    Note(b);
    b.velocity = rb.velocity_;
    b.angularVelocity = rb.angularVelocity_;
    ApplyMode(b);
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.state = BodyState::Simulated;
    if (b.kinematic) Reach(*b.body);
}

// Hands all the Rigidbody's fields to Bullet. A change between kinematic and dynamic goes through
// SwitchMode, with the body out of the world.
void World::ApplyMode(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    b.kinematic = rb.isKinematic_;
    b.mass = rb.mass_;
    b.gravity = rb.useGravity_;
    b.drag = rb.drag_;
    b.angularDrag = rb.angularDrag_;
    b.constraints = rb.constraints_;
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    const unsigned c = b.constraints;
    const auto free = [c](unsigned bit) { return (c & bit) ? 0.0f : 1.0f; };
    body.setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                   free(RigidbodyConstraints::FreezePositionY),
                                   free(RigidbodyConstraints::FreezePositionZ)));
    body.setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                    free(RigidbodyConstraints::FreezeRotationY),
                                    free(RigidbodyConstraints::FreezeRotationZ)));
    if (b.kinematic) {
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        const float mass = std::max(rb.mass_, kMinMass);
        btVector3 inertia(0, 0, 0);
        if (!b.parts.empty()) body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.setCollisionFlags(flags);
        body.updateInertiaTensor();
        // Bullet's axis factors filter forces and contacts, not velocities set by hand.
        body.setLinearVelocity(Bt(rb.velocity_) * body.getLinearFactor());
        body.setAngularVelocity(Bt(rb.angularVelocity_) * body.getAngularFactor());
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    if (b.gravity) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(gravity_);
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
    // Bullet keeps (1 − damping)^dt of the velocity; drag d keeps about e^(−d·dt).
    body.setDamping(1.0f - std::exp(-std::max(b.drag, 0.0f)),
                    1.0f - std::exp(-std::max(b.angularDrag, 0.0f)));
}

}  // namespace engine::physics_detail
