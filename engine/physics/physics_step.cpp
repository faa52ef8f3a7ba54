// The physics world before, during and after a step: syncing from the transforms, stepping, writing back,
// the trigger pairs, and ray casts.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/physics/physics_util.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

namespace {

// The collider behind a contact or ray hit: a bare collider itself, or the part of a body at `child`.
ColliderEntry* Resolve(const Entry* e, int child) {
    if (!e->isBody) return const_cast<ColliderEntry*>(static_cast<const ColliderEntry*>(e));
    const auto& parts = static_cast<const BodyEntry*>(e)->parts;
    if (parts.empty()) return nullptr;
    return child >= 0 && child < static_cast<int>(parts.size()) ? parts[child] : parts[0];
}

bool Gone(const ColliderEntry& c) {
    return c.collider->isDestroying();
}

bool InMask(const ColliderEntry& c, int mask) {
    const int layer = c.collider->gameObject->layer;
    return layer >= 0 && layer < 32 && ((static_cast<unsigned>(mask) >> layer) & 1u);
}

// Whether any component that a trigger callback of `c` goes to takes OnTriggerStay. One that turns out not
// to, or is gone, leaves the list when the dispatch meets it.
bool TakesStay(ColliderEntry& c) {
    return !World::StayReceivers(c)->empty();
}

Pair MakePair(ColliderEntry* a, ColliderEntry* b) {
    if (a->id > b->id) std::swap(a, b);
    return {(static_cast<std::uint64_t>(a->id) << 32) | b->id, a, b};
}

}  // namespace

const std::shared_ptr<const std::vector<Handle<Component>>>& World::StayReceivers(ColliderEntry& c) {
    const std::uint64_t clock = GameObject::AttachClock();
    if (c.stay && c.stayAt == clock) return c.stay;
    auto list = std::make_shared<std::vector<Handle<Component>>>();
    const GameObject* self = c.collider->gameObject;
    for (const auto& comp : self->components())
        if (comp->takesTriggerStay()) list->emplace_back(comp.get());
    if (c.body) {
        const GameObject* owner = c.body->rb->gameObject;
        if (owner != self)
            for (const auto& comp : owner->components())
                if (comp->takesTriggerStay()) list->emplace_back(comp.get());
    }
    c.stay = std::move(list);
    c.stayAt = clock;
    return c.stay;
}

// --- Before the step ----------------------------------------------------------------------------------

void World::SyncShapes(bool full, int rayMask) {
    Reconcile();
    // A ray cast's sync takes only what the ray can hit (solid colliders in its mask, bare or parts of a
    // kinematic body); the rest stays listed, or told, for the next sync.
    const auto hittable = [rayMask](const ColliderEntry& c) { return !c.trigger && InMask(c, rayMask); };
    if (full)
        Drain();
    else
        Drain([&](const Entry& e) {
            if (e.isBody) {
                const auto& b = static_cast<const BodyEntry&>(e);
                return b.kinematic && std::any_of(b.parts.begin(), b.parts.end(),
                                                  [&](const ColliderEntry* p) { return hittable(*p); });
            }
            const auto& c = static_cast<const ColliderEntry&>(e);
            return c.inCompound ? c.body->kinematic && hittable(c) : c.object && hittable(c);
        });
    // Bare colliders that moved or that a setter marked, by id (the order Bullet has always had them in).
    syncing_.swap(listed_);
    listed_.clear();
    std::sort(syncing_.begin(), syncing_.end(), ById);
    for (ColliderEntry* c : syncing_) {
        c->listed = false;
        if (!c->object || c->inCompound) continue;
        if (!full && !hittable(*c)) {
            List(*c);
            continue;
        }
        SyncBare(*c, full);
        // Changed shape fields and trigger flags wait for a full sync.
        if (c->changed) List(*c);
    }
    // Bodies that moved (kinematic ones follow their transforms) or that a setter marked; the list is kept
    // until Prepare.
    Candidates();
    for (BodyEntry* entry : candidates_) {
        BodyEntry& b = *entry;
        if (!b.body || !b.inWorld) continue;
        if (full && b.partChanged) {
            b.partChanged = false;
            for (ColliderEntry* part : b.parts) {
                if (!part->changed) continue;
                part->changed = false;
                if (part->collider->isTrigger_)
                    MarkPending(*part);
                else if (part->collider->shape() != part->local)
                    MarkDirty(b);
            }
        }
        if (b.changed && b.rb->isKinematic_ != b.kinematic) SwitchMode(b);
        if (b.kinematic && (full || std::any_of(b.parts.begin(), b.parts.end(),
                                                [&](const ColliderEntry* p) { return hittable(*p); })))
            SyncKinematic(b);
    }
    Reconcile();
    // Only a full sync has looked at everything that moved: a ray cast's leaves the clock where it was, so
    // that what it skipped is still seen as moved.
    if (full) syncedAt_ = Transform::ChangeClock();
}

