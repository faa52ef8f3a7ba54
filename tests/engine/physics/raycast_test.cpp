// Ray casts: layer masks, triggers, normals on slopes, and parts of compound bodies.
#include <gtest/gtest.h>

#include "engine/physics/capsule_collider.h"
#include "engine/physics/sphere_collider.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

using Raycast = PhysicsTest;

// Straight down through, from the top: a trigger on the ground's layer, a crate on layer 3, the ground on
// layer 10.
TEST_F(Raycast, HitsOnlySolidCollidersInTheMask) {
    Ground();
    GameObject* zone = Box("zone", {0, 6, 0}, {4, 2, 4}, true);
    zone->layer = 10;
    GameObject* crate = Box("crate", {0, 3, 0}, {2, 2, 2});
    crate->layer = 3;

    struct Case {
        int mask;
        const char* hit;
        float y;
    };
    const Case cases[] = {
        {1 << 10, "ground", 0.0f},
        {1 << 3, "crate", 4.0f},
        {(1 << 3) | (1 << 10), "crate", 4.0f},
        {Physics::kAllLayers, "crate", 4.0f},
        {1 << 5, nullptr, 0.0f},
        {0, nullptr, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const auto hit = physics.Raycast({0, 10, 0}, {0, -1, 0}, 100.0f, c.mask);
        if (!c.hit) {
            EXPECT_FALSE(hit);
            continue;
        }
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->gameObject->name, c.hit);
        EXPECT_NEAR(hit->point.y, c.y, 1e-4f);
        EXPECT_NEAR(hit->distance, 10.0f - c.y, 1e-4f);
        EXPECT_NEAR(hit->normal.y, 1.0f, 1e-4f);
    }
}

TEST_F(Raycast, StopsAtMaxDistance) {
    Ground();
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 9.9f, 1 << 10));
    EXPECT_TRUE(physics.Raycast({0, 10, 0}, {0, -1, 0}, 10.1f, 1 << 10));
    EXPECT_TRUE(physics.Raycast({0, 10, 0}, {0, -3, 0}));  // any length of direction, endless
    EXPECT_FALSE(physics.Raycast({0, 10, 0}, {0, 0, 0}));
}

// The walker's probe on a ramp: the normal is the ramp's up axis, the point lies on its top face.
TEST_F(Raycast, NormalOnA30DegreeRamp) {
    GameObject* ramp = Box("ramp", {0, 0, 0}, {10, 1, 10});
    ramp->layer = 10;
    ramp->transform->SetRotation(Euler(-30, 0, 0));
    const Vector3 up = ramp->transform->up();
    ASSERT_NEAR(up.y, std::cos(30 * kDeg2Rad), 1e-5f);

    for (float x : {0.0f, 2.0f, -3.5f})
        for (float z : {0.0f, 1.5f, -2.0f}) {
            SCOPED_TRACE(testing::Message() << x << ", " << z);
            const auto hit = physics.Raycast(Vector3(x, 10, z), {0, -1, 0}, 100.0f, 1 << 10);
            ASSERT_TRUE(hit);
            EXPECT_NEAR(glm::length(hit->normal - up), 0.0f, 1e-4f);
            EXPECT_NEAR(glm::dot(hit->point, up), 0.5f, 1e-4f);
            EXPECT_NEAR(hit->point.x, x, 1e-4f);
            EXPECT_NEAR(hit->distance, 10.0f - hit->point.y, 1e-4f);
        }
}

TEST_F(Raycast, RoundShapesAndTheirNormals) {
    GameObject* ball = GameObject::New("ball");
    ball->AddComponent<SphereCollider>()->SetRadius(1.0f);
    GameObject* pill = GameObject::New("pill");
    pill->transform->SetPosition({10, 0, 0});
    auto* capsule = pill->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.5f);
    capsule->SetHeight(4.0f);
    capsule->SetDirection(0);

    const auto side = physics.Raycast({-5, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(side);
    EXPECT_EQ(side->collider->gameObject, ball);
    EXPECT_NEAR(side->point.x, -1.0f, 1e-3f);
    EXPECT_NEAR(side->normal.x, -1.0f, 1e-3f);
    // The capsule lies along x: 4 long end to end, so its end cap is at x = 12.
    const auto end = physics.Raycast({20, 0, 0}, {-1, 0, 0});
    ASSERT_TRUE(end);
    EXPECT_EQ(end->collider->gameObject, pill);
    EXPECT_NEAR(end->point.x, 12.0f, 1e-3f);
    const auto top = physics.Raycast({11.4f, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->point.y, 0.5f, 1e-3f);
}

// A body's parts each answer for themselves: their own object, layer and rigid body.
TEST_F(Raycast, HitsThePartOfACompoundBody) {
    GameObject* cart = GameObject::New("cart");
    Rigidbody* rb = Body(cart, 1.0f, true);
    GameObject* left = Box("left", {-2, 0, 0}, {1, 1, 1}, false, cart->transform);
    GameObject* right = Box("right", {2, 0, 0}, {1, 1, 1}, false, cart->transform);
    right->layer = 4;

    const auto a = physics.Raycast({-2, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->collider->gameObject, left);
    EXPECT_EQ(a->rigidbody, rb);
    EXPECT_FALSE(physics.Raycast({2, 5, 0}, {0, -1, 0}, 100.0f, ~(1 << 4)));
    const auto b = physics.Raycast({2, 5, 0}, {0, -1, 0}, 100.0f, 1 << 4);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->collider->gameObject, right);

    // The ray sees the body where code has put it, before any step.
    cart->transform->SetPosition({0, 0, 10});
    const auto moved = physics.Raycast({-2, 5, 10}, {0, -1, 0});
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->collider->gameObject, left);
    EXPECT_FALSE(physics.Raycast({-2, 5, 0}, {0, -1, 0}));
}

}  // namespace

