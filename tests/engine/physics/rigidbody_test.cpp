// Rigid bodies: explosion forces, kinematic bodies let go, and loose bodies coming to rest on the track.
#include <gtest/gtest.h>

#include <functional>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

using Bodies = PhysicsTest;

// Force 100, radius 10, mass 2, over one step of 0.02 s: a body at distance d gains 100 (1 − d/10) / 2 × 0.02
// along the line from the centre, and nothing beyond the radius.
TEST_F(Bodies, ExplosionForceFallsOffToTheRadius) {
    struct Case {
        Vector3 offset;
        float speed;
        Vector3 dir;
    };
    const Case cases[] = {
        {{3, 4, 0}, 0.5f, {0.6f, 0.8f, 0}},  // d = 5
        {{0, 0, -2}, 0.8f, {0, 0, -1}},      // d = 2
        {{0, 9.9f, 0}, 0.01f, {0, 1, 0}},    // just inside
        {{0, 0, 0}, 1.0f, {0, 1, 0}},        // at the centre: straight up
        {{10.5f, 0, 0}, 0.0f, {0, 0, 0}},    // outside
        {{0, -20, 0}, 0.0f, {0, 0, 0}},      // far outside
    };
    const Vector3 centre(5, 5, 5);
    std::vector<Rigidbody*> bodies;
    for (const Case& c : cases) {
        Rigidbody* rb = Body(Box("piece", centre + c.offset, {0.2f, 0.2f, 0.2f}), 2.0f);
        rb->SetUseGravity(false);
        rb->AddExplosionForce(100.0f, centre, 10.0f);
        bodies.push_back(rb);
    }
    Frames(1);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(bodies[i]->velocity(), cases[i].dir * cases[i].speed, 1e-4f);
    }
    // A force acts for one step only.
    Frames(3);
    for (size_t i = 0; i < bodies.size(); ++i) {
        SCOPED_TRACE(i);
        ExpectNear(bodies[i]->velocity(), cases[i].dir * cases[i].speed, 1e-4f);
        ExpectNear(bodies[i]->transform->position(),
                   centre + cases[i].offset + cases[i].dir * cases[i].speed * (4 * kStep), 1e-4f);
    }
}

TEST_F(Bodies, ForceModes) {
    struct Case {
        ForceMode mode;
        float speed;  // after one step, mass 2, vector (0, 0, 10)
    };
    const Case cases[] = {
        {ForceMode::Force, 0.1f},
        {ForceMode::Acceleration, 0.2f},
        {ForceMode::Impulse, 5.0f},
        {ForceMode::VelocityChange, 10.0f},
    };
    std::vector<Rigidbody*> bodies;
    for (const Case& c : cases) {
        Rigidbody* rb = Body(Box("piece", {0, 0, 0}, {1, 1, 1}), 2.0f);
        rb->SetUseGravity(false);
        rb->AddForce({0, 0, 10}, c.mode);
        bodies.push_back(rb);
        rb->transform->SetPosition({10.0f * bodies.size(), 0, 0});
    }
    Frames(1);
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_NEAR(bodies[i]->velocity().z, cases[i].speed, 1e-4f) << i;
}

TEST_F(Bodies, ConstraintsFreezeAxes) {
    Rigidbody* rb = Body(Box("slider", {0, 0, 0}, {1, 1, 1}));
    rb->SetUseGravity(false);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    rb->AddForce({10, 0, 5}, ForceMode::VelocityChange);
    rb->SetAngularVelocity({0, 3, 0});
    Frames(10);
    ExpectNear(rb->transform->position(), {0, 0, 5 * 10 * kStep}, 1e-4f);
    EXPECT_NEAR(glm::length(rb->angularVelocity()), 0.0f, 1e-5f);
}

