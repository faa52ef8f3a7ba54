// The physics world before, during and after a step: syncing from the transforms, stepping, writing back,
// the trigger pairs, and ray casts.
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <limits>
#include <utility>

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
        if (!b.body || b.state == BodyState::Unbuilt) continue;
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
    TakeOut(b);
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
    b.state = BodyState::Simulated;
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
        world_->removeCollisionObject(c.object.get());
        c.object->setCollisionShape(c.shape.get());
        readd = true;
    }
    if (m != c.matrix && !c.moving) {
        // The first move: from now on it is checked against colliders that stand still.
        c.moving = c.collider->moved_ = true;
        if (!readd) world_->removeCollisionObject(c.object.get());
        readd = true;
    }
    if (m != c.matrix || readd) WakeHolders(c);
    if (m != c.matrix) {
        c.movedThisStep = true;
        if (c.object->getActivationState() == ISLAND_SLEEPING && c.moving) {
            c.object->forceActivationState(DISABLE_DEACTIVATION);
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
    if (b.body->getActivationState() == ISLAND_SLEEPING) b.body->forceActivationState(DISABLE_DEACTIVATION);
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
        if (b->state != BodyState::Unbuilt && (b->changed || b->transform->changeStamp() != b->stamp))
            SyncDynamic(*b);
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
            if (owned->state == BodyState::Simulated && owned->kinematic)
                owned->body->forceActivationState(DISABLE_DEACTIVATION);
        for (ColliderEntry* c : bare_)
            if (c->moving) {
                c->object->forceActivationState(DISABLE_DEACTIVATION);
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
    if (b.state != BodyState::Simulated) {
        if (!wake && force == Vector3(0.0f) && kick == Vector3(0.0f) && !teleported && !modeChanged &&
            !velocityChanged && !spinChanged) {
            Note(b);
            return;
        }
        Wake(b);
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
    LookAhead(dt);
    // No sub-steps: the frame already cuts time into fixed steps.
    world_->stepSimulation(dt, 0);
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
    }
    // Only what Bullet simulates: still and fallen bodies have nothing to write back. The walk takes a copy
    // of Bullet's list, since bodies leave the world on the way.
    const auto& movers = world_->getNonStaticRigidBodies();
    movers_.resize(static_cast<size_t>(movers.size()));
    for (int i = 0; i < movers.size(); ++i)
        movers_[static_cast<size_t>(i)] = movers[i];
    settled_.clear();
    for (btRigidBody* mover : movers_) {
        BodyEntry& b = *static_cast<BodyEntry*>(static_cast<Entry*>(mover->getUserPointer()));
        if (b.kinematic) {
            // Still through this step: Bullet gave it no velocity, and it may sleep.
            if (!b.movedThisStep) b.body->forceActivationState(ISLAND_SLEEPING);
            b.movedThisStep = false;
            continue;
        }
        btRigidBody& body = *b.body;
        const bool active = body.isActive();
        if (active) {
            b.asleepSteps = 0;
        } else if (!b.awake && ++b.asleepSteps >= kStillSteps && !b.parts.empty()) {
            settled_.push_back(&b);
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
        if (t.getOrigin().y() < lowest_ - kFallDepth && std::isfinite(lowest_)) FallOff(b);
    }
    for (BodyEntry* b : settled_)
        ToStill(*b);
}

// A body asleep for a while is still: it leaves Bullet's world, where it would cost a place in every walk
// over its objects and pairs with everything around it, and lies in the world's own tree of boxes. Its
// trigger pairs go on as held pairs. What moves wakes it before a step reaches it (LookAhead), and code
// wakes it by changing it; it then goes back into Bullet's world awake, and Bullet's own rules go on.
void World::ToStill(BodyEntry& b) {
    const size_t before = held_.size();
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.a->inCompound && p.a->body == &b)
            Hold(p, &b, p.b);
        else if (p.b->inCompound && p.b->body == &b)
            Hold(p, &b, p.a);
        else
            return false;
        return true;
    });
    SortHeld(before);
    world_->removeRigidBody(b.body.get());
    btVector3 lo, hi;
    b.body->getAabb(lo, hi);
    b.leaf = stillTree_.insert(btDbvtVolume::FromMM(lo, hi), &b);
    b.state = BodyState::Still;
    b.awake = false;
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

namespace {

struct Collect : btDbvt::ICollide {
    std::vector<BodyEntry*>& found;
    explicit Collect(std::vector<BodyEntry*>& f) : found(f) {}
    void Process(const btDbvtNode* leaf) override { found.push_back(static_cast<BodyEntry*>(leaf->data)); }
};

}  // namespace

void World::StillIn(const btVector3& lo, const btVector3& hi, std::vector<BodyEntry*>& found) {
    if (!stillTree_.m_root) return;
    Collect collect(found);
    const btVector3 reach(kReach, kReach, kReach);
    stillTree_.collideTV(stillTree_.m_root, btDbvtVolume::FromMM(lo - reach, hi + reach), collect);
}

void World::LookAhead(float dt) {
    reached_.clear();
    const bool still = stillTree_.m_root != nullptr;
    const btVector3 fall = gravity_ * dt;
    const auto& bodies = std::as_const(*world_).getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        btRigidBody* o = bodies[i];
        auto& b = *static_cast<BodyEntry*>(static_cast<Entry*>(o->getUserPointer()));
        btVector3 lo, hi;
        if (b.kinematic) {
            if (still && b.movedThisStep) {
                o->getAabb(lo, hi);
                StillIn(lo, hi, reached_);
            }
            continue;
        }
        if (!o->isActive()) continue;
        o->getAabb(lo, hi);
        // Below every collider and kinematic body there is nothing to pass through: no sweep.
        o->setCcdMotionThreshold(hi.y() < lowest_ ? 0.0f : b.sweepAbove);
        if (!still) continue;
        // Where the step may take it: its box swept along this step's motion.
        const btVector3 move = (o->getLinearVelocity() + fall) * dt;
        btVector3 from = lo + move, to = hi + move;
        from.setMin(lo);
        to.setMax(hi);
        StillIn(from, to, reached_);
    }
    if (!still) return;
    for (const ColliderEntry* c : awake_)
        if (c->movedThisStep) {
            btVector3 lo, hi;
            c->object->getCollisionShape()->getAabb(c->object->getWorldTransform(), lo, hi);
            StillIn(lo, hi, reached_);
        }
    if (!reached_.empty()) Wake(reached_);
}

