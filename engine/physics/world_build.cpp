// Building Bullet's objects: a collider bare or part of a body, a body's shape and its mode.
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_util.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

void World::BuildWhatChanged() {
    if (pendingBodies_.empty() && pendingColliders_.empty() && dirtyBodies_.empty()) return;
    pendingBodies_.TakeInto(building_);
    for (BodyEntry* b : building_)
        MarkToBuild(*b);
    pendingColliders_.TakeInto(placing_);
    for (ColliderEntry* c : placing_)
        Place(*c);
    dirtyBodies_.TakeInto(building_);
    for (BodyEntry* b : building_)
        BuildBody(*b);
}

// Puts a collider where it belongs now: a part of the nearest enabled Rigidbody at or above its object if it
// is solid, otherwise a Bullet object of its own (following that body, if any).
void World::Place(ColliderEntry& c) {
    BodyEntry* owner = nullptr;
    for (GameObject* o = c.collider->gameObject; o && !owner; o = o->parent())
        if (Rigidbody* rb = o->GetComponent<Rigidbody>()) owner = rb->entry_;
    Detach(c);
    c.trigger = c.collider->isTrigger_;
    c.body = owner;
    c.stay.reset();
    if (owner && !c.trigger) {
        c.state = ColliderState::Part;
        owner->parts.push_back(&c);
        MarkToBuild(*owner);
        return;
    }
    if (owner) owner->followers.push_back(&c);
    BuildBare(c);
}

void World::Detach(ColliderEntry& c) {
    WakeHolders(c);
    if (c.part()) {
        // The body's shape refers to this part's shape: take the body out until it is rebuilt.
        BodyEntry& b = *c.body;
        TakeOut(b);
        EraseOne(b.parts, &c);
        MarkToBuild(b);
    } else if (c.object) {
        world_->removeCollisionObject(c.object.get());
        c.object.reset();
        bare_.erase(std::lower_bound(bare_.begin(), bare_.end(), &c, ById));
    }
    if (c.body) EraseOne(c.body->followers, &c);
    c.body = nullptr;
    c.stay.reset();
    c.shape.reset();
    listed_.Remove(c);
    if (c.state == ColliderState::Moving) EraseOne(awake_, &c);
    c.state = ColliderState::Unbuilt;
    c.movedThisStep = false;
}

void World::BuildBare(ColliderEntry& c) {
    const Matrix4 m = c.collider->transform->localToWorldMatrix();
    const Pose p = Decompose(m);
    c.local = c.collider->shape();
    c.scale = p.scale;
    c.shape = MakeShape(c.local, p.scale);
    c.matrix = m;
    c.object = std::make_unique<btCollisionObject>();
    bare_.insert(std::lower_bound(bare_.begin(), bare_.end(), &c, ById), &c);
    c.object->setCollisionShape(c.shape.get());
    c.object->setUserPointer(static_cast<Entry*>(&c));
    c.object->setWorldTransform(ShapeTransform(m, c.local.center, p.rotation));
    c.object->setFriction(kFriction);
    AddBareObject(c);
}

void World::AddBareObject(ColliderEntry& c) {
    btCollisionObject& o = *c.object;
    const bool moved = c.collider->moved_;
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // A collider that code moves acts as kinematic: it stays awake and wakes what it touches. One that stands
    // still sleeps, so that Bullet skips it against other sleepers.
    flags |= moved ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    // What UpdatePairs reads of a pair without loading its entries: the collider's id and trigger flag.
    o.setUserIndex(static_cast<int>(c.id));
    o.setUserIndex2(c.trigger ? 1 : 0);
    o.forceActivationState(moved ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (moved) {
        ListAwake(c);
    } else {
        c.state = ColliderState::Standing;
        // Bullet never tests two sleepers against each other: a sleeping kinematic body would miss it.
        rouseKinematic_ = true;
    }
    world_->addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    LowerBottom(o);
}

void World::BuildBody(BodyEntry& b) {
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
    NoteTransformRead(b);
    b.velocity = rb.velocity_;
    b.angularVelocity = rb.angularVelocity_;
    ApplyMode(b);
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.state = BodyState::Simulated;
    if (b.kinematic) LowerBottom(*b.body);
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
    NoteTransformRead(b);
    ApplyMode(b);
    world_->addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    b.state = BodyState::Simulated;
    if (b.kinematic) LowerBottom(*b.body);
}

}  // namespace engine::physics_detail