// The burst items' pieces: held kinematic and still until the burst, then let go with a push.
TEST_F(Bodies, KinematicBodyLetGoFallsAndLands) {
    Ground();
    GameObject* shard = Box("shard", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    Rigidbody* rb = Body(shard, 1.0f, /*kinematic=*/true);
    rb->SetUseGravity(false);
    Frames(20);
    EXPECT_FLOAT_EQ(shard->transform->position().y, 3.0f);

    rb->SetKinematic(false);
    rb->SetUseGravity(true);
    rb->AddExplosionForce(2500.0f, shard->transform->position() - Vector3(0, 10, 0), 20.0f);
    Frames(1);
    EXPECT_NEAR(rb->velocity().y, 2500.0f * 0.5f * kStep - 9.81f * kStep, 1e-3f);
    Frames(600);  // up about 30 units and back, then two seconds still
    EXPECT_NEAR(shard->transform->position().y, 0.25f, 0.03f);
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 1e-3f);
}

// Shapes, world scale and compound bodies settle at the height their sizes give.
TEST_F(Bodies, BodiesRestOnTheGroundAtTheirSize) {
    Ground();
    struct Case {
        const char* name;
        float restY;
        GameObject* obj = nullptr;
    };
    std::vector<Case> cases = {{"box scaled 2 high", 1.0f},
                               {"sphere scaled 2", 1.0f},
                               {"capsule lying", 0.25f},
                               {"box offset center", 1.5f},
                               {"two parts", 1.5f}};
    for (size_t i = 0; i < cases.size(); ++i) {
        GameObject* o = GameObject::New(cases[i].name);
        o->transform->SetPosition({6.0f * i - 12.0f, 4, 0});
        cases[i].obj = o;
    }
    auto* box = cases[0].obj->AddComponent<BoxCollider>();
    cases[0].obj->transform->SetLocalScale({1, 2, 1});
    (void)box;
    cases[1].obj->AddComponent<SphereCollider>();
    cases[1].obj->transform->SetLocalScale(Vector3(2.0f));
    auto* capsule = cases[2].obj->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.25f);
    capsule->SetDirection(2);
    cases[3].obj->AddComponent<BoxCollider>()->SetCenter({0, -1, 0});
    Box("low", cases[4].obj->transform->position() + Vector3(0, -1, 0), {1, 1, 1}, false,
        cases[4].obj->transform);
    Box("high", cases[4].obj->transform->position() + Vector3(0, 0.5f, 0), {0.5f, 0.5f, 0.5f}, false,
        cases[4].obj->transform);
    for (Case& c : cases)
        Body(c.obj);

    Frames(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(c.obj->transform->position().y, c.restY, 0.03f);
        EXPECT_LT(glm::length(c.obj->GetComponent<Rigidbody>()->velocity()), 0.05f);
    }
}

// Loose pieces thrown hard at the track, flat and sloped, thin and thick, stay on top of it and come to rest.
TEST_F(Bodies, PiecesDoNotFallThroughTheTrack) {
    GameObject* ground = Ground(0.3f);
    GameObject* ramp = Box("ramp", {0, 0, 15}, {10, 0.3f, 10});
    ramp->transform->SetRotation(Euler(-30, 0, 0));
    std::vector<Rigidbody*> pieces;
    for (int i = 0; i < 40; ++i) {
        const float x = -4.0f + 2.0f * (i % 5);
        const float z = (i / 5) * 2.5f - 2.0f;
        Rigidbody* rb = Body(Box("piece", {x, 4, z}, {0.15f, 0.1f, 0.2f}), 0.1f);
        rb->SetVelocity({i % 3 - 1.0f, -60.0f - i, 5.0f * (i % 2)});
        pieces.push_back(rb);
    }
    // Inside a box of the track, in that box's own axes.
    const auto inside = [](const GameObject* track, const Vector3& p) {
        const Vector3 local = track->transform->InverseTransformPoint(p);
        const Vector3 half = track->GetComponent<BoxCollider>()->size() * 0.5f;
        return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
    };
    for (int frame = 0; frame < 400; ++frame) {
        Frames(1);
        for (size_t i = 0; i < pieces.size(); ++i) {
            const Vector3 p = pieces[i]->transform->position();
            ASSERT_FALSE(inside(ground, p) || inside(ramp, p))
                << "piece " << i << " in the track at frame " << frame;
            ASSERT_GT(p.y, -0.2f) << "piece " << i << " fell through at frame " << frame;
        }
    }
    for (Rigidbody* rb : pieces)
        EXPECT_LT(glm::length(rb->velocity()), 0.05f);
}

}  // namespace