// Bullet wants a body out of the world while it changes between kinematic and dynamic; it starts from
// where its transform is now.
void World::SwitchMode(BodyEntry& b) {
    if (!b.fallen) {
        Relist(*b.body);
        world_->removeRigidBody(b.body.get());
    }
    b.fallen = false;
    b.resting = false;
    b.parked = false;
    b.asleepSteps = 0;
    Unhold(b);
    const Matrix4 m = b.rb->transform->localToWorldMatrix();
    const Pose p = Decompose(m);
    const btTransform bt(Bt(p.rotation), Bt(p.position));
    b.body->setWorldTransform(bt);
    b.body->setInterpolationWorldTransform(bt);
    b.matrix = m;
    b.localPosition = b.rb->transform->localPosition();
    b.localRotation = b.rb->transform->localRotation();
    Note(b);
    ApplyMode(b);
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (b.kinematic) Reach(*b.body);
}

void World::SyncBare(ColliderEntry& c, bool full) {
    // Shape fields and the trigger flag are read only when a setter marked them, and only before a step.
    const bool check = full && c.changed;
    if (check) {
        c.changed = false;
        if (c.collider->isTrigger_ != c.trigger) {
            MarkPending(c);
            return;
        }
    }
    const bool moved = c.transform->changeStamp() > syncedAt_;
    if (!moved && !check) return;
    const ColliderShape s = check ? c.collider->shape() : c.local;
    if (!moved && s == c.local) return;
    const Matrix4 m = moved ? c.transform->localToWorldMatrix() : c.matrix;
    if (m == c.matrix && s == c.local) return;
    const Pose p = Decompose(m);
    bool readd = false;
    const Vector3 tolerance = 1e-5f * glm::max(glm::abs(c.scale), Vector3(1.0f));
    if (!(s == c.local) || glm::any(glm::greaterThan(glm::abs(p.scale - c.scale), tolerance))) {
        c.local = s;
        c.scale = p.scale;
        c.shape = MakeShape(s, p.scale);
        Remove(c, *c.object);
        c.object->setCollisionShape(c.shape.get());
        readd = true;
    }
    if (m != c.matrix && !c.moving) {
        // The first move: from now on it is checked against colliders that stand still.
        c.moving = c.collider->moved_ = true;
        if (!readd) Remove(c, *c.object);
        readd = true;
    }
    if (m != c.matrix || readd) Unhold(c);
    if (m != c.matrix) {
        c.movedThisStep = true;
        if (c.object->getActivationState() == ISLAND_SLEEPING && c.moving) {
            c.object->forceActivationState(DISABLE_DEACTIVATION);
            Unpark(c, *c.object);
            Awake(c);
        }
    }
    c.matrix = m;
    c.object->setWorldTransform(ShapeTransform(m, s.center, p.rotation));
    if (readd) {
        AddBare(c);
    } else {
        world_->updateSingleAabb(c.object.get());  // ray casts before the step see it where it is
        Reach(*c.object);
    }
}

// A kinematic body follows its transform, and its parts follow theirs: the walker's shoes are parts of its
// body and move with the walk animation.
void World::SyncKinematic(BodyEntry& b) {
    bool moved = false;
    if (b.transform->changeStamp() > syncedAt_ && b.transform->localToWorldMatrix() != b.matrix) {
        const Matrix4 m = b.transform->localToWorldMatrix();
        b.matrix = m;
        const Pose p = Decompose(m);
        // Bullet takes the body's velocity from the move since the last step, so it pushes what it meets.
        b.body->setWorldTransform(btTransform(Bt(p.rotation), Bt(p.position)));
        moved = true;
    }
    if (b.ownShape && b.ownShape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
        auto& compound = static_cast<btCompoundShape&>(*b.ownShape);
        const btTransform toBody = b.body->getWorldTransform().inverse();
        bool partsMoved = false;
        for (int i = 0; i < static_cast<int>(b.parts.size()); ++i) {
            ColliderEntry& part = *b.parts[i];
            const bool partMoved = part.transform->changeStamp() > syncedAt_;
            if (!partMoved && !moved) continue;
            const Matrix4 pm = part.transform->localToWorldMatrix();
            if (pm == part.matrix && !moved) continue;
            const Pose pp = Decompose(pm);
            const Vector3 tolerance = 1e-5f * glm::max(glm::abs(part.scale), Vector3(1.0f));
            if (glm::any(glm::greaterThan(glm::abs(pp.scale - part.scale), tolerance))) MarkDirty(b);
            part.matrix = pm;
            compound.updateChildTransform(i, toBody * ShapeTransform(pm, part.local.center, pp.rotation),
                                          false);
            partsMoved = true;
        }
        if (partsMoved) compound.recalculateLocalAabb();
        moved |= partsMoved;
    }
    if (!moved) return;
    // Awake before the step, so that Bullet takes its velocity from this move; and before its box moves,
    // so that the broadphase pairs it with what it meets there.
    if (b.body->getActivationState() == ISLAND_SLEEPING) {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
        Unpark(b, *b.body);
    }
    world_->updateSingleAabb(b.body.get());
    Reach(*b.body);
    b.movedThisStep = true;
}

