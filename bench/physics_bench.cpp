// One physics step of a level's worth of bodies: two shoes (kinematic) walking through 60 item triggers
// beside 200 loose pieces resting on the ground. Our world (with its transform syncing, trigger pairs and
// callbacks) runs beside a plain Bullet world holding the same bodies, in the same run.
//
//   physics_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <filesystem>
#include <memory>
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
        c->size = size;
        c->isTrigger = trigger;
        return o;
    };
    box("ground", GroundAt(), kGroundSize, false)->layer = 10;
    for (int i = 0; i < kItems; ++i)
        box("item", ItemAt(i), kItemSize, true)->AddComponent<ItemProbe>()->calls = &calls;
    GameObject* shoes[2];
    for (int side = 0; side < 2; ++side) {
        shoes[side] = box("shoe", ShoeAt(0, side), kShoeSize, false);
        shoes[side]->tag = "Player";
        shoes[side]->AddComponent<Rigidbody>()->isKinematic = true;
    }
    for (int i = 0; i < kPieces; ++i)
        box("piece", PieceAt(i), kPieceSize, false)->AddComponent<Rigidbody>()->mass = 0.1f;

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

// The same bodies in a plain Bullet world, stepped the plain way.
void StepRawBullet(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    const auto bt = [](const Vector3& v) { return btVector3(v.x, v.y, v.z); };
    const auto at = [&](const Vector3& v) { return btTransform(btQuaternion::getIdentity(), bt(v)); };

    btBoxShape groundShape(bt(kGroundSize * 0.5f)), itemShape(bt(kItemSize * 0.5f)),
        shoeShape(bt(kShoeSize * 0.5f)), pieceShape(bt(kPieceSize * 0.5f));
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    const auto body = [&](btCollisionShape* shape, float mass, const Vector3& where) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = at(where);
        auto rb = std::make_unique<btRigidBody>(info);
        btRigidBody* raw = rb.get();
        objects.push_back(std::move(rb));
        return raw;
    };
    world.addRigidBody(body(&groundShape, 0, GroundAt()));
    for (int i = 0; i < kItems; ++i) {
        auto item = std::make_unique<btCollisionObject>();
        item->setCollisionShape(&itemShape);
        item->setWorldTransform(at(ItemAt(i)));
        item->setCollisionFlags(item->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(item.get());
        objects.push_back(std::move(item));
    }
    btRigidBody* shoes[2];
    for (int side = 0; side < 2; ++side) {
        shoes[side] = body(&shoeShape, 0, ShoeAt(0, side));
        shoes[side]->setCollisionFlags(shoes[side]->getCollisionFlags() |
                                       btCollisionObject::CF_KINEMATIC_OBJECT);
        shoes[side]->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(shoes[side]);
    }
    for (int i = 0; i < kPieces; ++i) {
        btRigidBody* piece = body(&pieceShape, 0.1f, PieceAt(i));
        piece->setCcdMotionThreshold(kPieceSize.x * 0.5f);
        piece->setCcdSweptSphereRadius(kPieceSize.x * 0.4f);
        world.addRigidBody(piece);
    }

    long step = 0;
    const auto one = [&] {
        ++step;
        for (int side = 0; side < 2; ++side)
            shoes[side]->setWorldTransform(at(ShoeAt(step, side)));
        world.stepSimulation(kDt, 0);
    };
    for (int i = 0; i < kSettleSteps; ++i)
        one();
    for (auto _ : state)
        one();
    state.counters["manifolds"] = dispatcher.getNumManifolds();

    for (auto& o : objects)
        world.removeCollisionObject(o.get());
}

}  // namespace

BENCHMARK(StepOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepRawBullet)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
