// Before the step: colliders and kinematic bodies put where their transforms are, and what code changed on
// dynamic bodies handed to Bullet.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/physics_util.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

void World::SyncShapes(bool full, int rayMask) {
    BuildWhatChanged();
    // A ray cast's sync takes only what the ray can hit (solid colliders in its mask, bare or parts of a
    // kinematic body); the rest stays listed, or told, for the next sync.
    const auto hittable = [rayMask](const ColliderEntry& c) { return !c.trigger && InMask(c, rayMask); };
    if (full)
        CollectMoves();
    else
        CollectMoves([&](const Entry& e) {
            if (e.isBody) {
                const auto& b = static_cast<const BodyEntry&>(e);
                return b.kinematic && std::any_of(b.parts.begin(), b.parts.end(),
                                                  [&](const ColliderEntry* p) { return hittable(*p); });
            }
            const auto& c = static_cast<const ColliderEntry&>(e);
            return c.part() ? c.body->kinematic && hittable(c) : c.object && hittable(c);
        });
    // Bare colliders that moved or that a setter marked, by id (the order Bullet has always had them in).
    listed_.TakeInto(syncing_);
    for (ColliderEntry* c : syncing_) {
        if (!c->object || c->part()) continue;
        if (!full && !hittable(*c)) {
            MarkToSync(*c);
            continue;
        }
        SyncBare(*c, full);
        // Changed shape fields and trigger flags wait for a full sync.
        if (c->changed) MarkToSync(*c);
    }
    // Bodies that moved (kinematic ones follow their transforms) or that a setter marked; the list is kept
    // until Prepare.
    GatherBodiesToSync();
    for (BodyEntry* entry : candidates_) {
        BodyEntry& b = *entry;
        if (!b.body || b.state == BodyState::Unbuilt) continue;
        if (full && b.partChanged) {
            b.partChanged = false;
            for (ColliderEntry* part : b.parts) {
                if (!part->changed) continue;
                part->changed = false;
                if (part->collider->isTrigger_)
                    MarkToPlace(*part);
                else if (part->collider->shape() != part->local)
                    MarkToBuild(b);
            }
        }
        if (b.changed && b.rb->isKinematic_ != b.kinematic) SwitchMode(b);
        if (b.kinematic && (full || std::any_of(b.parts.begin(), b.parts.end(),
                                                [&](const ColliderEntry* p) { return hittable(*p); })))
            SyncKinematic(b);
    }
    BuildWhatChanged();
    // Only a full sync has looked at everything that moved: a ray cast's leaves the clock where it was, so
    // that what it skipped is still seen as moved.
    if (full) syncedAt_ = Transform::ChangeClock();
}

void World::SyncBare(ColliderEntry& c, bool full) {
    // Shape fields and the trigger flag are read only when a setter marked them, and only before a step.
    const bool check = full && c.changed;
    if (check) {
        c.changed = false;
        if (c.collider->isTrigger_ != c.trigger) {
            MarkToPlace(c);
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
    if (m != c.matrix && !c.moves()) {
        // The first move: from now on it is checked against colliders that stand still.
        c.collider->moved_ = true;
        if (!readd) world_->removeCollisionObject(c.object.get());
        readd = true;
    }
    if (m != c.matrix || readd) WakeHolders(c);
    if (m != c.matrix) {
        c.movedThisStep = true;
        if (c.state == ColliderState::Asleep) {
            c.object->forceActivationState(DISABLE_DEACTIVATION);
            ListAwake(c);
        }
    }
    c.matrix = m;
    c.object->setWorldTransform(ShapeTransform(m, s.center, p.rotation));
    if (readd) {
        AddBareObject(c);
    } else {
        world_->updateSingleAabb(c.object.get());  // ray casts before the step see it where it is
        LowerBottom(*c.object);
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
            if (glm::any(glm::greaterThan(glm::abs(pp.scale - part.scale), tolerance))) MarkToBuild(b);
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
    LowerBottom(*b.body);
    b.movedThisStep = true;
}

void World::SyncForStep() {
    SyncShapes();
    // A body needs a look when a setter marked it or its transform moved (by code, or by the last step's
    // write-back, which the stamp tells apart).
    GatherBodiesToSync();
    for (BodyEntry* b : candidates_)
        if (b->state != BodyState::Unbuilt && (b->changed || b->transform->changeStamp() != b->stamp))
            SyncDynamic(*b);
    // A marked body not yet in the world keeps its mark for the next step.
    queued_.EraseIf([](const BodyEntry* b) { return !b->changed && !b->partChanged; });
    moved_.clear();
    if (rouseKinematic_) {
        rouseKinematic_ = false;
        for (auto& owned : bodies_)
            if (owned->state == BodyState::Simulated && owned->kinematic)
                owned->body->forceActivationState(DISABLE_DEACTIVATION);
        for (ColliderEntry* c : bare_)
            if (c->state == ColliderState::Asleep) {
                c->object->forceActivationState(DISABLE_DEACTIVATION);
                ListAwake(*c);
            }
    }
}

void World::NoteTransformRead(BodyEntry& b) {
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
            NoteTransformRead(b);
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
    NoteTransformRead(b);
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

}  // namespace engine::physics_detail
