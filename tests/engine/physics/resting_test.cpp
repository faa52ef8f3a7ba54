// Bodies asleep for a while rest out of the simulation, and come back the moment anything reaches them:
// a kinematic body, a body flying in, code, or what they lean on moving away.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

class Resting : public PhysicsTest {
  protected:
    // Long enough for a still body to fall asleep and rest.
    void Settle() { Frames(200); }
    // A unit box resting on the ground at x.
    Rigidbody* RestingBox(const std::string& name, float x, float y = 0.5f) {
        Rigidbody* rb = Body(Box(name, {x, y, 0}, {1, 1, 1}));
        return rb;
    }
};

// A kinematic box pushes a resting one along, so does a collider code moves (both asleep when they start),
// and a kinematic platform lifts what rests on it.
TEST_F(Resting, WhatCodeMovesReachesARestingBody) {
    Ground();
    Rigidbody* box = RestingBox("box", 0);
    GameObject* pusher = Box("pusher", {-3, 0.5f, 0}, {1, 1, 1});
    Body(pusher, 1.0f, /*kinematic=*/true);
    Rigidbody* pushed = RestingBox("pushed", 0, 0.5f);
    pushed->transform->SetPosition({0, 0.5f, 10});
    GameObject* wall = Box("wall", {-3, 0.5f, 10}, {1, 1, 1});
    Frames(1);
    wall->transform->SetPosition({-2.9f, 0.5f, 10});  // a collider code moves
    GameObject* platform = Box("platform", {10, 0.25f, 0}, {3, 0.5f, 3});
    Body(platform, 1.0f, /*kinematic=*/true);
    Rigidbody* rider = RestingBox("rider", 10, 1.0f);
    Settle();
    ASSERT_TRUE(box->IsSleeping());
    ASSERT_TRUE(rider->IsSleeping());
    ASSERT_EQ(physics.simulatedBodyCount(), 0);  // the still kinematic ones sleep as well
    const float riderY = rider->transform->position().y;

    for (int i = 0; i < 40; ++i) {
        pusher->transform->SetPosition(pusher->transform->position() + Vector3(0.1f, 0, 0));
        platform->transform->SetPosition(platform->transform->position() + Vector3(0, 0.02f, 0));
        wall->transform->SetPosition(wall->transform->position() + Vector3(0.1f, 0, 0));
        Frames(1);
    }
    EXPECT_GT(box->transform->position().x, 0.5f);
    EXPECT_GT(pushed->transform->position().x, 0.5f);
    EXPECT_NEAR(box->transform->position().y, 0.5f, 0.05f);
    EXPECT_NEAR(rider->transform->position().y, riderY + 0.8f, 0.05f);
    EXPECT_NEAR(rider->transform->position().x, 10.0f, 0.05f);
}

// A box sliding in knocks a resting one on (it does not bounce off it as off a wall); a stack whose bottom
// box is knocked away falls, and nothing sinks into the ground when it wakes.
TEST_F(Resting, ABodyFlyingInWakesWhatItMeetsAndWhatLeansOnIt) {
    Ground();
    Rigidbody* target = RestingBox("target", 0);
    Rigidbody* bottom = RestingBox("bottom", 10);
    Rigidbody* top = RestingBox("top", 10, 1.5f);
    Settle();
    ASSERT_EQ(physics.simulatedBodyCount(), 0);
    const float topY = top->transform->position().y;

    Rigidbody* bullet = RestingBox("bullet", -3);
    bullet->SetVelocity({8, 0, 0});
    Rigidbody* kick = RestingBox("kick", 7);
    kick->SetVelocity({12, 0, 0});
    for (int i = 0; i < 100; ++i) {
        Frames(1);
        for (Rigidbody* rb : {target, bottom, top, bullet, kick})
            ASSERT_GT(rb->transform->position().y, 0.45f) << rb->gameObject->name << " sank at step " << i;
    }
    EXPECT_GT(target->transform->position().x, 0.5f);
    EXPECT_LT(bullet->transform->position().x, target->transform->position().x - 0.9f);
    EXPECT_GT(bottom->transform->position().x, 10.5f);
    EXPECT_LT(top->transform->position().y, topY - 0.5f);  // it fell off
}

// What code sets on a resting body acts at the next step, as on a sleeping one.
TEST_F(Resting, CodeReachesARestingBody) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> act;
        std::function<void(Rigidbody&)> expect;
    };
    const std::vector<Case> cases = {
        {"velocity",
         [](Rigidbody& rb) {
             rb.SetVelocity({0, 5, 0});
         },
         [](Rigidbody& rb) { EXPECT_GT(rb.transform->position().y, 0.55f); }},
        {"force",
         [](Rigidbody& rb) {
             rb.AddForce({0, 0, 5}, ForceMode::VelocityChange);
         },
         [](Rigidbody& rb) { EXPECT_GT(rb.transform->position().z, 0.05f); }},
        {"teleport",
         [](Rigidbody& rb) {
             rb.transform->SetPosition({rb.position().x, 3, 0});
         },
         [](Rigidbody& rb) { EXPECT_LT(rb.transform->position().y, 3.0f); }},
        {"gravity",
         [](Rigidbody& rb) {
             rb.SetUseGravity(false), rb.SetVelocity({0, 1, 0});
         },
         [](Rigidbody& rb) { EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-3f); }},
        {"kinematic",
         [](Rigidbody& rb) {
             rb.SetKinematic(true), rb.transform->SetPosition({rb.position().x, 2, 0});
         },
         [](Rigidbody& rb) { EXPECT_FLOAT_EQ(rb.transform->position().y, 2.0f); }},
    };
    Ground();
    std::vector<Rigidbody*> bodies;
    for (size_t i = 0; i < cases.size(); ++i)
        bodies.push_back(RestingBox(cases[i].name, 3.0f * static_cast<float>(i)));
    Rigidbody* woken = RestingBox("woken", -5);
    Settle();
    ASSERT_EQ(physics.simulatedBodyCount(), 0);

    woken->WakeUp();
    EXPECT_FALSE(woken->IsSleeping());
    for (size_t i = 0; i < cases.size(); ++i)
        cases[i].act(*bodies[i]);
    Frames(2);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        cases[i].expect(*bodies[i]);
    }
    EXPECT_NEAR(woken->transform->position().y, 0.5f, 0.01f);
}

