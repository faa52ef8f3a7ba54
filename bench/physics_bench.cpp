// One physics step of a level's worth of bodies: two shoes (kinematic) walking through 60 item triggers
// beside 200 loose pieces resting on the ground. Our world (with its transform syncing, trigger pairs and
// callbacks) runs beside a plain Bullet world holding the same bodies and doing the same work, in the same
// run: it pairs the shoes with the triggers and reads the trigger events from Bullet's manifolds (see
// StepRaw), so that the ratio of the two is what our world saves or costs over Bullet used well. The
// callbacks a step of each should match. StepRawBulletDefault keeps Bullet's defaults (every box refreshed
// every step, its friction and margins).
//
//   physics_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

constexpr float kDt = 0.02f;
constexpr int kItems = 60;
constexpr int kPieces = 200;
constexpr int kSettleSteps = 200;  // the pieces fall asleep, as they do a few seconds after a burst
const Vector3 kGroundSize(40, 1, 200);
const Vector3 kItemSize(1.5f, 2.5f, 1.5f);
const Vector3 kShoeSize(0.6f, 0.4f, 1.2f);
const Vector3 kPieceSize(0.3f, 0.3f, 0.3f);

Vector3 GroundAt() {
    return {0, -0.5f, 60};
}
// Two rows of items along the track, their triggers from 0.2 to 2.7 high.
Vector3 ItemAt(int i) {
    return {i % 2 ? 1.2f : -1.2f, 1.45f, 1.2f * i};
}
Vector3 PieceAt(int i) {
    return {4.0f + 0.6f * (i % 10), 0.15f, 0.6f * (i / 10)};
}
// The feet walk up the rows, each rising and pressing down in turn.
Vector3 ShoeAt(long step, int side) {
    const float z = std::fmod(0.3f * step, 72.0f);
    const float lift = std::fabs(std::sin(0.2f * step + side * 1.5707963f));
    return {side ? 1.2f : -1.2f, 0.2f + 1.5f * lift, z};
}

// What an item does in its callbacks: look at the other collider's tag and height.
struct ItemProbe : Component {
    long* calls = nullptr;
    float deepest = 10.0f;
    void Look(Collider* other) {
        ++*calls;
        if (other->gameObject->CompareTag("Player"))
            deepest = std::min(deepest, other->transform->position().y);
    }
    void OnTriggerEnter(Collider* other) override { Look(other); }
    void OnTriggerStay(Collider* other) override { Look(other); }
    void OnTriggerExit(Collider* other) override { Look(other); }
};

void StepOurs(benchmark::State& state) {
    const auto tmp = std::filesystem::temp_directory_path();
    Runtime rt({.assetsRoot = tmp, .dataDir = tmp});
    rt.log.muted = true;
    rt.scenes.CreateScene("Bench");
    Physics& physics = rt.Get<Physics>();
    long calls = 0;

    const auto box = [](const char* name, const Vector3& at, const Vector3& size, bool trigger) {
        GameObject* o = GameObject::New(name);
        o->transform->SetPosition(at);
        auto* c = o->AddComponent<BoxCollider>();
        c->SetSize(size);
        c->SetTrigger(trigger);
        return o;
    };
    box("ground", GroundAt(), kGroundSize, false)->layer = 10;
    for (int i = 0; i < kItems; ++i)
        box("item", ItemAt(i), kItemSize, true)->AddComponent<ItemProbe>()->calls = &calls;
    GameObject* shoes[2];
    for (int side = 0; side < 2; ++side) {
        shoes[side] = box("shoe", ShoeAt(0, side), kShoeSize, false);
        shoes[side]->tag = "Player";
        shoes[side]->AddComponent<Rigidbody>()->SetKinematic(true);
    }
    for (int i = 0; i < kPieces; ++i)
        box("piece", PieceAt(i), kPieceSize, false)->AddComponent<Rigidbody>()->SetMass(0.1f);

    long step = 0;
    const auto one = [&] {
        ++step;
        for (int side = 0; side < 2; ++side)
            shoes[side]->transform->SetPosition(ShoeAt(step, side));
        physics.Simulate(kDt);
    };
    for (int i = 0; i < kSettleSteps; ++i)
        one();
    calls = 0;
    const long first = step;
    for (auto _ : state)
        one();
    state.counters["callbacks/step"] = static_cast<double>(calls) / static_cast<double>(step - first);
    state.counters["pairs"] = physics.overlappingPairCount();
}

