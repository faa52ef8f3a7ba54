// The keyboard and its caps, the piano and its sinking keys.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween_kinds.h"
#include "gameplay/items/key_controller.h"
#include "gameplay/items/keyboard_controller.h"
#include "gameplay/items/line_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using KeyboardPianoTest = ItemTest;

// One step with the shoe at 0.3 must cover both reactions, the keyboard's single sound and the
// release of each cap under the shoe. The caps released then are the reference for the rest of the
// test.
TEST_F(KeyboardPianoTest, TheKeyboardSoundsOnceAndEachCapItTouchesFliesOff) {
    GameObject* keyboard = rt.templates.Instantiate("Items/Keyboard");
    keyboard->transform->SetPosition({0.0f, 0.0f, 0.0f});
    GameObject* right = MakeShoe(nullptr);
    At(0.3f);
    std::vector<KeyController*> flown;
    for (auto* key : keyboard->GetComponentsInChildren<KeyController>())
        if (!key->isFrist) flown.push_back(key);
    ASSERT_FALSE(flown.empty());
    EXPECT_EQ(Heard(), std::vector<std::string>{"keyboard"});
    for (KeyController* key : flown) {
        // Contact turns a cap into a free body: gravity moves it, and its collider is solid
        // instead of a trigger.
        EXPECT_FALSE(key->rigidbody->isKinematic());
        EXPECT_TRUE(key->rigidbody->useGravity());
        EXPECT_FALSE(key->meshCollider->isTrigger());
    }
    const size_t touched = flown.size();
    // The other shoe lands on the same caps: the keyboard is silent, the flown caps do not react again.
    right->transform->SetPosition({0.0f, 0.3f, 0.0f});
    Frames(1);
    Leave();
    Leave(right);
    Press({0.3f});
    EXPECT_EQ(Heard(), std::vector<std::string>{"keyboard"});
    // Checked in both directions: a cap outside the first set must still have its flag, and one
    // inside must not have got it back.
    for (auto* key : keyboard->GetComponentsInChildren<KeyController>())
        EXPECT_EQ(!key->isFrist, std::find(flown.begin(), flown.end(), key) != flown.end());
    EXPECT_EQ(flown.size(), touched);
    // The caps that flew have left the keyboard.
    Frames(10);
    for (KeyController* key : flown)
        EXPECT_GT(key->transform->position().y, 0.8f);
}

// The launch is random in x and z, so the test predicts it by replaying the draws on a copy of the
// run's generator.
TEST_F(KeyboardPianoTest, ACapLeavesAtTheVelocityDrawnForIt) {
    GameObject* keyboard = rt.templates.Instantiate("Items/Keyboard");
    KeyController* cap = keyboard->GetComponentsInChildren<KeyController>().front();
    GameObject* finger = GameObject::New("finger");
    finger->tag = "Player";
    auto* box = finger->AddComponent<engine::BoxCollider>();
    box->SetTrigger(true);
    // Kept small to stay on one cap; another cap touched in the same step could draw first and
    // shift the expected numbers.
    box->SetSize(engine::Vector3(0.1f));
    finger->transform->SetPosition({0.0f, kAway, 0.0f});
    Frames(1);
    // Copied right before the step of contact, because a draw made in between would put the copy
    // out of step with the run.
    engine::Random expected = rt.random;
    finger->transform->SetPosition(cap->transform->position() + engine::Vector3(0.0f, 0.2f, 0.0f));
    Frames(1);
    ASSERT_FALSE(cap->isFrist);
    // The order matters: the first draw is x, the second z.
    const int a = expected.Range(-10, 10);
    const int b = expected.Range(-10, 10);
    EXPECT_EQ(cap->rigidbody->velocity(), engine::Vector3(float(a), KeyController::kLift, float(b)));
}

// Unlike the keyboard, the piano sounds again on re-entry: three entries by one shoe and one by a
// second make four.
TEST_F(KeyboardPianoTest, ThePianoSoundsAtEveryStep) {
    rt.templates.Instantiate("Items/Piano");
    for (int step = 0; step < 3; ++step) {
        At(5.0f);
        At(0.0f);
        Leave();
    }
    GameObject* right = MakeShoe(nullptr);
    right->transform->SetPosition({0.0f, 0.0f, 5.0f});
    Frames(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"piano", "piano", "piano", "piano"}));
}

TEST_F(KeyboardPianoTest, AKeySinksWithTheShoeBetweenItsRestAndItsFloorAndSpringsBack) {
    GameObject* piano = rt.templates.Instantiate("Items/Piano", nullptr, {{"minY", 0.3}});
    LineController* key = piano->transform->Find("White0")->gameObject->GetComponent<LineController>();
    engine::Transform* line = key->go->transform;
    EXPECT_FLOAT_EQ(key->maxY, 0.6f);
    EXPECT_FLOAT_EQ(key->minY, 0.3f);
    shoe->transform->SetPosition({0.0f, kAway, line->position().z});
    Frames(1);
    // At() puts the shoe at z 0, so this helper aims at the key's own z and returns the key's
    // height after one step.
    auto over = [&](float y) {
        shoe->transform->SetPosition({0.0f, y, line->position().z});
        Frames(1);
        return line->position().y;
    };
    // Hovering above the rest height leaves the key at rest; pressing very deep stops it at its floor.
    EXPECT_FLOAT_EQ(over(1.4f), 0.6f);
    // The key rides 0.5 below the sole within its limits: 0.9 gives 0.4, while 1.4 would give 0.9
    // and is held at 0.6.
    EXPECT_FLOAT_EQ(over(0.9f), 0.4f);
    EXPECT_FLOAT_EQ(over(-0.1f), 0.3f);
    Leave();
    Frames(5);
    EXPECT_GT(line->position().y, 0.3f);
    EXPECT_LT(line->position().y, 0.6f);
    // Pressed and left again while the return still runs: the return starts over from where the key is.
    over(0.85f);
    const float from = line->position().y;
    Leave();
    Frames(1);
    EXPECT_GT(line->position().y, from);
    // Exactly one tween may be left on the key, so the second return replaced the first instead of
    // running beside it.
    EXPECT_EQ(engine::tween::Kill(line), 1);
    Frames(20);
    EXPECT_LT(line->position().y, 0.6f);
}

}  // namespace
}  // namespace stompwalk::test
