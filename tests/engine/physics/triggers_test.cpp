// Trigger pairs: Enter, Stay and Exit through the frame, who hears them, and pairs that end early.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "engine/physics/sphere_collider.h"
#include "tests/engine/physics/physics_fixture.h"

using namespace engine;
using namespace engine::test;

namespace {

// How the mover is made: the shoe is a bare collider moved by code, an item's trigger can also move.
enum class Mover { KinematicBody, BareCollider, MovingTrigger };

class TriggerSweep : public PhysicsTest, public ::testing::WithParamInterface<Mover> {};

// A unit box slides in steps of 0.5 through a 2-unit trigger: it overlaps at x = -1.25 ... 1.25, the
// steps of frames 9 to 14.
TEST_P(TriggerSweep, OneEnterThenStaysThenOneExit) {
    const bool moverIsTrigger = GetParam() == Mover::MovingTrigger;
    GameObject* item = Box("item", {0, 0, 0}, {2, 2, 2}, /*trigger=*/!moverIsTrigger);
    GameObject* mover = Box("mover", {-5.25f, 0, 0}, {1, 1, 1}, moverIsTrigger);
    if (GetParam() == Mover::KinematicBody) Body(mover, 1.0f, /*kinematic=*/true);
    auto* itemLog = item->AddComponent<TriggerLog>();
    auto* moverLog = mover->AddComponent<TriggerLog>();

    for (int k = 1; k <= 20; ++k) {
        mover->transform->SetPosition({-5.25f + 0.5f * (k - 1), 0, 0});
        Frames(1);
    }

    const std::vector<std::string> expected = {"enter mover@9", "stay mover@10", "stay mover@11",
                                               "stay mover@12", "stay mover@13", "stay mover@14",
                                               "exit mover@15"};
    EXPECT_EQ(itemLog->lines, expected);
    ASSERT_EQ(moverLog->lines.size(), expected.size());
    EXPECT_EQ(moverLog->lines.front(), "enter item@9");
    EXPECT_EQ(moverLog->lines.back(), "exit item@15");
    EXPECT_EQ(physics.overlappingPairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerSweep,
                         ::testing::Values(Mover::KinematicBody, Mover::BareCollider, Mover::MovingTrigger));

using Triggers = PhysicsTest;

// The walker's rig: the body on the root, the shoe's collider six levels down. Both objects hear the item,
// and the item hears the shoe's collider itself.
TEST_F(Triggers, CallbacksReachTheRigidBodysObject) {
    GameObject* walker = GameObject::New("walker");
    Body(walker, 1.0f, /*kinematic=*/true);
    Transform* parent = walker->transform;
    for (int i = 0; i < 5; ++i)
        parent = parent->gameObject->CreateChild("bone")->transform;
    GameObject* shoe = Box("shoe", {-3, 0, 0}, {0.5f, 0.5f, 0.5f}, false, parent);
    shoe->tag = "Player";
    GameObject* item = Box("item", {0, 0, 0}, {1, 1, 1}, true);
    auto* walkerLog = walker->AddComponent<TriggerLog>();
    auto* shoeLog = shoe->AddComponent<TriggerLog>();
    std::string otherTag;
    float otherBottom = 0;
    auto* itemLog = item->AddComponent<TriggerLog>();
    itemLog->onEnter = [&](Collider* other) {
        otherTag = other->gameObject->tag;
        otherBottom = other->bounds().min().y;
    };

    Frames(1);
    walker->transform->SetPosition({3, 0.5f, 0});
    Frames(1);

    EXPECT_EQ(walkerLog->lines, std::vector<std::string>{"enter item@2"});
    EXPECT_EQ(shoeLog->lines, std::vector<std::string>{"enter item@2"});
    EXPECT_EQ(itemLog->lines, std::vector<std::string>{"enter shoe@2"});
    EXPECT_EQ(otherTag, "Player");
    EXPECT_NEAR(otherBottom, 0.25f, 1e-5f);
}

TEST_F(Triggers, TriggerOnAChildOfABodyAlsoReachesTheBodysObject) {
    GameObject* ball = GameObject::New("ball");
    Rigidbody* rb = Body(ball);
    rb->SetUseGravity(false);
    Box("sensor", {0, 0, 0}, {1, 1, 1}, true, ball->transform);
    GameObject* wall = Box("wall", {3, 0, 0}, {1, 4, 4});
    auto* ballLog = ball->AddComponent<TriggerLog>();
    auto* wallLog = wall->AddComponent<TriggerLog>();
    rb->SetVelocity({50, 0, 0});

    Frames(4);

    ASSERT_FALSE(ballLog->lines.empty());
    EXPECT_EQ(ballLog->lines.front().rfind("enter wall@", 0), 0u);
    ASSERT_FALSE(wallLog->lines.empty());
    EXPECT_EQ(wallLog->lines.front().rfind("enter sensor@", 0), 0u);
}

// Overlap means the shapes, not their boxes: a cube beside a sphere's equator with overlapping boxes.
TEST_F(Triggers, BoxesThatOverlapAreNotEnough) {
    GameObject* orb = GameObject::New("orb");
    orb->AddComponent<SphereCollider>()->SetTrigger(true);
    auto* log = orb->AddComponent<TriggerLog>();
    orb->transform->SetLocalScale(Vector3(2.0f));  // radius 1
    GameObject* cube = Box("cube", {1.3f, 1.3f, 0}, {1, 1, 1});

    Frames(1);
    cube->transform->SetPosition(
        {1.31f, 1.3f, 0});  // moved, so that it is checked; corner 1.14 from the centre
    Frames(2);
    EXPECT_TRUE(log->lines.empty());
    cube->transform->SetPosition({1.0f, 1.0f, 0});  // corner 0.71 from the centre
    Frames(1);
    EXPECT_EQ(log->lines, std::vector<std::string>{"enter cube@4"});
}

// Shape fields and scale may change at any time; the next step sees the new shape.
TEST_F(Triggers, ShapeChangesTakeEffectAtTheNextStep) {
    GameObject* item = Box("item", {0, 0, 0}, {1, 1, 1}, true);
    auto* log = item->AddComponent<TriggerLog>();
    GameObject* mover = Box("mover", {2.6f, 0, 0}, {1, 1, 1});
    Frames(1);
    mover->transform->SetPosition({2.5f, 0, 0});  // now it counts as moving; 1.5 apart from the item's edge
    Frames(1);
    item->GetComponent<BoxCollider>()->SetSize({4.5f, 1, 1});  // edge at 2.25
    Frames(1);
    item->transform->SetLocalScale({0.5f, 1, 1});  // edge at 1.125
    Frames(1);
    item->GetComponent<BoxCollider>()->SetTrigger(false);  // solid against solid: nothing to report
    item->transform->SetLocalScale(Vector3(1.0f));
    Frames(1);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"enter mover@3", "exit mover@4"}));
}