void World::Prepare() {
    SyncShapes();
    // A body needs a look when a setter marked it or its transform moved (by code, or by the last step's
    // write-back, which the stamp tells apart).
    Candidates();
    for (BodyEntry* b : candidates_)
        if (b->inWorld && (b->changed || b->transform->changeStamp() != b->stamp)) SyncDynamic(*b);
    // A marked body not yet in the world keeps its mark for the next step.
    std::erase_if(queued_, [](BodyEntry* b) {
        b->queued = b->changed || b->partChanged;
        return !b->queued;
    });
    for (BodyEntry* b : moved_)
        b->moved = false;
    moved_.clear();
    if (rouseKinematic_) {
        rouseKinematic_ = false;
        for (auto& owned : bodies_)
            if (owned->inWorld && owned->kinematic) {
                owned->body->forceActivationState(DISABLE_DEACTIVATION);
                Unpark(*owned, *owned->body);
            }
        for (ColliderEntry* c : bare_)
            if (c->moving) {
                c->object->forceActivationState(DISABLE_DEACTIVATION);
                Unpark(*c, *c->object);
                Awake(*c);
            }
    }
}

void World::Note(BodyEntry& b) {
    // A transform whose matrix is not cached takes further changes without a new stamp: cache it first.
    b.transform->localToWorldMatrix();
    b.stamp = b.transform->changeStamp();
}

void World::SyncDynamic(BodyEntry& b) {
    Rigidbody& rb = *b.rb;
    const bool changed = b.changed;
    b.changed = false;
    Vector3 force(0.0f), kick(0.0f);
    bool wake = false;
    if (changed) {
        force = rb.pendingForce_;
        kick = rb.pendingVelocityChange_;
        wake = rb.wakeRequested_;
        rb.pendingForce_ = Vector3(0.0f);
        rb.pendingVelocityChange_ = Vector3(0.0f);
        rb.wakeRequested_ = false;
    }
    if (b.kinematic) return;

    btRigidBody& body = *b.body;
    bool activate = wake;
    const Transform& t = *b.transform;
    const bool teleported = t.localPosition() != b.localPosition || t.localRotation() != b.localRotation;
    const bool modeChanged =
        changed && (rb.mass_ != b.mass || rb.useGravity_ != b.gravity || rb.drag_ != b.drag ||
                    rb.angularDrag_ != b.angularDrag || rb.constraints_ != b.constraints);
    const bool velocityChanged = changed && rb.velocity_ != b.velocity;
    const bool spinChanged = changed && rb.angularVelocity_ != b.angularVelocity;
    if (b.fallen || b.resting) {
        if (!wake && force == Vector3(0.0f) && kick == Vector3(0.0f) && !teleported && !modeChanged &&
            !velocityChanged && !spinChanged) {
            Note(b);
            return;
        }
        if (b.fallen)
            Land(b);
        else
            Rouse(b);
    }
    if (teleported) {
        const Pose p = Decompose(t.localToWorldMatrix());
        const btTransform bt(Bt(p.rotation), Bt(p.position));
        body.setWorldTransform(bt);
        body.setInterpolationWorldTransform(bt);
        world_->updateSingleAabb(&body);
        b.localPosition = t.localPosition();
        b.localRotation = t.localRotation();
        activate = true;
    }
    Note(b);
    if (modeChanged) {
        // This also sets the velocities from the fields, which hold the simulated ones unless code changed
        // them.
        ApplyMode(b);
        activate = true;
    }
    if (velocityChanged) {
        body.setLinearVelocity(Bt(rb.velocity_) * body.getLinearFactor());
        b.velocity = rb.velocity_;
        activate = true;
    }
    if (spinChanged) {
        body.setAngularVelocity(Bt(rb.angularVelocity_) * body.getAngularFactor());
        b.angularVelocity = rb.angularVelocity_;
        activate = true;
    }
    if (kick != Vector3(0.0f)) {
        body.setLinearVelocity(body.getLinearVelocity() + Bt(kick) * body.getLinearFactor());
        activate = true;
    }
    if (force != Vector3(0.0f)) {
        // Bullet clears applied forces after each step: this one acts for exactly one step.
        body.applyCentralForce(Bt(force));
        activate = true;
    }
    if (activate) body.activate(true);
}

// --- The step -----------------------------------------------------------------------------------------

