#include "engine/physics/physics.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::TriggerEvent;
using physics_detail::TriggerKind;

Physics::Physics(Runtime& rt) : runtime(rt), world_(std::make_unique<physics_detail::World>(gravity_)) {}

Physics::~Physics() {
    // Components that outlive the world (a runtime going down) must not reach back into it.
    for (auto& c : world_->colliders()) {
        c->collider->entry_ = nullptr;
        c->collider->physics_ = nullptr;
    }
    for (auto& b : world_->bodies()) {
        b->rb->entry_ = nullptr;
        b->rb->physics_ = nullptr;
    }
}

void Physics::SetGravity(const Vector3& g) {
    gravity_ = g;
    world_->SetGravity(g);
}

void Physics::OnPhase(FramePhase phase) {
    if (phase == FramePhase::PhysicsStep) Simulate(runtime.time.fixedDeltaTime);
}

void Physics::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    world_->SyncForStep();
    world_->SetView(view ? view() : std::nullopt);
    world_->Step(dt);
    std::vector<TriggerEvent> events;
    world_->UpdatePairs(events, runtime.destroyPending());
    Dispatch(events);
}

void Physics::SyncTransforms() {
    world_->SyncShapes();
}

// Runs the callbacks of this step's pair changes. Each may deactivate, disable or destroy either collider
// (or load a scene), so both are checked again before every call.
void Physics::Dispatch(const std::vector<TriggerEvent>& events) {
    // A collider that left the world (deactivated, disabled, removed) is no longer its entry's; nothing is
    // being destroyed while no Destroy is pending.
    const auto live = [this](const TriggerEvent& e) {
        if (!world_->Has(e.idA) || !world_->Has(e.idB)) return false;
        return !runtime.destroyPending() ||
               (!e.a->collider->isDestroying() && !e.b->collider->isDestroying());
    };
    struct Call {
        Component* receiver;
        Collider* other;
        TriggerKind kind;
    };
    std::vector<Handle<Component>> receivers;
    for (const TriggerEvent& e : events) {
        // A component whose base callback ran once does not want it (most pairs are loose pieces resting
        // in an item's trigger, and nothing on either side listens to their Stay).
        const unsigned char skip = e.kind == TriggerKind::Enter  ? Component::kSkipTriggerEnter
                                   : e.kind == TriggerKind::Stay ? Component::kSkipTriggerStay
                                                                 : Component::kSkipTriggerExit;
        for (int side = 0; side < 2; ++side) {
            if (!live(e)) break;
            physics_detail::ColliderEntry& selfEntry = side == 0 ? *e.a : *e.b;
            Collider* self = selfEntry.collider;
            Collider* other = side == 0 ? e.b->collider : e.a->collider;
            if (e.kind == TriggerKind::Stay) {
                // Stays come every step: their receivers are looked up once and kept (World::StayReceivers).
                const auto stay = physics_detail::World::StayReceivers(selfEntry);
                for (const Handle<Component>& h : *stay) {
                    if (!live(e)) break;
                    Component* c = h.get();
                    if (c && !(c->skip_ & skip) && c->isActiveAndEnabled())
                        runtime.Guard("OnTriggerStay", c->name(), [c, other] { c->OnTriggerStay(other); });
                    // One that is gone, or whose class turned out not to take it, leaves the list at its
                    // next look-up.
                    const Component* after = h.get();
                    if ((!after || (after->skip_ & skip)) && live(e)) selfEntry.stay.reset();
                }
                continue;
            }
            receivers.clear();
            for (auto& c : self->gameObject->components())
                if (!(c->skip_ & skip)) receivers.emplace_back(c.get());
            if (const physics_detail::BodyEntry* body = selfEntry.body) {
                GameObject* owner = body->rb->gameObject;
                if (owner != self->gameObject)
                    for (auto& c : owner->components())
                        if (!(c->skip_ & skip)) receivers.emplace_back(c.get());
            }
            for (const Handle<Component>& h : receivers) {
                if (!live(e)) break;
                Component* c = h.get();
                if (!c || !c->isActiveAndEnabled()) continue;
                Call call{c, other, e.kind};
                const char* what = e.kind == TriggerKind::Enter ? "OnTriggerEnter" : "OnTriggerExit";
                runtime.Guard(what, c->name(), [&call] {
                    if (call.kind == TriggerKind::Enter)
                        call.receiver->OnTriggerEnter(call.other);
                    else
                        call.receiver->OnTriggerExit(call.other);
                });
            }
        }
    }
}

std::optional<RaycastHit> Physics::Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                           int layerMask) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.0f)) return std::nullopt;
    // An endless ray is a long one: Bullet needs an end point.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    // Only what moved since the last sync and the ray can hit; changed shape fields and trigger flags wait
    // for the next step.
    world_->SyncShapes(false, layerMask);
    const auto r = world_->Raycast(origin, origin + direction / length * reach, layerMask);
    if (!r) return std::nullopt;
    RaycastHit hit;
    hit.point = r->point;
    hit.normal = r->normal;
    hit.distance = r->distance;
    hit.collider = r->collider->collider;
    hit.rigidbody = r->collider->body ? r->collider->body->rb : nullptr;
    hit.transform = hit.collider->transform;
    return hit;
}

void Physics::ForEachInWorld(const std::function<void(const Rigidbody&)>& body,
                             const std::function<void(const Collider&)>& collider) const {
    for (const auto& b : world_->bodies())
        body(*b->rb);
    for (const auto& c : world_->colliders())
        collider(*c->collider);
}

int Physics::colliderCount() const {
    return static_cast<int>(world_->colliders().size());
}
int Physics::bodyCount() const {
    return static_cast<int>(world_->bodies().size());
}
int Physics::overlappingPairCount() const {
    return static_cast<int>(world_->pairCount());
}
int Physics::simulatedBodyCount() const {
    return world_->simulatedBodyCount();
}

void Physics::Add(Collider& c) {
    if (c.entry_) return;
    c.entry_ = world_->Add(c);
    c.physics_ = this;
}

void Physics::Remove(Collider& c) {
    if (!c.entry_) return;
    world_->Remove(c.entry_);
    c.entry_ = nullptr;
}

void Physics::Add(Rigidbody& rb) {
    if (rb.entry_) return;
    rb.entry_ = world_->Add(rb);
    rb.physics_ = this;
}

void Physics::Remove(Rigidbody& rb) {
    if (!rb.entry_) return;
    world_->Remove(rb.entry_);
    rb.entry_ = nullptr;
}

void Physics::WakeUp(Rigidbody& rb) {
    if (rb.entry_) world_->WakeUp(*rb.entry_);
}

bool Physics::IsSleeping(const Rigidbody& rb) const {
    return rb.entry_ && world_->IsSleeping(*rb.entry_);
}

}  // namespace engine