// A body resting inside a trigger stays in its pair (no Exit while it lies there, a Stay to whoever
// listens), and leaves it with an Exit when something knocks it out or code moves the trigger away.
TEST_F(Resting, ARestingBodyKeepsItsTriggerPairs) {
    Ground();
    GameObject* zone = Box("zone", {0, 0.5f, 0}, {2, 1, 2}, /*trigger=*/true);
    auto* log = zone->AddComponent<TriggerLog>();
    Rigidbody* box = RestingBox("box", 0, 0.5f);
    GameObject* moved = Box("moved", {0, 0.5f, 20}, {2, 1, 2}, /*trigger=*/true);
    auto* movedLog = moved->AddComponent<TriggerLog>();
    RestingBox("lying", 0, 0.5f)->transform->SetPosition({0, 0.5f, 20});
    GameObject* pusher = Box("pusher", {-3, 0.5f, 0}, {1, 1, 1});
    Body(pusher, 1.0f, /*kinematic=*/true);
    Settle();
    ASSERT_EQ(physics.simulatedBodyCount(), 0);
    ASSERT_EQ(log->lines.front(), "enter box@1");
    EXPECT_EQ(log->lines.back(), "stay box@" + std::to_string(rt.time.frameCount));
    EXPECT_EQ(std::count_if(log->lines.begin(), log->lines.end(),
                            [](const std::string& l) { return l.rfind("exit", 0) == 0; }),
              0);

    for (int i = 0; i < 60 && box->transform->position().x < 2.0f; ++i) {
        pusher->transform->SetPosition(pusher->transform->position() + Vector3(0.1f, 0, 0));
        Frames(1);
    }
    Frames(20);
    const auto last = std::find_if(log->lines.rbegin(), log->lines.rend(),
                                   [](const std::string& l) { return l.find(" box@") != std::string::npos; });
    ASSERT_NE(last, log->lines.rend());
    EXPECT_EQ(last->rfind("exit box@", 0), 0u) << *last;

    ASSERT_EQ(movedLog->lines.back().rfind("stay lying@", 0), 0u) << movedLog->lines.back();
    // Up in the air, where it meets nothing new: only the held pair ends.
    moved->transform->SetPosition({10, 10.5f, 20});
    Frames(1);
    EXPECT_EQ(movedLog->lines.back(), "exit lying@" + std::to_string(rt.time.frameCount));
}

// A held pair nobody listens to raises nothing; a listener attached later hears its Stay from the next step.
TEST_F(Resting, AHeldPairNobodyHeardIsHeardOnceAListenerComes) {
    Ground();
    GameObject* zone = Box("zone", {0, 0.5f, 0}, {2, 1, 2}, /*trigger=*/true);
    RestingBox("box", 0, 0.5f);
    Settle();
    ASSERT_EQ(physics.simulatedBodyCount(), 0);
    ASSERT_EQ(physics.overlappingPairCount(), 1);
    auto* log = zone->AddComponent<TriggerLog>();
    Frames(2);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"stay box@" + std::to_string(rt.time.frameCount - 1),
                                                    "stay box@" + std::to_string(rt.time.frameCount)}));
}

}  // namespace

namespace {

// Resting bodies are out of the simulation but not out of sight: rays hit the nearest of a stack, and
// leave them resting.
TEST_F(Resting, RaysHitRestingBodies) {
    Ground();
    Rigidbody* bottom = RestingBox("bottom", 0);
    Rigidbody* top = RestingBox("top", 0, 1.5f);
    Settle();
    ASSERT_EQ(physics.simulatedBodyCount(), 0);
    const auto down = physics.Raycast({0.2f, 5, 0}, {0, -1, 0});
    ASSERT_TRUE(down);
    EXPECT_EQ(down->rigidbody, top);
    EXPECT_NEAR(down->point.y, 2.0f, 0.02f);
    const auto across = physics.Raycast({-5, 0.5f, 0}, {1, 0, 0});
    ASSERT_TRUE(across);
    EXPECT_EQ(across->rigidbody, bottom);
    EXPECT_NEAR(across->point.x, -0.5f, 0.02f);
    EXPECT_NEAR(across->normal.x, -1.0f, 1e-3f);
    Frames(1);
    EXPECT_TRUE(top->IsSleeping());
    EXPECT_TRUE(bottom->IsSleeping());
}

// A loose piece that has landed falls asleep after half a second of stillness, a bigger body after Bullet's
// two seconds.
TEST_F(Resting, APieceFallsAsleepSoonerThanABigBody) {
    Ground();
    Rigidbody* piece = Body(Box("piece", {0, 0.15f, 0}, {0.3f, 0.3f, 0.3f}), 0.1f);
    Rigidbody* crate = Body(Box("crate", {5, 0.6f, 0}, {1.2f, 1.2f, 1.2f}));
    Frames(45);  // 0.9 s
    EXPECT_TRUE(piece->IsSleeping());
    EXPECT_FALSE(crate->IsSleeping());
    Frames(90);
    EXPECT_TRUE(crate->IsSleeping());
    EXPECT_NEAR(piece->transform->position().y, 0.15f, 0.01f);
}

}  // namespace