void World::Step(float dt) {
    // No sub-steps: the frame already cuts time into fixed steps.
    world_->stepSimulation(dt, 0);
    bool park = false;
    // Moved colliders that stood still through the step sleep.
    for (size_t i = 0; i < awake_.size();) {
        ColliderEntry* c = awake_[i];
        if (c->movedThisStep) {
            c->movedThisStep = false;
            ++i;
            continue;
        }
        c->object->forceActivationState(ISLAND_SLEEPING);
        c->awake = false;
        awake_[i] = awake_.back();
        awake_.pop_back();
        park = true;
    }
    // Only what Bullet simulates: resting and fallen bodies have nothing to write back.
    auto& movers = world_->getNonStaticRigidBodies();
    movers_.resize(static_cast<size_t>(movers.size()));
    for (int i = 0; i < movers.size(); ++i)
        movers_[static_cast<size_t>(i)] = movers[i];
    resting_.clear();
    for (btRigidBody* mover : movers_) {
        BodyEntry& b = *static_cast<BodyEntry*>(static_cast<Entry*>(mover->getUserPointer()));
        if (b.kinematic) {
            // Still through this step: Bullet gave it no velocity, and it may sleep.
            if (!b.movedThisStep) {
                b.body->forceActivationState(ISLAND_SLEEPING);
                park = true;
            }
            b.movedThisStep = false;
            continue;
        }
        btRigidBody& body = *b.body;
        const bool active = body.isActive();
        if (active) {
            b.asleepSteps = 0;
        } else if (!b.awake && ++b.asleepSteps >= kRestSteps && !b.parts.empty()) {
            resting_.push_back(&b);
        }
        if (!active && !b.awake) continue;
        b.awake = active;
        if (active && b.piece) {
            // Bullet counts the still time up to its own delay; a piece's counts faster.
            const float still = body.getDeactivationTime();
            if (still > 0.0f)
                body.setDeactivationTime(still + dt * (gDeactivationTime / kPieceSleepDelay - 1.0f));
        }
        Rigidbody& rb = *b.rb;
        const btTransform& t = body.getWorldTransform();
        rb.transform->SetPosition(Glm(t.getOrigin()));
        rb.transform->SetRotation(Glm(t.getRotation()));
        b.localPosition = rb.transform->localPosition();
        b.localRotation = rb.transform->localRotation();
        Note(b);
        rb.velocity_ = b.velocity = Glm(body.getLinearVelocity());
        rb.angularVelocity_ = b.angularVelocity = Glm(body.getAngularVelocity());
        // With nothing to land on anywhere, nothing has fallen off.
        if (t.getOrigin().y() < lowest_ - kFallDepth && std::isfinite(lowest_)) Fall(b);
    }
    if (!resting_.empty()) {
        Rest(resting_);
        park = true;
    }
    if (park) Park();
}

// A body asleep for a while rests: Bullet keeps it as a static object, so that it costs nothing in the
// islands, the solver or the integration, and its pairs with what stands still (the ground, other resting
// pieces) are dropped. What can wake it keeps its pairs: awake dynamic bodies, what code moves, triggers.
// It wakes as Bullet would wake it from its sleep (see NearCallback, Rouse).
void World::Rest(const std::vector<BodyEntry*>& bodies) {
    for (BodyEntry* b : bodies) {
        b->resting = true;
        b->body->setMassProps(0.0f, btVector3(0, 0, 0));
        b->body->updateInertiaTensor();
    }
    struct Drop : btOverlapCallback {
        const PairFilter& filter;
        explicit Drop(const PairFilter& f) : filter(f) {}
        bool processOverlap(btBroadphasePair& p) override {
            const auto* a = static_cast<const btCollisionObject*>(p.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(p.m_pProxy1->m_clientObject);
            return (Resting(a) || Resting(b)) && !filter.needBroadphaseCollision(p.m_pProxy0, p.m_pProxy1);
        }
    } drop(filter_);
    broadphase_->getOverlappingPairCache()->processAllOverlappingPairs(&drop, dispatcher_.get());
    // Their overlaps with triggers that never moved go on as held pairs.
    const auto justRested = [&bodies](const ColliderEntry* c) {
        return c->inCompound && c->body && c->body->resting &&
               std::find(bodies.begin(), bodies.end(), c->body) != bodies.end();
    };
    const size_t before = held_.size();
    std::erase_if(pairs_, [&](const Pair& p) {
        if (justRested(p.a) && StillTrigger(p.b))
            Hold(p, p.a->body, p.b);
        else if (justRested(p.b) && StillTrigger(p.a))
            Hold(p, p.b->body, p.a);
        else
            return false;
        return true;
    });
    SortHeld(before);
}

void World::Hold(const Pair& p, BodyEntry* body, const ColliderEntry* trigger) {
    held_.push_back({p, body, trigger});
    held_.back().Count(1);
    foundValid_ = false;
    heldQuietAt_ = 0;
}

// Kept in key order, so that UpdatePairs walks them with the manifolds' pairs instead of sorting all.
void World::SortHeld(size_t from) {
    if (held_.size() > from)
        std::sort(held_.begin(), held_.end(),
                  [](const HeldPair& x, const HeldPair& y) { return x.pair.key < y.pair.key; });
}

void World::Park() {
    const auto out = [](const btCollisionObject* o) { return Resting(o) || Parks(o); };
    auto& movers = world_->getNonStaticRigidBodies();
    int kept = 0;
    for (int i = 0; i < movers.size(); ++i)
        if (!out(movers[i])) movers[kept++] = movers[i];
    movers.resize(kept);
    auto& objects = world_->getCollisionObjectArray();
    kept = 0;
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        if (out(o)) {
            if (Parks(o)) {
                Entry& e = *static_cast<Entry*>(o->getUserPointer());
                Parked(e, *o);
                ListOnce(parking_, e, &Entry::parking);
            } else {
                Unlisted(*o);
            }
            continue;
        }
        o->setWorldArrayIndex(kept);
        objects[kept++] = o;
    }
    objects.resize(kept);
}

// Out of the lists, it takes what Bullet's step would have left on an object that is not in them.
void World::Unlisted(btCollisionObject& o) {
    o.setWorldArrayIndex(-1);
    o.setIslandTag(-1);
    o.setCompanionId(-2);
}