// Between steps each ray cast picks up what moved since the cast before it, however it moved: by its own
// transform, by a parent's, by a re-parenting, and back again.
TEST_F(Raycast, EachCastSeesWhatMovedSinceTheLastOne) {
    GameObject* holder = GameObject::New("holder");
    GameObject* other = GameObject::New("other");
    other->transform->SetPosition({0, 0, 40});
    GameObject* box = Box("box", {0, 0, 0}, {1, 1, 1}, false, holder->transform);
    GameObject* still = Box("still", {5, 0, 0}, {1, 1, 1});
    GameObject* cart = GameObject::New("cart");
    Body(cart, 1.0f, true);
    GameObject* shoe = Box("shoe", {-5, 0, 0}, {1, 1, 1}, false, cart->transform);
    Box("sole", {-5, 0, 3}, {1, 1, 1}, false, cart->transform);
    Frames(1);

    const auto hitAt = [&](const Vector3& at) -> GameObject* {
        const auto hit = physics.Raycast(at + Vector3(0, 5, 0), {0, -1, 0}, 10.0f);
        return hit ? hit->collider->gameObject : nullptr;
    };
    struct Move {
        const char* what;
        std::function<void()> move;
        Vector3 at;
        GameObject* expect;
    };
    const std::vector<Move> moves = {
        {"its own transform",
         [&] {
             box->transform->SetPosition({0, 0, 10});
         },
         {0, 0, 10},
         box},
        {"twice before a cast",
         [&] {
             box->transform->SetPosition({0, 0, 12});
             box->transform->SetPosition({0, 0, 14});
         },
         {0, 0, 14},
         box},
        {"by its parent",
         [&] {
             holder->transform->SetPosition({0, 0, 6});
         },
         {0, 0, 20},
         box},
        {"re-parented without keeping its place",
         [&] { box->transform->SetParent(other->transform, false); },
         {0, 0, 54},
         box},
        {"back where it was", [&] { box->transform->SetParent(holder->transform, false); }, {0, 0, 20}, box},
        {"a part of a kinematic body by its own transform",
         [&] {
             shoe->transform->SetLocalPosition({-5, 0, -3});
         },
         {-5, 0, -3},
         shoe},
        {"a kinematic body with its parts",
         [&] {
             cart->transform->SetPosition({0, 0, 30});
         },
         {-5, 0, 27},
         shoe},
    };
    for (const Move& m : moves) {
        m.move();
        EXPECT_EQ(hitAt(m.at), m.expect) << m.what;
        EXPECT_EQ(hitAt({5, 0, 0}), still) << m.what << ": what did not move is still there";
    }
    EXPECT_EQ(hitAt({0, 0, 0}), nullptr);
    EXPECT_EQ(hitAt({-5, 0, -3}), nullptr);
}

// A cast syncs only what it can hit; what it passed over (a trigger, a body out of its mask) is still put
// where its transform is before the next step.
TEST_F(Raycast, WhatACastSkipsStillMovesBeforeTheStep) {
    struct Case {
        const char* what;
        bool trigger;
        bool kinematicBody;
    };
    for (const Case& c : {Case{"a moved trigger", true, false}, Case{"a kinematic body", false, true}}) {
        SCOPED_TRACE(c.what);
        Headless fresh;
        fresh.rt().scenes.CreateScene("Test");
        Physics& world = fresh.rt().Get<Physics>();
        GameObject* gate = GameObject::New("gate");
        gate->AddComponent<BoxCollider>()->SetTrigger(!c.trigger);
        auto* log = gate->AddComponent<TriggerLog>();
        GameObject* mover = GameObject::New("mover");
        mover->transform->SetPosition({20, 0, 0});
        mover->layer = 3;
        mover->AddComponent<BoxCollider>()->SetTrigger(c.trigger);
        if (c.kinematicBody) mover->AddComponent<Rigidbody>()->SetKinematic(true);
        for (int i = 0; i < 2; ++i)
            fresh.rt().Frame(kStep);
        ASSERT_TRUE(log->lines.empty());

        mover->transform->SetPosition({0, 0, 0});
        // Far off: only the sync it makes matters.
        EXPECT_FALSE(world.Raycast({100, 5, 0}, {0, -1, 0}, 10.0f, ~(1 << 3)));
        fresh.rt().Frame(kStep);
        EXPECT_EQ(log->lines, std::vector<std::string>{"enter mover@3"});
    }
}
