// The Animator: events once per pass, State switches restarting the clip, float-driven states, posing.
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "tests/engine/anim/anim_fixture.h"
#include "tests/support/headless.h"

using namespace engine;
using Calls = std::vector<std::pair<std::string, long>>;

namespace {

// The single state has value 0, which is the state an Animator is in when nobody has set "State".
std::shared_ptr<const AnimatorController> OneState(AnimationClip clip) {
    auto c = std::make_shared<AnimatorController>();
    c->states.push_back(AnimatorState{.value = 0, .clip = std::move(clip)});
    return c;
}

// One row of the table: a clip, the steps it is played with and the calls that must come out.
struct EventCase {
    const char* what;
    AnimationClip clip;
    // Step lengths in seconds; the first step is frame 1 in the expected calls.
    std::vector<float> frames;
    // (method, frame it fires in), in firing order.
    Calls expected;
};

// GoogleTest finds this overload by argument type and prints the description instead of the raw
// bytes of the struct when a case fails.
void PrintTo(const EventCase& c, std::ostream* os) {
    *os << c.what;
}

class AnimatorEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(AnimatorEvents, FireOncePerPassInOrder) {
    const EventCase& c = GetParam();
    test::Headless h;
    GameObject* obj = GameObject::New("walker");
    // The names come from the clip's own events, so every event of the case has a handler that
    // records it.
    std::vector<std::string> methods;
    for (const AnimationEvent& e : c.clip.events)
        methods.push_back(e.method);
    auto* rec = obj->AddComponent<test::EventRecorder>(methods);
    obj->AddComponent<Animator>(OneState(c.clip));
    for (float dt : c.frames)
        h.Step(1, dt);
    // Comparing the whole list checks the order too, also among events that share a frame. In the
    // last case 0.3125 s passes Mid at 0.0625, 0.1875 and exactly 0.3125; the third belongs to
    // frame 1 and must not come again in frame 2.
    EXPECT_EQ(rec->calls, c.expected) << c.what;
}

// Frame lengths are exact binary fractions so that the expected frames are not a matter of rounding.
INSTANTIATE_TEST_SUITE_P(
    Clips, AnimatorEvents,
    ::testing::Values(EventCase{"a long frame passing several events fires them all, in order",
                                {.length = 0.25f, .events = {{0.2f, "C"}, {0.05f, "A"}, {0.1f, "B"}}},
                                {0.25f, 0.25f, 0.25f},
                                {{"A", 1}, {"B", 1}, {"C", 1}}},
                      EventCase{"a one-shot clip's end event fires once, when the clip ends",
                                {.length = 1.0f, .events = {{1.0f, "OnWin"}}},
                                {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.25f},
                                {{"OnWin", 4}}},
                      EventCase{"an event at 0 of a one-shot clip fires on entry only",
                                {.length = 0.5f, .events = {{0.0f, "Begin"}}},
                                {0.25f, 0.25f, 0.25f, 0.25f},
                                {{"Begin", 1}}},
                      EventCase{"a looping clip fires its end and start events once per pass across the wrap",
                                {.length = 0.5f, .loop = true, .events = {{0.0f, "Begin"}, {0.5f, "End"}}},
                                {0.3125f, 0.3125f, 0.3125f, 0.3125f},
                                {{"Begin", 1}, {"End", 2}, {"Begin", 2}, {"End", 4}, {"Begin", 4}}},
                      EventCase{"a frame longer than several passes fires the event of each pass",
                                {.length = 0.125f, .loop = true, .events = {{0.0625f, "Mid"}}},
                                {0.3125f, 0.0625f},
                                {{"Mid", 1}, {"Mid", 1}, {"Mid", 1}}}));

// Two states that can be told apart by their events: "Enter" at time 0 marks every entry into
// state 1, and "Idle" comes late enough that the test leaves state 0 before it.
std::shared_ptr<const AnimatorController> WalkerController() {
    auto c = std::make_shared<AnimatorController>();
    c->states.push_back({.value = 0, .clip = {.length = 1.0f, .loop = true, .events = {{0.75f, "Idle"}}}});
    c->states.push_back({.value = 1, .clip = {.length = 1.0f, .events = {{0.0f, "Enter"}, {0.5f, "Half"}}}});
    return c;
}

TEST(Animator, SwitchingStateRestartsTheClipAtZero) {
    test::Headless h;
    GameObject* obj = GameObject::New("walker");
    auto* rec = obj->AddComponent<test::EventRecorder>(std::vector<std::string>{"Idle", "Enter", "Half"});
    auto* anim = obj->AddComponent<Animator>(WalkerController());
    // Stops at 0.5 s, short of the "Idle" event at 0.75 s.
    h.Step(2, 0.25f);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.5f);