void World::Parked(Entry& e, btCollisionObject& o) {
    Unlisted(o);
    e.parked = true;
}

void World::Unpark(Entry& e, btCollisionObject& o) {
    if (!e.parked) return;
    e.parked = false;
    Relist(o);
    if (e.isBody)
        Unhold(static_cast<BodyEntry&>(e));
    else
        Unhold(static_cast<ColliderEntry&>(e));
    Repair(o);
}

namespace {

// The proxies whose boxes meet a box, as Bullet's broadphase keeps them.
struct Near : btBroadphaseAabbCallback {
    std::vector<btBroadphaseProxy*> found;
    bool process(const btBroadphaseProxy* p) override {
        found.push_back(const_cast<btBroadphaseProxy*>(p));
        return true;
    }
};

// What Bullet's broadphase pairs a proxy with: the proxies whose (enlarged) boxes meet its own.
void Neighbours(btDbvtBroadphase& broadphase, const btBroadphaseProxy* self, Near& near) {
    const btDbvtVolume& box = static_cast<const btDbvtProxy*>(self)->leaf->volume;
    near.found.clear();
    broadphase.aabbTest(box.Mins(), box.Maxs(), near);
}

}  // namespace

// Both sides asleep, Bullet would leave their pairs as they are, walking past them a few times a step: the
// overlaps go on as held pairs, and the pairs leave Bullet until the sleeper wakes. A trigger that never
// moved is left to move before it wakes anything (SyncBare lets its held pairs go).
void World::HoldParked() {
    const auto owner = [](ColliderEntry* c) -> Entry* {
        return c->inCompound ? static_cast<Entry*>(c->body) : static_cast<Entry*>(c);
    };
    const size_t before = held_.size();
    std::erase_if(pairs_, [&](const Pair& p) {
        Entry* a = owner(p.a);
        Entry* b = owner(p.b);
        Entry* sleeper = a->parking && StillTrigger(b) ? a : b->parking && StillTrigger(a) ? b : nullptr;
        if (!sleeper) return false;
        Hold(p, sleeper->isBody ? static_cast<BodyEntry*>(sleeper) : nullptr, sleeper == a ? p.b : p.a);
        return true;
    });
    SortHeld(before);
    btOverlappingPairCache& cache = *broadphase_->getOverlappingPairCache();
    Near near;
    for (Entry* e : parking_) {
        e->parking = false;
        btCollisionObject* o = e->isBody
                                   ? static_cast<btCollisionObject*>(static_cast<BodyEntry*>(e)->body.get())
                                   : static_cast<ColliderEntry*>(e)->object.get();
        btBroadphaseProxy* self = o->getBroadphaseHandle();
        Neighbours(*broadphase_, self, near);
        for (btBroadphaseProxy* other : near.found) {
            const Entry* oe = EntryOf(static_cast<const btCollisionObject*>(other->m_clientObject));
            if (other == self || !oe || !StillTrigger(oe) || !cache.findPair(self, other)) continue;
            cache.removeOverlappingPair(self, other, dispatcher_.get());
        }
    }
    parking_.clear();
}

void World::Repair(btCollisionObject& o) {
    btBroadphaseProxy* self = o.getBroadphaseHandle();
    Near near;
    Neighbours(*broadphase_, self, near);
    btOverlappingPairCache& cache = *broadphase_->getOverlappingPairCache();
    for (btBroadphaseProxy* other : near.found) {
        const Entry* oe = EntryOf(static_cast<const btCollisionObject*>(other->m_clientObject));
        if (other != self && oe && StillTrigger(oe)) cache.addOverlappingPair(self, other);
    }
}

void World::Relist(btCollisionObject& o) {
    if (o.getWorldArrayIndex() >= 0) return;
    auto& objects = world_->getCollisionObjectArray();
    o.setWorldArrayIndex(objects.size());
    objects.push_back(&o);
    if (o.getInternalType() == btCollisionObject::CO_RIGID_BODY)
        world_->getNonStaticRigidBodies().push_back(static_cast<btRigidBody*>(&o));
}

void World::Remove(ColliderEntry& c, btCollisionObject& o) {
    Relist(o);
    c.parked = false;
    world_->removeCollisionObject(&o);
}

void World::Touched(const btCollisionObject& o) {
    ListOnce(touched_, *static_cast<BodyEntry*>(static_cast<Entry*>(o.getUserPointer())),
             &BodyEntry::touched);
}

void World::RouseTouched() {
    for (BodyEntry* b : touched_) {
        b->touched = false;
        Rouse(*b);
    }
    touched_.clear();
}