// A piece that falls asleep inside a trigger keeps overlapping it.
TEST_F(Triggers, ABodyAsleepInsideATriggerStaysInIt) {
    Ground();
    GameObject* zone = Box("zone", {0, 1, 0}, {4, 2, 4}, true);
    auto* log = zone->AddComponent<TriggerLog>();
    Rigidbody* rb = Body(Box("piece", {0, 1, 0}, {0.5f, 0.5f, 0.5f}));

    Frames(250);

    EXPECT_TRUE(rb->IsSleeping());
    ASSERT_EQ(log->lines.size(), 250u);
    EXPECT_EQ(log->lines.front(), "enter piece@1");
    EXPECT_EQ(log->lines.back(), "stay piece@250");
}

// Ways a collider leaves while it overlaps: none of them gives either side an Exit.
enum class Leave { DestroyObject, DeactivateObject, DisableCollider, DestroyCollider, DeactivateParent };

class EndedPairs : public PhysicsTest, public ::testing::WithParamInterface<Leave> {};

TEST_P(EndedPairs, EndWithoutExit) {
    GameObject* holder = GameObject::New("holder");
    GameObject* item = Box("item", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* mover = Box("mover", {-3, 0, 0}, {1, 1, 1}, false, holder->transform);
    auto* itemLog = item->AddComponent<TriggerLog>();
    auto* moverLog = mover->AddComponent<TriggerLog>();
    Frames(1);
    mover->transform->SetPosition({0, 0, 0});
    Frames(3);
    ASSERT_EQ(itemLog->lines.size(), 3u);

    switch (GetParam()) {
        case Leave::DestroyObject:
            Destroy(mover);
            break;
        case Leave::DeactivateObject:
            mover->SetActive(false);
            break;
        case Leave::DisableCollider:
            mover->GetComponent<BoxCollider>()->SetEnabled(false);
            break;
        // A component goes at the end of the frame: its pair may see one more step.
        case Leave::DestroyCollider:
            Destroy(mover->GetComponent<BoxCollider>());
            break;
        case Leave::DeactivateParent:
            holder->SetActive(false);
            break;
    }
    Frames(1);
    const size_t itemLines = itemLog->lines.size();
    const bool moverKept = GetParam() != Leave::DestroyObject;
    const size_t moverLines = moverKept ? moverLog->lines.size() : 0;
    Frames(2);

    EXPECT_EQ(itemLog->lines.size(), itemLines);
    EXPECT_LE(itemLines, GetParam() == Leave::DestroyCollider ? 4u : 3u);
    for (const std::string& line : itemLog->lines)
        EXPECT_EQ(line.rfind("exit", 0), std::string::npos) << line;
    if (moverKept) {
        EXPECT_EQ(moverLog->lines.size(), moverLines);
        for (const std::string& line : moverLog->lines)
            EXPECT_EQ(line.rfind("exit", 0), std::string::npos) << line;
    }
    EXPECT_EQ(physics.overlappingPairCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, EndedPairs,
                         ::testing::Values(Leave::DestroyObject, Leave::DeactivateObject,
                                           Leave::DisableCollider, Leave::DestroyCollider,
                                           Leave::DeactivateParent));

// A reactivated collider is a new one: it enters again.
TEST_F(Triggers, ReactivatedColliderEntersAgain) {
    GameObject* item = Box("item", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* mover = Box("mover", {-3, 0, 0}, {1, 1, 1});
    auto* log = item->AddComponent<TriggerLog>();
    Frames(1);
    mover->transform->SetPosition({0, 0, 0});
    Frames(1);
    mover->SetActive(false);
    Frames(1);
    mover->SetActive(true);
    Frames(1);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"enter mover@2", "enter mover@4"}));
}