    anim->SetInteger("State", 1);
    // The switch holds as soon as the parameter is set, with no frame in between; the "Enter"
    // event waits for the next step, which is frame 3.
    EXPECT_TRUE(anim->IsInState(1));
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.0f);
    h.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.25f);
    // Setting the value it already has is not a switch.
    anim->SetInteger("State", 1);
    // Reaches 0.5 s in frame 4 and fires "Half". A restart here would have left the time at 0.25 s
    // and fired "Enter" again.
    h.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.5f);

    // Leaving and coming back between two frames counts as two switches although the value ends
    // where it began, so the clip starts over: the next step ends at 0.25 s, not 0.75 s.
    anim->SetInteger("State", 0);
    anim->SetInteger("State", 1);
    h.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(anim->stateTime(), 0.25f);
    // State 0 never reached its event; state 1 entered twice, and its half-way event fired in the first run.
    EXPECT_EQ(rec->calls, (Calls{{"Enter", 3}, {"Half", 4}, {"Enter", 5}}));
}

TEST(Animator, EventThatSwitchesStateEndsTheOldStatesEvents) {
    test::Headless h;
    auto c = std::make_shared<AnimatorController>();
    // Both events lie inside the single 0.25 s step below, so only the switch made by the first
    // can hold back the second.
    c->states.push_back(
        {.value = 3, .clip = {.length = 0.25f, .events = {{0.1f, "Arrive"}, {0.2f, "Late"}}}});
    c->states.push_back({.value = 2, .clip = {.length = 1.0f}});
    GameObject* obj = GameObject::New("walker");
    // "Late" has a handler, so it would be in the list if it fired.
    auto* rec = obj->AddComponent<test::EventRecorder>(std::vector<std::string>{"Late"});
    auto* anim = obj->AddComponent<Animator>();
    // The parameter is set before there is a controller; it has to be kept, or the Animator would
    // not start in state 3.
    anim->SetInteger("State", 3);
    anim->SetController(c);
    // This handler switches state while the Animator is still going through the events of the
    // step. It records 0 in place of a frame, since only which events came matters here.
    rec->RegisterMessage("Arrive", [&] {
        rec->calls.emplace_back("Arrive", 0);
        anim->SetInteger("State", 2);
    });
    h.Step(1, 0.25f);
    EXPECT_TRUE(anim->IsInState(2));
    EXPECT_EQ(rec->calls, (Calls{{"Arrive", 0}}));
}

TEST(Animator, ThrowingEventIsLoggedAndTheFrameGoesOn) {
    test::Headless h;
    GameObject* obj = GameObject::New("egg");
    auto* rec = obj->AddComponent<test::EventRecorder>(std::vector<std::string>{"After"});
    // The throwing event comes before "After" in the same step, so an exception that escaped or
    // ended the pass would lose the second call.
    rec->RegisterMessage("Boom", [] { throw std::runtime_error("broken handler"); });
    obj->AddComponent<Animator>(OneState({.length = 0.25f, .events = {{0.1f, "Boom"}, {0.2f, "After"}}}));
    std::vector<std::string> errors;
    // Muting does not keep messages from subscribers, so the error can still be collected.
    h.rt().log.muted = true;
    h.rt().log.Subscribe([&](const std::string& m, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    h.Step(1, 0.25f);
    ASSERT_EQ(errors.size(), 1u);
    // The message has to name the object, so that the broken handler can be found from the log.
    EXPECT_NE(errors[0].find("egg"), std::string::npos);
    EXPECT_EQ(rec->calls, (Calls{{"After", 1}}));
}

TEST(Animator, FloatDrivenStatePosesFromItsParameter) {
    test::Headless h;
    auto c = std::make_shared<AnimatorController>();
    // The sole rises from 0 to 2 at 0.5 s and is down again at 1 s, so 0.25 s and 0.75 s both give
    // a height of 1. The path leads from the Animator's object down through its children by name.
    const Track lift{.path = "Shoe/Sole",
                     .keys = {{.time = 0.0f, .value = {0, 0, 0}},
                              {.time = 0.5f, .value = {0, 2, 0}},
                              {.time = 1.0f, .value = {0, 0, 0}}}};
    c->states.push_back({.value = 1,
                         .clip = {.length = 1.0f, .loop = true, .events = {{0.5f, "Step"}}, .tracks = {lift}},
                         .drivenBy = "Progress"});
    // This clip is 2 s long but uses the same track, whose keys end at 1 s, so its second half can
    // show what happens past the last key.
    c->states.push_back({.value = 2, .clip = {.length = 2.0f, .tracks = {lift}}, .drivenBy = "Normalized"});
    GameObject* obj = GameObject::New("walker");
    // The children must have the names in the track's path, or nothing would be posed.
    Transform* sole = obj->CreateChild("Shoe")->CreateChild("Sole")->transform;
    auto* rec = obj->AddComponent<test::EventRecorder>(std::vector<std::string>{"Step"});
    auto* anim = obj->AddComponent<Animator>(c);
    anim->SetInteger("State", 1);

    // The parameter counts in passes of the clip: 0.25 of 1 s is 0.25 s, halfway up to the key at
    // 0.5 s.
    anim->SetFloat("Progress", 0.25f);
    h.Step(3, 0.25f);  // time alone does not move it
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.25f);
    EXPECT_FLOAT_EQ(sole->localPosition().y, 1.0f);

    // 0.25 -> 1.5 passes the steps of two cycles, at 0.5 and 1.5; the cycle wraps.
    anim->SetFloat("Progress", 1.5f);
    h.Step(1, 0.25f);
    // Looping keeps only the fraction, so 1.5 lands on 0.5, where the sole is at its highest.
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.5f);
    EXPECT_FLOAT_EQ(sole->localPosition().y, 2.0f);
    EXPECT_EQ(rec->calls.size(), 2u);

    // Walking backward poses the cycle too, and passes no events.
    anim->SetFloat("Progress", -0.25f);
    // -0.25 wraps up to 0.75 and not to 0.25, halfway down from the key at 0.5 s.
    h.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 0.75f);
    EXPECT_FLOAT_EQ(sole->localPosition().y, 1.0f);
    EXPECT_EQ(rec->calls.size(), 2u);

    // A one-shot driven state holds its end.
    anim->SetInteger("State", 2);
    // Without a loop the value is limited to 1 instead of wrapping; 3.0 would otherwise come out
    // as 0.
    anim->SetFloat("Normalized", 3.0f);
    h.Step(1, 0.25f);
    EXPECT_FLOAT_EQ(anim->normalizedTime(), 1.0f);
    // At 2 s, past the track's last key (1 s), which holds.
    EXPECT_FLOAT_EQ(sole->localPosition().y, 0.0f);
}