// A resting body becomes a sleeping one again, and so does every resting body it leans on, and so on: the
// island Bullet would have kept asleep. Their pairs come back with fresh contacts, so that from here on
// Bullet's own rules wake them (an awake body in the island, a kinematic one's manifold) as if they had
// slept all along.
void World::Rouse(BodyEntry& first) {
    if (!first.resting) return;
    std::vector<BodyEntry*> woken;
    const auto wake = [&](BodyEntry& b) {
        b.resting = false;
        b.asleepSteps = 0;
        Unhold(b);
        btRigidBody& body = *b.body;
        const float mass = std::max(b.mass, kMinMass);
        btVector3 inertia(0, 0, 0);
        body.getCollisionShape()->calculateLocalInertia(mass, inertia);
        body.setMassProps(mass, inertia);
        body.setGravity(btVector3(body.getGravity()));
        body.updateInertiaTensor();
        world_->getNonStaticRigidBodies().push_back(&body);
        auto& objects = world_->getCollisionObjectArray();
        body.setWorldArrayIndex(objects.size());
        objects.push_back(&body);
        woken.push_back(&b);
    };
    Near near;
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> candidates;
    wake(first);
    for (size_t i = 0; i < woken.size(); ++i) {
        btBroadphaseProxy* self = woken[i]->body->getBroadphaseHandle();
        near.found.clear();
        broadphase_->aabbTest(self->m_aabbMin, self->m_aabbMax, near);
        for (btBroadphaseProxy* other : near.found) {
            if (other == self) continue;
            const auto* o = static_cast<const btCollisionObject*>(other->m_clientObject);
            if (Resting(o)) wake(*static_cast<BodyEntry*>(static_cast<Entry*>(o->getUserPointer())));
            candidates.emplace_back(self, other);
        }
    }
    btOverlappingPairCache& cache = *broadphase_->getOverlappingPairCache();
    for (auto [a, b] : candidates)
        cache.addOverlappingPair(a, b);
    // Bullet tests no pair of two sleepers: awake for the test, asleep again after it.
    for (BodyEntry* b : woken)
        b->body->setActivationState(ACTIVE_TAG);
    for (auto [a, b] : candidates) {
        btBroadphasePair* p = cache.findPair(a, b);
        if (p && !p->m_algorithm)
            btCollisionDispatcher::defaultNearCallback(*p, *dispatcher_, world_->getDispatchInfo());
    }
    for (BodyEntry* b : woken)
        b->body->forceActivationState(ISLAND_SLEEPING);
}

// A body far below anything it could land on would fall for ever, each step sweeping a faster and longer
// path: it stops where it is, out of the world, and lies there like a sleeping one. (The bottom of the
// world only goes down: a collider that leaves keeps it where it was.)
void World::Fall(BodyEntry& b) {
    world_->removeRigidBody(b.body.get());
    b.fallen = true;
    b.awake = false;
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.rb->velocity_ = b.velocity = Vector3(0.0f);
    b.rb->angularVelocity_ = b.angularVelocity = Vector3(0.0f);
}

void World::Land(BodyEntry& b) {
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.fallen = false;
}

// Two colliders overlap when a contact point of their manifold has no gap: Bullet keeps points a little
// apart too, and those are not an overlap.
void World::UpdatePairs(std::vector<TriggerEvent>& events, bool destroyPending) {
    ComparePairs(events, destroyPending);
    if (!parking_.empty()) HoldParked();
}

