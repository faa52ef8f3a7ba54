// Timeline: a trapdoor's clip toggling and moving a child, looping or once; Stop freezes it.
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/timeline.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "tests/engine/anim/anim_fixture.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

// Both tracks address the same child. The first switches it off from 0.5 s; the second leaves
// `property` at its default and moves the door in a straight line from y 0 to -4, so at 0.75 s it
// stands at -3.
AnimationClip Trapdoor(bool loop) {
    return {.length = 1.0f,
            .loop = loop,
            .events = {{0.5f, "Opened"}},
            .tracks = {{.path = "door",
                        .property = TrackProperty::Active,
                        .keys = {{.time = 0.0f, .active = true}, {.time = 0.5f, .active = false}}},
                       {.path = "door",
                        .keys = {{.time = 0.0f, .value = {0, 0, 0}}, {.time = 1.0f, .value = {0, -4, 0}}}}}};
}

struct Pitfall {
    GameObject* root;
    GameObject* door;
    Timeline* timeline;
    test::EventRecorder* rec;
};

// The result holds borrowed pointers, so each test builds its Headless first and keeps it alive
// for as long as it uses them.
Pitfall MakePitfall(bool loop) {
    GameObject* root = GameObject::New("pitfall");
    GameObject* door = root->CreateChild("door");
    auto* rec = root->AddComponent<test::EventRecorder>(std::vector<std::string>{"Opened"});
    auto* tl = root->AddComponent<Timeline>(Trapdoor(loop));
    return {root, door, tl, rec};
}

TEST(Timeline, LoopingClipTogglesTheChildEachPass) {
    test::Headless h;
    Pitfall p = MakePitfall(true);
    EXPECT_TRUE(p.timeline->isPlaying());
    // The door's state after each of eight frames of 0.25 s: shut at 0.5 of every pass, back at the wrap.
    const std::vector<bool> expected = {true, false, false, true, true, false, false, true};
    // Time runs 0.25, 0.5, 0.75 and then 1.0, which wraps to 0 and poses the door open again
    // within that same frame. A step of 0.25 is exact in binary, so the sums land on the keys
    // without rounding.
    for (size_t i = 0; i < expected.size(); ++i) {
        h.Step(1, 0.25f);
        EXPECT_EQ(p.door->activeSelf(), expected[i]) << "after frame " << i + 1;
    }
    // One event for each of the two passes; the wrap neither drops nor repeats it.
    EXPECT_EQ(p.rec->calls.size(), 2u);
    EXPECT_FLOAT_EQ(p.timeline->time(), 0.0f);
    EXPECT_TRUE(p.timeline->isPlaying());
}

TEST(Timeline, StopFreezesTimeAndPose) {
    test::Headless h;
    Pitfall p = MakePitfall(true);
    h.Step(3, 0.25f);
    p.timeline->Stop();
    const float y = p.door->transform->localPosition().y;
    h.Step(4, 0.25f);
    EXPECT_FALSE(p.timeline->isPlaying());
    EXPECT_FLOAT_EQ(p.timeline->time(), 0.75f);
    EXPECT_FLOAT_EQ(p.door->transform->localPosition().y, y);
    EXPECT_FLOAT_EQ(y, -3.0f);
    EXPECT_FALSE(p.door->activeSelf());
}

TEST(Timeline, OneShotClipHoldsItsEndAndPlayRestartsIt) {
    test::Headless h;
    Pitfall p = MakePitfall(false);
    // Six frames ask for 1.5 s of a 1 s clip: time is held at 1.0 and the event at 0.5 has fired
    // once.
    h.Step(6, 0.25f);
    EXPECT_FALSE(p.timeline->isPlaying());
    EXPECT_FLOAT_EQ(p.timeline->time(), 1.0f);
    EXPECT_FLOAT_EQ(p.door->transform->localPosition().y, -4.0f);
    EXPECT_EQ(p.rec->calls.size(), 1u);

    p.timeline->Play();
    EXPECT_TRUE(p.door->activeSelf());  // posed at 0 at once
    // Two frames bring the restarted clip to 0.5, where the door shuts and the event fires again.
    // The recorder keeps its earlier call, hence 2.
    h.Step(2, 0.25f);
    EXPECT_FALSE(p.door->activeSelf());
    EXPECT_EQ(p.rec->calls.size(), 2u);
}

}  // namespace
