// The step and a body's states (BodyState): what moves looks ahead for still bodies, Bullet steps, awake
// bodies write back, and those asleep long enough, out of view or fallen off leave Bullet's world.
#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/physics/physics_util.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

namespace {

struct Collect : btDbvt::ICollide {
    std::vector<BodyEntry*>& found;
    explicit Collect(std::vector<BodyEntry*>& f) : found(f) {}
    void Process(const btDbvtNode* leaf) override { found.push_back(static_cast<BodyEntry*>(leaf->data)); }
};

}  // namespace

void World::Step(float dt) {
    const bool dynamic = LookAhead(dt);
    if (dynamic || afterBulletStep_) {
        // No sub-steps: the frame already cuts time into fixed steps.
        world_->stepSimulation(dt, 0);
        // Its contacts ahead of fast bodies stay in the dispatcher's list until its next step lets them go:
        // the step after it is Bullet's as well, or they would outlive bodies that leave.
        afterBulletStep_ = dynamic;
    } else {
        // Only kinematic bodies and colliders in Bullet's world: of its step only finding the pairs and
        // taking the kinematic bodies' velocities from their moves has anything to act on.
        const auto& bodies = std::as_const(*world_).getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i)
            if (bodies[i]->getActivationState() != ISLAND_SLEEPING) bodies[i]->saveKinematicState(dt);
        btDispatcherInfo& info = world_->getDispatchInfo();
        info.m_timeStep = dt;
        info.m_stepCount = 0;
        world_->performDiscreteCollisionDetection();
    }
    // Moved colliders that stood still through the step sleep.
    for (size_t i = 0; i < awake_.size();) {
        ColliderEntry* c = awake_[i];
        if (c->movedThisStep) {
            c->movedThisStep = false;
            ++i;
            continue;
        }
        c->object->forceActivationState(ISLAND_SLEEPING);
        c->state = ColliderState::Asleep;
        awake_[i] = awake_.back();
        awake_.pop_back();
    }
    // Only what Bullet simulates: still and fallen bodies have nothing to write back. The walk takes a copy
    // of Bullet's list, since bodies leave the world on the way.
    const auto& movers = std::as_const(*world_).getNonStaticRigidBodies();
    movers_.resize(static_cast<size_t>(movers.size()));
    for (int i = 0; i < movers.size(); ++i)
        movers_[static_cast<size_t>(i)] = movers[i];
    settled_.clear();
    unseen_.clear();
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
        NoteTransformRead(b);
        rb.velocity_ = b.velocity = Glm(body.getLinearVelocity());
        rb.angularVelocity_ = b.angularVelocity = Glm(body.getAngularVelocity());
        // With nothing to land on anywhere, nothing has fallen off.
        if (t.getOrigin().y() < lowest_ - kFallDepth && std::isfinite(lowest_)) {
            FallOff(b);
            continue;
        }
        if (active && b.piece && hasView_) {
            btVector3 lo, hi;
            body.getAabb(lo, hi);
            if (!OutOfView(lo, hi))
                b.unseenSteps = 0;
            else if (++b.unseenSteps >= kUnseenSteps)
                unseen_.push_back(&b);
        }
    }
    for (BodyEntry* b : settled_)
        ToStill(*b);
    for (BodyEntry* b : unseen_)
        ToUnseen(*b);
}

void World::SetView(const std::optional<Matrix4>& clip) {
    if (!clip) {
        if (hasView_ && unseenTree_.m_root) {
            // With no view, nothing is out of it.
            std::vector<BodyEntry*> all;
            Collect collect(all);
            btDbvt::enumLeaves(unseenTree_.m_root, collect);
            Wake(all);
        }
        hasView_ = false;
        return;
    }
    hasView_ = true;
    // A point is in the view when each plane w ± x, w ± y, w ± z of its clip coordinates is at least 0.
    const Matrix4& m = *clip;
    const auto row = [&m](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 planes[6] = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
                               row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (int i = 0; i < 6; ++i) {
        const float length = glm::length(Vector3(planes[i]));
        const float scale = length > 1e-12f ? 1.0f / length : 0.0f;
        viewNormals_[i] = Bt(Vector3(planes[i]) * scale);
        // Pushed out by the margin: a box counts as in the view that far before it.
        viewOffsets_[i] = planes[i].w * scale + (scale > 0.0f ? kViewMargin : 1.0f);
    }
}

bool World::OutOfView(const btVector3& lo, const btVector3& hi) const {
    for (int i = 0; i < 6; ++i) {
        const btVector3& n = viewNormals_[i];
        // The box's corner farthest along the plane's normal.
        const btVector3 far(n.x() >= 0 ? hi.x() : lo.x(), n.y() >= 0 ? hi.y() : lo.y(),
                            n.z() >= 0 ? hi.z() : lo.z());
        if (n.dot(far) + viewOffsets_[i] < 0) return true;
    }
    return false;
}

bool World::LookAhead(float dt) {
    reached_.clear();
    bool dynamic = false;
    const bool still = stillTree_.m_root != nullptr;
    const btVector3 fall = gravity_ * dt;
    const auto& bodies = std::as_const(*world_).getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        btRigidBody* o = bodies[i];
        auto& b = *static_cast<BodyEntry*>(static_cast<Entry*>(o->getUserPointer()));
        // The box Bullet keeps: where the body is now (kinematic ones were synced), and for a dynamic one
        // where the last step took it from.
        const btBroadphaseProxy& box = *o->getBroadphaseHandle();
        if (b.kinematic) {
            if (still && b.movedThisStep) StillIn(box.m_aabbMin, box.m_aabbMax, reached_);
            continue;
        }
        dynamic = true;
        if (!o->isActive()) continue;
        // Below every collider and kinematic body there is nothing to pass through: no sweep.
        o->setCcdMotionThreshold(box.m_aabbMax.y() < lowest_ ? 0.0f : b.sweepAbove);
        if (!still) continue;
        // Where the step may take it: its box swept along this step's motion.
        const btVector3 move = (o->getLinearVelocity() + fall) * dt;
        btVector3 from = box.m_aabbMin + move, to = box.m_aabbMax + move;
        from.setMin(box.m_aabbMin);
        to.setMax(box.m_aabbMax);
        StillIn(from, to, reached_);
    }
    if (hasView_ && unseenTree_.m_root) {
        // The unseen bodies the view has come to, found by walking down the tree past boxes out of view.
        std::vector<const btDbvtNode*>& stack = viewWalk_;
        stack.assign(1, unseenTree_.m_root);
        while (!stack.empty()) {
            const btDbvtNode* node = stack.back();
            stack.pop_back();
            if (OutOfView(node->volume.Mins(), node->volume.Maxs())) continue;
            if (node->isleaf()) {
                reached_.push_back(static_cast<BodyEntry*>(node->data));
            } else {
                stack.push_back(node->childs[0]);
                stack.push_back(node->childs[1]);
            }
        }
    }
    if (still)
        for (const ColliderEntry* c : awake_)
            if (c->movedThisStep) {
                const btBroadphaseProxy& box = *c->object->getBroadphaseHandle();
                StillIn(box.m_aabbMin, box.m_aabbMax, reached_);
            }
    if (!reached_.empty()) Wake(reached_);
    return dynamic || !reached_.empty();
}