void World::ComparePairs(std::vector<TriggerEvent>& events, bool destroyPending) {
    const auto gone = [destroyPending](const ColliderEntry& c) { return destroyPending && Gone(c); };
    scratch_.clear();
    const int n = dispatcher_->getNumManifolds();
    btPersistentManifold** manifolds = dispatcher_->getInternalManifoldPointer();
    for (int i = 0; i < n; ++i) {
        // Most manifolds are solid contacts (pieces on the ground): only triggers matter here, and a
        // trigger's Bullet object takes no contact response. Objects are fetched ahead; the misses overlap.
        if (i + 4 < n) {
            __builtin_prefetch(manifolds[i + 4]->getBody0());
            __builtin_prefetch(manifolds[i + 4]->getBody1());
        }
        const btPersistentManifold* m = manifolds[i];
        const btCollisionObject* oa = m->getBody0();
        const btCollisionObject* ob = m->getBody1();
        if (oa->hasContactResponse() && ob->hasContactResponse()) continue;
        // Each object carries its collider's id and trigger flag (see AddBare), so that most manifolds need
        // no entry loaded.
        const int idA = oa->getUserIndex(), idB = ob->getUserIndex();
        const bool known = idA > 0 && idB > 0 && !destroyPending;
        if (known && oa->getUserIndex2() != 1 && ob->getUserIndex2() != 1) continue;
        const Entry* ea = EntryOf(oa);
        const Entry* eb = EntryOf(ob);
        if (!known && (!ea || !eb || (!ea->trigger && !eb->trigger))) continue;
        // Bullet keeps a contact that a jump along its normal made deeper until the broadphase drops the
        // pair, which it does a few pairs a step: boxes that no longer meet do not overlap.
        const btBroadphaseProxy* pa = oa->getBroadphaseHandle();
        const btBroadphaseProxy* pb = ob->getBroadphaseHandle();
        if (!TestAabbAgainstAabb2(pa->m_aabbMin, pa->m_aabbMax, pb->m_aabbMin, pb->m_aabbMax)) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            if (pt.getDistance() > 0.0f) continue;
            if (known) {
                // The colliders are looked up only if the pair is new.
                if (idA == idB) break;
                const auto lo = static_cast<std::uint64_t>(std::min(idA, idB));
                const auto hi = static_cast<std::uint64_t>(std::max(idA, idB));
                Pair p;
                p.key = (lo << 32) | hi;
                p.objects[0] = idA < idB ? oa : ob;
                p.objects[1] = idA < idB ? ob : oa;
                scratch_.push_back(p);
                break;
            }
            ColliderEntry* ca = Resolve(ea, pt.m_index0);
            ColliderEntry* cb = Resolve(eb, pt.m_index1);
            if (ca && cb && ca != cb && !gone(*ca) && !gone(*cb)) scratch_.push_back(MakePair(ca, cb));
            break;
        }
    }
    const auto event = [&events](TriggerKind kind, const Pair& p) {
        events.push_back(
            {kind, p.a, p.b, static_cast<std::uint32_t>(p.key >> 32), static_cast<std::uint32_t>(p.key)});
    };
    // Most pairs are loose pieces resting in an item's trigger, and nothing on either side listens to their
    // Stay: such a Stay is not raised at all, and the pair remembers it until a component is added anywhere.
    const std::uint64_t quiet = GameObject::AttachClock() + 1;
    const auto stay = [&](Pair& p) {
        if (p.quietAt == quiet) return;
        if (TakesStay(*p.a) || TakesStay(*p.b))
            event(TriggerKind::Stay, p);
        else
            p.quietAt = quiet;
    };
    // Held pairs stay apart from the manifolds' pairs and do not change while held: they are walked in key
    // order with the others, so that events come in the one key order, but never copied or diffed. Bullet
    // never pairs what is held. Once every held pair was quiet, none is walked until a pair is held or a
    // component is attached (only that can make a side take Stay).
    constexpr std::uint64_t kEnd = std::numeric_limits<std::uint64_t>::max();
    const size_t heldCount = heldQuietAt_ == quiet ? 0 : held_.size();
    bool heldQuiet = true;
    const auto keyAt = [](const std::vector<Pair>& list, size_t i) {
        return i < list.size() ? list[i].key : kEnd;
    };
    const auto heldAt = [&](size_t k) { return k < heldCount ? held_[k].pair.key : kEnd; };
    const auto stayHeld = [&](Pair& p) {
        if (gone(*p.a) || gone(*p.b)) {
            heldQuiet = false;
            return;
        }
        stay(p);
        heldQuiet = heldQuiet && p.quietAt == quiet;
    };
    const auto noteHeld = [&] {
        if (heldCount > 0 && heldQuiet) heldQuietAt_ = quiet;
    };
    // Most steps find the very pairs of the last one, in the same order: then nothing entered or left.
    // No pair was held or let go since (each change clears foundValid_) and no collider is on its way out.
    const auto sameKey = [](const Pair& p, std::uint64_t key) { return p.key == key; };
    if (foundValid_ && !destroyPending &&
        std::equal(scratch_.begin(), scratch_.end(), found_.begin(), found_.end(), sameKey)) {
        size_t i = 0, k = 0;
        while (i < pairs_.size() || k < heldCount) {
            if (heldAt(k) < keyAt(pairs_, i))
                stayHeld(held_[k++].pair);
            else
                stay(pairs_[i++]);
        }
        noteHeld();
        return;
    }
    found_.clear();
    for (const Pair& p : scratch_)
        found_.push_back(p.key);
    foundValid_ = !destroyPending;

    std::sort(scratch_.begin(), scratch_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    scratch_.erase(std::unique(scratch_.begin(), scratch_.end(),
                               [](const Pair& x, const Pair& y) { return x.key == y.key; }),
                   scratch_.end());

    size_t i = 0, j = 0, k = 0;
    size_t kept = 0;
    while (i < pairs_.size() || j < scratch_.size() || k < heldCount) {
        const std::uint64_t ki = keyAt(pairs_, i), kj = keyAt(scratch_, j), kk = heldAt(k);
        if (kk < ki && kk < kj) {
            stayHeld(held_[k++].pair);
        } else if (ki < kj) {
            // A collider on its way out (Destroy was called) ends its pairs without an Exit.
            if (!gone(*pairs_[i].a) && !gone(*pairs_[i].b)) event(TriggerKind::Exit, pairs_[i]);
            ++i;
        } else if (kj < ki) {
            Pair& p = scratch_[j++];
            if (!p.a) {
                // Both objects carry one collider each (their ids say so).
                p.a = Resolve(EntryOf(p.objects[0]), -1);
                p.b = Resolve(EntryOf(p.objects[1]), -1);
            }
            event(TriggerKind::Enter, p);
            scratch_[kept++] = p;
        } else {
            Pair& p = scratch_[j++];
            p.a = pairs_[i].a;
            p.b = pairs_[i].b;
            p.quietAt = pairs_[i].quietAt;
            ++i;
            stay(p);
            scratch_[kept++] = p;
        }
    }
    scratch_.resize(kept);
    pairs_.swap(scratch_);
    noteHeld();
}

// --- Queries ------------------------------------------------------------------------------------------