// A callback that takes away the other object and its own leaves nothing behind to call: the shoe and its
// body hear nothing of a pair whose item is gone (the item, made first, is called first).
TEST_F(Triggers, CallbackMayRemoveBothSides) {
    GameObject* item = Box("item", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* walker = GameObject::New("walker");
    Body(walker, 1.0f, true);
    GameObject* shoe = Box("shoe", {-3, 0, 0}, {1, 1, 1}, false, walker->transform);
    std::vector<std::string> itemHeard;  // the item's own log goes with it
    item->AddComponent<TriggerLog>()->onEnter = [&](Collider* c) {
        itemHeard.push_back(c->gameObject->name);
        c->gameObject->SetActive(false);
        Destroy(item);
    };
    auto* shoeLog = shoe->AddComponent<TriggerLog>();
    auto* walkerLog = walker->AddComponent<TriggerLog>();

    Frames(1);
    shoe->transform->SetPosition({0, 0, 0});
    Frames(3);

    EXPECT_EQ(itemHeard, std::vector<std::string>{"shoe"});
    EXPECT_TRUE(shoeLog->lines.empty());
    EXPECT_TRUE(walkerLog->lines.empty());
    EXPECT_EQ(physics.overlappingPairCount(), 0);
}

// A Stay that ends the other side (its collider disabled, its object destroyed) leaves that side unheard
// from then on, in the same step too (the item, made first, is called first).
TEST_F(Triggers, AStayThatEndsTheOtherSideSilencesIt) {
    struct Ender : Component {
        std::function<void(Collider*)> onStay;
        void OnTriggerStay(Collider* other) override { onStay(other); }
    };
    // Kept outside the mover, which may be gone.
    struct Heard : Component {
        std::vector<std::string>* lines = nullptr;
        void OnTriggerEnter(Collider*) override { lines->push_back("enter@" + Frame()); }
        void OnTriggerStay(Collider*) override { lines->push_back("stay@" + Frame()); }
        std::string Frame() const { return std::to_string(runtime().time.frameCount); }
    };
    const std::vector<std::function<void(GameObject*)>> ways = {
        [](GameObject* mover) { mover->GetComponent<BoxCollider>()->SetEnabled(false); },
        [](GameObject* mover) { Destroy(mover); },
    };
    std::vector<std::vector<std::string>> heard(ways.size());
    std::vector<GameObject*> movers;
    for (size_t i = 0; i < ways.size(); ++i) {
        const float x = 10.0f * static_cast<float>(i);
        GameObject* item = Box("item", {x, 0, 0}, {2, 2, 2}, true);
        GameObject* mover = Box("mover", {x - 3, 0, 0}, {1, 1, 1});
        item->AddComponent<Ender>()->onStay = [&ways, i](Collider* other) { ways[i](other->gameObject); };
        mover->AddComponent<Heard>()->lines = &heard[i];
        movers.push_back(mover);
    }
    Frames(1);
    for (size_t i = 0; i < ways.size(); ++i)
        movers[i]->transform->SetPosition({10.0f * static_cast<float>(i), 0, 0});
    Frames(3);
    for (const auto& lines : heard)
        EXPECT_EQ(lines, std::vector<std::string>{"enter@2"});
    EXPECT_EQ(physics.overlappingPairCount(), 0);
}

// A trigger that moves with a body calls the body's object too, until the body goes.
TEST_F(Triggers, TheBodysObjectHearsItsTriggerWhileTheBodyIsThere) {
    GameObject* holder = GameObject::New("holder");
    Rigidbody* rb = Body(holder, 1.0f, /*kinematic=*/true);
    GameObject* trigger = Box("trigger", {0, 0, 0}, {2, 2, 2}, true, holder->transform);
    GameObject* mover = Box("mover", {-3, 0, 0}, {1, 1, 1});
    auto* holderLog = holder->AddComponent<TriggerLog>();
    auto* triggerLog = trigger->AddComponent<TriggerLog>();
    Frames(1);
    mover->transform->SetPosition({0, 0, 0});
    Frames(4);
    rb->SetEnabled(false);
    Frames(2);
    const std::vector<std::string> four = {"enter mover@2", "stay mover@3", "stay mover@4", "stay mover@5"};
    EXPECT_EQ(holderLog->lines, four);
    ASSERT_EQ(triggerLog->lines.size(), 6u);
    EXPECT_EQ(triggerLog->lines.back(), "stay mover@7");
}

TEST_F(Triggers, ThrowingCallbackIsLoggedAndTheOthersStillRun) {
    GameObject* item = Box("item", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* shoe = Box("shoe", {-3, 0, 0}, {1, 1, 1});
    auto* thrower = item->AddComponent<TriggerLog>();
    thrower->onEnter = [](Collider*) { throw std::runtime_error("cracked"); };
    auto* itemLog = item->AddComponent<TriggerLog>();
    auto* shoeLog = shoe->AddComponent<TriggerLog>();
    std::vector<std::string> errors;
    rt.log.muted = true;
    rt.log.Subscribe([&](const std::string& m, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });

    Frames(1);
    shoe->transform->SetPosition({0, 0, 0});
    Frames(2);

    EXPECT_EQ(itemLog->lines, (std::vector<std::string>{"enter shoe@2", "stay shoe@3"}));
    EXPECT_EQ(shoeLog->lines, (std::vector<std::string>{"enter item@2", "stay item@3"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("item"), std::string::npos);
    EXPECT_NE(errors[0].find("cracked"), std::string::npos);
}

}  // namespace

// A pair nobody listens to still counts: a listener added later gets its Stay from the next step on, and
// its Exit when the pair ends.
TEST_F(Triggers, AListenerAddedToAQuietPairHearsItFromTheNextStep) {
    GameObject* zone = Box("zone", {0, 0, 0}, {4, 4, 4}, true);
    GameObject* piece = Box("piece", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(piece);
    rb->SetUseGravity(false);
    Frames(5);
    auto* log = zone->AddComponent<TriggerLog>();
    Frames(2);
    piece->transform->SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_EQ(log->lines, (std::vector<std::string>{"stay piece@6", "stay piece@7", "exit piece@8"}));
}

// A kinematic body (or a collider code has moved) that stands still sleeps, but a trigger placed over it
// later still sees it enter and stay, and sees it leave after a long rest; one it moves into then still sees
// it.
TEST_F(Triggers, AKinematicBodyAtRestStillMeetsTriggers) {
    GameObject* coin = Box("coin", {0, 0, 0}, {1, 1, 1});
    Body(coin, 1.0f, /*kinematic=*/true);
    GameObject* door = Box("door", {0, 0, 21}, {1, 1, 1});
    Frames(1);
    door->transform->SetPosition({0, 0, 20});
    Frames(9);
    GameObject* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* log = zone->AddComponent<TriggerLog>();
    auto* doorLog = Box("door zone", {0, 0, 20}, {2, 2, 2}, true)->AddComponent<TriggerLog>();
    GameObject* far = Box("far", {10, 0, 0}, {2, 2, 2}, true);
    auto* farLog = far->AddComponent<TriggerLog>();
    Frames(22);
    coin->transform->SetPosition({10, 0, 0});
    door->transform->SetPosition({0, 0, 30});
    Frames(1);
    ASSERT_EQ(log->lines.size(), 23u);
    EXPECT_EQ(log->lines.front(), "enter coin@11");
    EXPECT_EQ(log->lines[21], "stay coin@32");
    EXPECT_EQ(log->lines.back(), "exit coin@33");
    EXPECT_EQ(farLog->lines, (std::vector<std::string>{"enter coin@33"}));
    ASSERT_EQ(doorLog->lines.size(), 23u);
    EXPECT_EQ(doorLog->lines.front(), "enter door@11");
    EXPECT_EQ(doorLog->lines[21], "stay door@32");
    EXPECT_EQ(doorLog->lines.back(), "exit door@33");
}