void World::Wake(BodyEntry& b) {
    std::vector<BodyEntry*> one{&b};
    Wake(one);
}

// A still body that wakes takes with it every still body it touches, and so on: a pile wakes as Bullet would
// wake an island. The order is by id, so that Bullet's lists come out the same on every run.
void World::Wake(std::vector<BodyEntry*>& bodies) {
    std::vector<BodyEntry*> woken;
    for (size_t i = 0; i < bodies.size(); ++i) {
        BodyEntry& b = *bodies[i];
        if (b.state != BodyState::Still && b.state != BodyState::Fallen) continue;
        if (b.leaf) {
            btVector3 lo, hi;
            b.body->getAabb(lo, hi);
            stillTree_.remove(b.leaf);
            b.leaf = nullptr;
            // Marked Simulated at once, so that it is found only once.
            b.state = BodyState::Simulated;
            StillIn(lo, hi, bodies);
        } else {
            b.state = BodyState::Simulated;
        }
        woken.push_back(&b);
    }
    std::sort(woken.begin(), woken.end(), ById);
    for (BodyEntry* b : woken) {
        Unhold(*b);
        b->asleepSteps = 0;
        world_->addRigidBody(b->body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        b->body->activate(true);
    }
}

// A body far below anything it could land on would fall for ever, each step sweeping a faster and longer
// path: it stops where it is, out of the world, and lies there like a sleeping one. (The bottom of the
// world only goes down: a collider that leaves keeps it where it was.)
void World::FallOff(BodyEntry& b) {
    world_->removeRigidBody(b.body.get());
    b.state = BodyState::Fallen;
    b.awake = false;
    b.body->setLinearVelocity(btVector3(0, 0, 0));
    b.body->setAngularVelocity(btVector3(0, 0, 0));
    b.rb->velocity_ = b.velocity = Vector3(0.0f);
    b.rb->angularVelocity_ = b.angularVelocity = Vector3(0.0f);
}

int World::simulatedBodyCount() const {
    int n = 0;
    for (int i = 0; i < world_->getNonStaticRigidBodies().size(); ++i)
        n += world_->getNonStaticRigidBodies()[i]->isActive() ? 1 : 0;
    return n;
}

// Two colliders overlap when a contact point of their manifold has no gap: Bullet keeps points a little
// apart too, and those are not an overlap.
void World::UpdatePairs(std::vector<TriggerEvent>& events, bool destroyPending) {
    ComparePairs(events, destroyPending);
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
        Visit(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

    void Visit(btCollisionObject* object) {
        const Entry* e = EntryOf(object);
        if (!e) return;
        const btCollisionShape* shape = object->getCollisionShape();
        const btTransform& t = object->getWorldTransform();
        if (e->isBody && shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
            const auto* compound = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                Test(*object, *compound->getChildShape(i), t * compound->getChildTransform(i), Resolve(e, i));
        } else if (!e->isBody || !static_cast<const BodyEntry*>(e)->parts.empty()) {
            Test(*object, *shape, t, Resolve(e, -1));
        }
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

// The still bodies along a ray, out of Bullet's broadphase but where they lie.
struct StillRay : btDbvt::ICollide {
    RayQuery& query;
    explicit StillRay(RayQuery& q) : query(q) {}
    void Process(const btDbvtNode* leaf) override {
        query.Visit(static_cast<BodyEntry*>(leaf->data)->body.get());
    }
};

}  // namespace

std::optional<RayResult> World::Raycast(const Vector3& from, const Vector3& to, int layerMask) {
    RayQuery q(Bt(from), Bt(to), layerMask);
    broadphase_->rayTest(q.from, q.to, q);
    if (stillTree_.m_root) {
        StillRay still(q);
        btDbvt::rayTest(stillTree_.m_root, q.from, q.to, still);
    }
    if (!q.hit) return std::nullopt;
    const glm::dvec3 span = glm::dvec3(to) - glm::dvec3(from);
    const btVector3 n = q.normal.length2() > 0 ? q.normal.normalized() : btVector3(0, 1, 0);
    return RayResult{Vector3(glm::dvec3(from) + span * q.fraction), Glm(n),
                     static_cast<float>(glm::length(span) * q.fraction), q.hit};
}

// A fallen body waits for the next step, which sees the wake-up among the body's changes.
void World::WakeUp(BodyEntry& b) {
    if (!b.body) return;
    if (b.state == BodyState::Still) Wake(b);
    if (b.state == BodyState::Simulated) b.body->activate(true);
}

bool World::IsSleeping(const BodyEntry& b) const {
    if (!b.body || b.kinematic) return false;
    return b.state == BodyState::Still || b.state == BodyState::Fallen ||
           b.body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine::physics_detail