namespace {

// Where a segment from `from` to `to` first enters a box, as a fraction of the segment, with the face's
// normal. Bullet's convex casts (subsimplex and GJK alike) stop within a tolerance that grows with the
// shape, so on a track-long box points land off the face, normals tilt and rays slip past: boxes are cut
// exactly instead, in double. A segment that starts inside misses, as Bullet's casts do; one that starts on
// a face hits it at 0.
bool RayBox(const btTransform& t, const btVector3& half, const btVector3& from, const btVector3& to,
            double& fraction, btVector3& normal) {
    const btMatrix3x3& basis = t.getBasis();
    double a[3], d[3];
    for (int i = 0; i < 3; ++i) {
        // Along the box's axis i: the column i of its rotation.
        double pa = 0.0, pd = 0.0;
        for (int k = 0; k < 3; ++k) {
            const double axis = basis[k][i];
            pa += axis * (double(from[k]) - double(t.getOrigin()[k]));
            pd += axis * (double(to[k]) - double(from[k]));
        }
        a[i] = pa;
        d[i] = pd;
    }
    double nearest = -std::numeric_limits<double>::infinity();
    double farthest = std::numeric_limits<double>::infinity();
    int face = -1;
    double side = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double h = half[i];
        if (d[i] == 0.0) {
            if (std::fabs(a[i]) > h) return false;
            continue;
        }
        // Entering through the face that looks against the ray.
        const double s = d[i] > 0.0 ? -1.0 : 1.0;
        const double enter = (s * h - a[i]) / d[i];
        const double leave = (-s * h - a[i]) / d[i];
        if (enter > nearest) {
            nearest = enter;
            face = i;
            side = s;
        }
        farthest = std::min(farthest, leave);
    }
    if (face < 0 || nearest < 0.0 || nearest > 1.0 || nearest > farthest) return false;
    fraction = nearest;
    normal = basis.getColumn(face) * btScalar(side);
    return true;
}

// The nearest solid collider in the mask along a segment. Bullet's broadphase finds the candidates; each
// box is cut by RayBox, the round shapes by Bullet's GJK cast, which is close enough at their sizes. Parts
// of a compound body are tested one by one, each answering for its own layer.
struct RayQuery : btBroadphaseRayCallback {
    RayQuery(const btVector3& from, const btVector3& to, int mask) : from(from), to(to), mask(mask) {
        btVector3 dir = to - from;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < btScalar(0);
        }
        m_lambda_max = dir.dot(to - from);
    }

    btVector3 from, to;
    int mask;
    double fraction = 1.0;
    btVector3 normal{0, 1, 0};
    ColliderEntry* hit = nullptr;

    bool process(const btBroadphaseProxy* proxy) override {
        // Bullet's single-object ray test takes a non-const object; it does not change it.
        auto* object = static_cast<btCollisionObject*>(proxy->m_clientObject);
        const Entry* e = EntryOf(object);
        if (!e) return true;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& t = object->getWorldTransform();
        if (e->isBody && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Test(*object, *compound->getChildShape(i), t * compound->getChildTransform(i), Resolve(e, i));
        } else if (!e->isBody || !static_cast<const BodyEntry*>(e)->parts.empty()) {
            Test(*object, *shape, t, Resolve(e, -1));
        }
        return true;
    }

    void Test(btCollisionObject& object, const btCollisionShape& shape, const btTransform& t,
              ColliderEntry* c) {
        if (!c || c->trigger || !InMask(*c, mask)) return;
        double f = 0.0;
        btVector3 n;
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            if (!RayBox(t, half, from, to, f, n) || f >= fraction) return;
        } else {
            btCollisionWorld::ClosestRayResultCallback cb(from, to);
            cb.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
            cb.m_closestHitFraction = btScalar(fraction);
            btCollisionWorld::rayTestSingle(btTransform(btMatrix3x3::getIdentity(), from),
                                            btTransform(btMatrix3x3::getIdentity(), to), &object, &shape, t,
                                            cb);
            if (!cb.hasHit()) return;
            f = cb.m_closestHitFraction;
            n = cb.m_hitNormalWorld;
        }
        fraction = f;
        normal = n;
        hit = c;
    }
};

}  // namespace

std::optional<RayResult> World::Raycast(const Vector3& from, const Vector3& to, int layerMask) {
    RayQuery q(Bt(from), Bt(to), layerMask);
    broadphase_->rayTest(q.from, q.to, q);
    if (!q.hit) return std::nullopt;
    const glm::dvec3 span = glm::dvec3(to) - glm::dvec3(from);
    const btVector3 n = q.normal.length2() > 0 ? q.normal.normalized() : btVector3(0, 1, 0);
    return RayResult{Vector3(glm::dvec3(from) + span * q.fraction), Glm(n),
                     static_cast<float>(glm::length(span) * q.fraction), q.hit};
}

void World::WakeUp(BodyEntry& b) {
    if (!b.body) return;
    Rouse(b);
    if (b.inWorld && !b.fallen) Unpark(b, *b.body);
    b.body->activate(true);
}

bool World::IsSleeping(const BodyEntry& b) const {
    return b.body && !b.kinematic && (b.fallen || b.body->getActivationState() == ISLAND_SLEEPING);
}

}  // namespace engine::physics_detail