// The game's pairing rules as Bullet's collision groups: a trigger pairs with what can move (the shoes and
// the pieces), two solids only when one of them is dynamic.
enum Group : int { kStill = 1, kTrigger = 2, kShoe = 4, kPiece = 8 };
constexpr int MaskOf(int group) {
    switch (group) {
        case kStill:
            return kPiece;
        case kTrigger:
            return kShoe | kPiece;
        case kShoe:
            return kTrigger | kPiece;
        default:
            return kStill | kTrigger | kShoe | kPiece;
    }
}

// A trigger pair as a Bullet user keeps it: the two objects' indices, lower first.
using RawPair = std::pair<int, int>;

// The same scene in a plain Bullet world, driven as a careful Bullet user would drive it: the public API
// only (no subclass of Bullet's world), our pairing rules as collision groups, Bullet's own sleeping, and the
// trigger events read from the manifolds after each step (a pair overlaps while a contact point has no gap),
// diffed against the last step's and handed to the same probe as ours. Its objects are set up as ours are:
// boxes refreshed only when they move, friction 0.7746, our damping and margins, continuous collision for
// the pieces, the still objects static and asleep, the shoes kinematic and never deactivated.
void StepRaw(benchmark::State& state, bool defaults) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    if (!defaults) world.setForceUpdateAllAabbs(false);
    const float friction = defaults ? 0.5f : 0.7746f;
    const auto bt = [](const Vector3& v) { return btVector3(v.x, v.y, v.z); };
    const auto at = [&](const Vector3& v) { return btTransform(btQuaternion::getIdentity(), bt(v)); };
    // Our margin: Bullet's 0.04, thinner for a thin box.
    const auto boxShape = [&](const Vector3& size) {
        const btVector3 half = bt(size * 0.5f);
        auto shape = std::make_unique<btBoxShape>(half);
        if (!defaults) shape->setMargin(std::min(0.04f, 0.25f * half[half.minAxis()]));
        return shape;
    };
    auto groundShape = boxShape(kGroundSize), itemShape = boxShape(kItemSize),
         shoeShape = boxShape(kShoeSize), pieceShape = boxShape(kPieceSize);
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // What the probe reads of the other side: is it the player, and how high.
    std::vector<char> player;
    const auto keep = [&](std::unique_ptr<btCollisionObject> o, bool isPlayer) {
        o->setUserIndex(static_cast<int>(objects.size()));
        player.push_back(isPlayer);
        objects.push_back(std::move(o));
        return objects.back().get();
    };
    const auto body = [&](btCollisionShape* shape, float mass, const Vector3& where, bool isPlayer) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = at(where);
        info.m_friction = friction;
        if (!defaults && mass > 0) info.m_angularDamping = 1.0f - std::exp(-0.05f);
        return static_cast<btRigidBody*>(keep(std::make_unique<btRigidBody>(info), isPlayer));
    };
    const auto bare = [&](btCollisionShape* shape, const Vector3& where, bool trigger) {
        auto owned = std::make_unique<btCollisionObject>();
        btCollisionObject* o = keep(std::move(owned), false);
        o->setCollisionShape(shape);
        o->setWorldTransform(at(where));
        o->setFriction(friction);
        int flags = o->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT;
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        o->setCollisionFlags(flags);
        o->forceActivationState(ISLAND_SLEEPING);
        const int group = trigger ? kTrigger : kStill;
        world.addCollisionObject(o, group, MaskOf(group));
        return o;
    };
    bare(groundShape.get(), GroundAt(), false);
    // An item's probe: the lowest the player has been in it.
    std::vector<float> deepest(kItems, 10.0f);
    long calls = 0;
    for (int i = 0; i < kItems; ++i) {
        btCollisionObject* item = bare(itemShape.get(), ItemAt(i), true);
        item->setUserPointer(&deepest[static_cast<size_t>(i)]);
    }
    btRigidBody* shoes[2];
    for (int side = 0; side < 2; ++side) {
        shoes[side] = body(shoeShape.get(), 0, ShoeAt(0, side), true);
        shoes[side]->setCollisionFlags(shoes[side]->getCollisionFlags() |
                                       btCollisionObject::CF_KINEMATIC_OBJECT);
        shoes[side]->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(shoes[side], kShoe, MaskOf(kShoe));
    }
    for (int i = 0; i < kPieces; ++i) {
        btRigidBody* piece = body(pieceShape.get(), 0.1f, PieceAt(i), false);
        piece->setCcdMotionThreshold(kPieceSize.x * 0.5f);
        piece->setCcdSweptSphereRadius(kPieceSize.x * 0.4f);
        world.addRigidBody(piece, kPiece, MaskOf(kPiece));
    }

    // The probe looks at the other side's tag and height, as ItemProbe does with a Collider.
    const auto look = [&](float& lowest, const btCollisionObject* other) {
        ++calls;
        if (player[static_cast<size_t>(other->getUserIndex())])
            lowest = std::min(lowest, other->getWorldTransform().getOrigin().y());
    };
    const auto probeOf = [](const btCollisionObject* o) { return static_cast<float*>(o->getUserPointer()); };
    // Both sides hear each event; only the items have a probe.
    const auto tell = [&](const RawPair& p) {
        const btCollisionObject* a = objects[static_cast<size_t>(p.first)].get();
        const btCollisionObject* b = objects[static_cast<size_t>(p.second)].get();
        if (float* pa = probeOf(a)) look(*pa, b);
        if (float* pb = probeOf(b)) look(*pb, a);
    };
    std::vector<RawPair> last, now;
    const auto triggerEvents = [&] {
        now.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (a->hasContactResponse() && b->hasContactResponse()) continue;
            for (int j = 0; j < m->getNumContacts(); ++j)
                if (m->getContactPoint(j).getDistance() <= 0.0f) {
                    now.emplace_back(std::minmax(a->getUserIndex(), b->getUserIndex()));
                    break;
                }
        }
        std::sort(now.begin(), now.end());
        // Enter and Stay for what overlaps now, Exit for what overlapped before and no longer does.
        size_t i = 0, j = 0;
        while (i < last.size() || j < now.size()) {
            if (j == now.size() || (i < last.size() && last[i] < now[j]))
                tell(last[i++]);
            else {
                if (i < last.size() && last[i] == now[j]) ++i;
                tell(now[j++]);
            }
        }
        last.swap(now);
    };

    long step = 0;
    const auto one = [&] {
        ++step;
        for (int side = 0; side < 2; ++side)
            shoes[side]->setWorldTransform(at(ShoeAt(step, side)));
        world.stepSimulation(kDt, 0);
        triggerEvents();
    };
    for (int i = 0; i < kSettleSteps; ++i)
        one();
    calls = 0;
    const long first = step;
    for (auto _ : state)
        one();
    state.counters["callbacks/step"] = static_cast<double>(calls) / static_cast<double>(step - first);
    state.counters["manifolds"] = dispatcher.getNumManifolds();

    for (auto& o : objects)
        world.removeCollisionObject(o.get());
}

void StepRawBullet(benchmark::State& state) {
    StepRaw(state, false);
}
void StepRawBulletDefault(benchmark::State& state) {
    StepRaw(state, true);
}

}  // namespace

BENCHMARK(StepOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepRawBullet)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepRawBulletDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