// What code sets on a body that has fallen asleep reaches it at the next step: a new velocity, a bigger part.
TEST_F(Bodies, SettersReachASleepingBody) {
    Ground();
    GameObject* thrown = Box("thrown", {-5, 0.5f, 0}, {1, 1, 1});
    Rigidbody* rb = Body(thrown);
    GameObject* grown = GameObject::New("grown");
    grown->transform->SetPosition({5, 0.5f, 0});
    GameObject* part = Box("part", {5, 0.5f, 0}, {1, 1, 1}, false, grown->transform);
    Rigidbody* grownBody = Body(grown);
    Frames(150);
    ASSERT_TRUE(rb->IsSleeping());
    ASSERT_TRUE(grownBody->IsSleeping());

    rb->SetVelocity({0, 5, 0});
    part->GetComponent<BoxCollider>()->SetSize({1, 3, 1});
    Frames(1);
    EXPECT_GT(thrown->transform->position().y, 0.55f);
    EXPECT_FALSE(rb->IsSleeping());
    Frames(200);
    EXPECT_NEAR(thrown->transform->position().y, 0.5f, 0.03f);
    EXPECT_NEAR(grown->transform->position().y, 1.5f, 0.03f);  // stands on its grown part
}

// A body that falls off everything stops 100 below the lowest collider, out of the simulation, until code
// moves it or gives it a velocity.
TEST_F(Bodies, ABodyFallenOffEverythingLiesStillUntilCodeMovesIt) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> revive;
        float minRise;
    };
    const std::vector<Case> cases = {
        {"teleported",
         [](Rigidbody& rb) {
             rb.transform->SetPosition({30, 10, 0});
         },
         100.0f},
        {"thrown up",
         [](Rigidbody& rb) {
             rb.SetVelocity({0, 100, 0});
         },
         1.0f},
    };
    Ground();  // its bottom at -1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = Box(c.name, {30, -90, 0}, {1, 1, 1});
        Rigidbody* rb = Body(o);
        rb->SetVelocity({0, -50, 0});
        Frames(20);
        const float lying = o->transform->position().y;
        EXPECT_LT(lying, -101.0f);
        EXPECT_GT(lying, -103.0f);
        EXPECT_TRUE(rb->IsSleeping());
        EXPECT_EQ(rb->velocity(), Vector3(0.0f));
        Frames(10);
        EXPECT_EQ(o->transform->position().y, lying);

        c.revive(*rb);
        Frames(1);
        EXPECT_FALSE(rb->IsSleeping());
        EXPECT_GT(o->transform->position().y, lying + c.minRise);
        Destroy(o);
        Frames(1);
    }
}

// A kinematic body that rested for a while pushes what it meets as soon as code moves it again.
TEST_F(Bodies, AKinematicBodyPushesAfterARest) {
    Ground();
    GameObject* box = Box("box", {0, 0.5f, 0}, {1, 1, 1});
    Body(box);
    GameObject* pusher = Box("pusher", {-3, 0.5f, 0}, {1, 1, 1});
    Body(pusher, 1.0f, /*kinematic=*/true);
    Frames(100);
    ASSERT_NEAR(box->transform->position().x, 0.0f, 1e-3f);
    for (int i = 0; i < 40; ++i) {
        pusher->transform->SetPosition(pusher->transform->position() + Vector3(0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_GT(box->transform->position().x, 0.5f);
}
