// The trigger pairs: read from Bullet's manifolds after each step, diffed against the last step's into
// events, and held by the world for still bodies.
#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/physics/physics_util.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine::physics_detail {

namespace {

bool Gone(const ColliderEntry& c) {
    return c.collider->isDestroying();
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

void HeldPair::Count(int d) const {
    pair.a->held += d;
    pair.b->held += d;
    if (body) body->held += d;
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

void World::ErasePairs(const Entry& e) {
    std::erase_if(pairs_, [&e](const Pair& p) { return p.a == &e || p.b == &e; });
    std::erase_if(held_, [&e](const HeldPair& h) {
        if (h.pair.a != &e && h.pair.b != &e) return false;
        h.Count(-1);
        return true;
    });
    foundValid_ = false;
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
        if (!pa || !pb) continue;  // left Bullet's world after the step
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

}  // namespace engine::physics_detail