// Two of the tracks blend between their keys, while the active flag changes only when a key's time
// is reached. All three share one target, so they must not disturb each other.
TEST(Animator, TimeDrivenStatePosesEveryTrackKind) {
    test::Headless h;
    GameObject* obj = GameObject::New("item");
    GameObject* top = obj->CreateChild("top");
    AnimationClip clip{
        .length = 1.0f,
        .tracks = {{.path = "top",
                    .property = TrackProperty::LocalEulerAngles,
                    .keys = {{.time = 0.0f, .value = {0, 0, 0}}, {.time = 1.0f, .value = {0, 90, 0}}}},
                   {.path = "top",
                    .property = TrackProperty::LocalScale,
                    .keys = {{.time = 0.0f, .value = {1, 1, 1}}, {.time = 1.0f, .value = {2, 0, 2}}}},
                   {.path = "top",
                    .property = TrackProperty::Active,
                    .keys = {{.time = 0.0f, .active = true}, {.time = 0.75f, .active = false}}}}};
    auto* anim = obj->AddComponent<Animator>(OneState(clip));
    anim->speed = 0.5f;
    h.Step(1, 0.25f);  // 0.125 s into the clip
    // At an eighth of the clip the turn is 90 / 8 = 11.25 degrees, and the y scale, going from 1
    // to 0, is 0.875.
    EXPECT_NEAR(top->transform->localEulerAngles().y, 11.25f, 1e-3f);
    EXPECT_FLOAT_EQ(top->transform->localScale().y, 0.875f);
    EXPECT_TRUE(top->activeSelf());
    // Five more steps at half speed add 0.625 s to the 0.125 s, landing exactly on the key that
    // switches the object off.
    h.Step(5, 0.25f);  // 0.75 s
    EXPECT_FALSE(top->activeSelf());
}

// A target that goes away is looked up again by its path: a new object there is posed from the next frame.
TEST(Animator, AReplacedTargetIsPosedInItsPlace) {
    test::Headless h;
    GameObject* obj = GameObject::New("item");
    GameObject* old = obj->CreateChild("arm");
    // Both keys hold the same value, so the expected height does not depend on how much time has
    // passed.
    AnimationClip clip{
        .length = 1.0f,
        .tracks = {{.path = "arm",
                    .property = TrackProperty::LocalPosition,
                    .keys = {{.time = 0.0f, .value = {0, 1, 0}}, {.time = 1.0f, .value = {0, 1, 0}}}}}};
    obj->AddComponent<Animator>(OneState(clip));
    h.Step(1, 0.1f);
    EXPECT_FLOAT_EQ(old->transform->localPosition().y, 1.0f);
    Destroy(old);
    // The old arm goes with this frame, which has to happen before a child of the same name is
    // added, or the path could still lead to the old one.
    h.Step(1, 0.1f);
    GameObject* arm = obj->CreateChild("arm");
    h.Step(1, 0.1f);
    // The new arm was never placed by the test, so this height can only come from the track.
    EXPECT_FLOAT_EQ(arm->transform->localPosition().y, 1.0f);
}

}  // namespace