void World::StillIn(const btVector3& lo, const btVector3& hi, std::vector<BodyEntry*>& found) {
    if (!stillTree_.m_root) return;
    Collect collect(found);
    const btVector3 reach(kReach, kReach, kReach);
    stillTree_.collideTV(stillTree_.m_root, btDbvtVolume::FromMM(lo - reach, hi + reach), collect);
}

// A body asleep for a while is still: it leaves Bullet's world, where it would cost a place in every walk
// over its objects and pairs with everything around it, and lies in the world's own tree of boxes. Its
// trigger pairs go on as held pairs. What moves wakes it before a step reaches it (LookAhead), and code
// wakes it by changing it; it then goes back into Bullet's world awake, and Bullet's own rules go on.
void World::ToStill(BodyEntry& b) {
    Shelve(b, stillTree_);
    b.state = BodyState::Still;
}

// Like a still body, but in flight, and in a tree of its own: only the view (or code) wakes it, since what
// moves near it is out of the view too. Bullet keeps the body's velocities while it is out of its world,
// and the body goes on with them when it comes back.
void World::ToUnseen(BodyEntry& b) {
    Shelve(b, unseenTree_);
    b.state = BodyState::Unseen;
}

void World::Shelve(BodyEntry& b, btDbvt& tree) {
    const size_t before = held_.size();
    std::erase_if(pairs_, [&](const Pair& p) {
        if (p.a->part() && p.a->body == &b)
            Hold(p, &b, p.b);
        else if (p.b->part() && p.b->body == &b)
            Hold(p, &b, p.a);
        else
            return false;
        return true;
    });
    SortHeld(before);
    world_->removeRigidBody(b.body.get());
    btVector3 lo, hi;
    b.body->getAabb(lo, hi);
    b.leaf = tree.insert(btDbvtVolume::FromMM(lo, hi), &b);
    b.awake = false;
}

btDbvt& World::TreeOf(const BodyEntry& b) {
    return b.state == BodyState::Unseen ? unseenTree_ : stillTree_;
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
        if (b.state != BodyState::Still && b.state != BodyState::Fallen && b.state != BodyState::Unseen)
            continue;
        b.unseenSteps = 0;
        if (b.leaf) {
            btVector3 lo, hi;
            b.body->getAabb(lo, hi);
            TreeOf(b).remove(b.leaf);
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

void World::TakeOut(BodyEntry& b) {
    Unhold(b);
    if (b.state == BodyState::Simulated) world_->removeRigidBody(b.body.get());
    if (b.leaf) {
        TreeOf(b).remove(b.leaf);
        b.leaf = nullptr;
    }
    b.state = BodyState::Unbuilt;
    b.asleepSteps = b.unseenSteps = 0;
}

// A fallen body waits for the next step, which sees the wake-up among the body's changes.
void World::WakeUp(BodyEntry& b) {
    if (!b.body) return;
    if (b.state == BodyState::Still || b.state == BodyState::Unseen) Wake(b);
    if (b.state == BodyState::Simulated) b.body->activate(true);
}

bool World::IsSleeping(const BodyEntry& b) const {
    if (!b.body || b.kinematic) return false;
    return b.state == BodyState::Still || b.state == BodyState::Fallen || b.state == BodyState::Unseen ||
           b.body->getActivationState() == ISLAND_SLEEPING;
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

int World::simulatedBodyCount() const {
    int n = 0;
    const auto& bodies = std::as_const(*world_).getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i)
        n += bodies[i]->isActive() ? 1 : 0;
    return n;
}

}  // namespace engine::physics_detail
