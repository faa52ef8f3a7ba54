// One physics step of a level's worth of bodies: two shoes (kinematic) walking through 60 item triggers
// beside 200 loose pieces resting on the ground. Our world (with its transform syncing, trigger pairs and
// callbacks) runs beside a plain Bullet world holding the same bodies, in the same run.
//
// The plain world is set up as ours sets itself up, so that the ratio is the cost of what we add: bounding
// boxes refreshed only for what moves (setForceUpdateAllAabbs(false)); friction 0.7746 on every object;
// the damping our Rigidbody defaults give (drag 0, angular drag 0.05 as 1 - e^-0.05); static objects
// (ground and item triggers) flagged static and asleep, the shoes kinematic and never deactivated; the
// same box margins and continuous collision of the pieces; and a pair filter with our rules (a trigger only
// against what can move, two solids only when one is dynamic); and, as our world does, no motion predicted
// for sleeping bodies (StepRawBulletPredictingSleepers leaves Bullet's prediction of every body in place).
// StepRawBulletDefault keeps Bullet's defaults instead, which do more work than our world does. Our world
// also takes bodies that have slept for a while out of Bullet's islands as static objects, which a plain
// world cannot do by itself: StepRawBulletStaticPieces turns the settled pieces into static objects by
// hand, the plain world closest to ours.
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

// Our rules for which pairs Bullet looks at, by the flags the objects carry.
struct MatchedPairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const auto trigger = [](const btCollisionObject* o) { return !o->hasContactResponse(); };
        const auto movable = [](const btCollisionObject* o) { return !o->isStaticObject(); };
        const auto dynamic = [](const btCollisionObject* o) { return !o->isStaticOrKinematicObject(); };
        if (trigger(a) || trigger(b)) return movable(a) || movable(b);
        return dynamic(a) || dynamic(b);
    }
};

// Bullet's world without the motion prediction of sleeping bodies, which have no velocity.
struct SkippingWorld : btDiscreteDynamicsWorld {
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    bool skip = true;
    void predictUnconstraintMotion(btScalar timeStep) override {
        if (!skip) return btDiscreteDynamicsWorld::predictUnconstraintMotion(timeStep);
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject() || body->getActivationState() == ISLAND_SLEEPING) continue;
            body->applyDamping(timeStep);
            body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }
};

enum class Setup { Matched, PredictingSleepers, Default, StaticPieces };

// The same bodies in a plain Bullet world: set up as ours is, or with Bullet's defaults.
void StepRaw(benchmark::State& state, Setup setup) {
    const bool matched = setup != Setup::Default;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SkippingWorld world(&dispatcher, &broadphase, &solver, &config);
    world.skip = setup == Setup::Matched || setup == Setup::StaticPieces;
    world.setGravity(btVector3(0, -9.81f, 0));
    MatchedPairFilter filter;
    if (matched) {
        world.setForceUpdateAllAabbs(false);
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    }
    const float friction = matched ? 0.7746f : 0.5f;
    const auto bt = [](const Vector3& v) { return btVector3(v.x, v.y, v.z); };
    const auto at = [&](const Vector3& v) { return btTransform(btQuaternion::getIdentity(), bt(v)); };
    // Our margin: Bullet's 0.04, thinner for a thin box.
    const auto boxShape = [&](const Vector3& size) {
        const btVector3 half = bt(size * 0.5f);
        auto shape = std::make_unique<btBoxShape>(half);
        if (matched) shape->setMargin(std::min(0.04f, 0.25f * half[half.minAxis()]));
        return shape;
    };
    auto groundShape = boxShape(kGroundSize), itemShape = boxShape(kItemSize),
         shoeShape = boxShape(kShoeSize), pieceShape = boxShape(kPieceSize);
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    const auto body = [&](btCollisionShape* shape, float mass, const Vector3& where) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = at(where);
        info.m_friction = friction;
        if (matched && mass > 0) info.m_angularDamping = 1.0f - std::exp(-0.05f);
        auto rb = std::make_unique<btRigidBody>(info);
        btRigidBody* raw = rb.get();
        objects.push_back(std::move(rb));
        return raw;
    };
    // A collider without a body: ours are static objects, asleep, unless code moves them.
    const auto bare = [&](btCollisionShape* shape, const Vector3& where, bool trigger) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(at(where));
        o->setFriction(friction);
        int flags = o->getCollisionFlags();
        if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (matched) flags |= btCollisionObject::CF_STATIC_OBJECT;
        o->setCollisionFlags(flags);
        if (matched) o->forceActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
    };
    bare(groundShape.get(), GroundAt(), false);
    for (int i = 0; i < kItems; ++i)
        bare(itemShape.get(), ItemAt(i), true);
    btRigidBody* shoes[2];
    for (int side = 0; side < 2; ++side) {
        shoes[side] = body(shoeShape.get(), 0, ShoeAt(0, side));
        shoes[side]->setCollisionFlags(shoes[side]->getCollisionFlags() |
                                       btCollisionObject::CF_KINEMATIC_OBJECT);
        shoes[side]->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(shoes[side]);
    }
    std::vector<btRigidBody*> pieces;
    for (int i = 0; i < kPieces; ++i) {
        btRigidBody* piece = body(pieceShape.get(), 0.1f, PieceAt(i));
        piece->setCcdMotionThreshold(kPieceSize.x * 0.5f);
        piece->setCcdSweptSphereRadius(kPieceSize.x * 0.4f);
        world.addRigidBody(piece);
        pieces.push_back(piece);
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
    if (setup == Setup::StaticPieces)
        for (btRigidBody* piece : pieces) {
            world.removeRigidBody(piece);
            piece->setMassProps(0.0f, btVector3(0, 0, 0));
            world.addRigidBody(piece);
        }
    for (auto _ : state)
        one();
    state.counters["manifolds"] = dispatcher.getNumManifolds();

    for (auto& o : objects)
        world.removeCollisionObject(o.get());
}

void StepRawBullet(benchmark::State& state) {
    StepRaw(state, Setup::Matched);
}
void StepRawBulletPredictingSleepers(benchmark::State& state) {
    StepRaw(state, Setup::PredictingSleepers);
}
void StepRawBulletDefault(benchmark::State& state) {
    StepRaw(state, Setup::Default);
}
void StepRawBulletStaticPieces(benchmark::State& state) {
    StepRaw(state, Setup::StaticPieces);
}

}  // namespace

BENCHMARK(StepOurs)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepRawBullet)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepRawBulletPredictingSleepers)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepRawBulletDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(StepRawBulletStaticPieces)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
