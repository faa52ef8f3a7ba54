/*
 * Drives the tween system through a headless runtime, one simulated frame at a time, and checks
 * the values it writes and the callbacks it fires. A test makes a tween on the fixture's object,
 * sets its options on the returned handle, then calls Step, because a tween writes nothing until a
 * frame advances it or it is completed by hand. Ends are compared exactly, while points in
 * mid-flight get a small tolerance. The tests share the clock settings and log subscription of
 * their fixture, so an expected frame count is the duration divided by the frame time. The easing
 * curves are also evaluated directly at known points, with no runtime.
 */
#include "engine/tween/tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_kinds.h"
#include "tests/support/headless.h"

namespace engine {
namespace {

// A Step without an explicit frame time advances by this much, which is why 45 steps make up the
// 1.5 s of the delayed call below.
constexpr float kFrame = 1.0f / 30.0f;

// A component with a bare float, to tween a plain field through a getter and a setter while the
// component itself serves as the target.
struct Widget : Component {
    float alpha = 0.0f;
};

class TweensTest : public ::testing::Test {
  protected:
    // The scene has to exist before the object is made. The name "Key" matters too: the test of a
    // throwing completion looks for it in the logged error.
    TweensTest() {
        h.rt().scenes.CreateScene("Test");
        // Some cases take frames longer than the usual cap.
        h.rt().time.maximumDeltaTime = 1.0f;
        obj = GameObject::New("Key");
        t = obj->transform;
    }
    Runtime& rt() { return h.rt(); }
    Tweens& tweens() { return rt().Get<Tweens>(); }
    // Collects the error lines of the log.
    std::vector<std::string>& Errors() {
        rt().log.muted = true;
        rt().log.Subscribe([this](const std::string& m, LogType type) {
            if (type == LogType::Error) errors.push_back(m);
        });
        return errors;
    }

    test::Headless h;
    GameObject* obj = nullptr;
    Transform* t = nullptr;
    std::vector<std::string> errors;
};

// Exact float equality with no tolerance, so a tween must write its end value itself and not the
// result of an interpolation that comes close to it.
void ExpectSame(const Vector3& a, const Vector3& b) {
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.z, b.z);
}

// Every kind and every curve lands exactly on its target, whatever the frame time, and completes once.
struct KindCase {
    const char* name;
    std::function<Tween(Transform*)> make;
    // Runs twice per case: inside the completion, which proves the end was written before the
    // callback, and again after the last frame, which proves nothing moved it afterwards.
    std::function<void(Transform*)> expectAtEnd;
};

// Starts and ends for which from + (to - from) * 1 is not `to` in float arithmetic.
const Vector3 kFrom(-1.7f, 2.9f, -0.9f);
const Vector3 kTo(1.1f, -2.3f, 7.7f);

// The lambdas copy the target because they outlive this function. The duration of 0.7 s is
// repeated in the test that runs these cases, where it sets the number of frames, so the two must
// change together.
std::vector<KindCase> Kinds() {
    const Vector3 to = kTo;
    return {
        {"MoveLocal", [=](Transform* t) { return tween::MoveLocal(t, to, 0.7f); },
         [=](Transform* t) { ExpectSame(t->localPosition(), to); }},
        {"MoveWorld", [=](Transform* t) { return tween::Move(t, to, 0.7f); },
         [=](Transform* t) { ExpectSame(t->position(), to); }},
        {"MoveLocalY", [](Transform* t) { return tween::MoveLocalY(t, 40.0f, 0.7f); },
         [](Transform* t) { ExpectSame(t->localPosition(), Vector3(kFrom.x, 40.0f, kFrom.z)); }},
        {"Scale", [=](Transform* t) { return tween::Scale(t, to, 0.7f); },
         [=](Transform* t) { ExpectSame(t->localScale(), to); }},
        {"RotateLocal", [](Transform* t) { return tween::RotateLocal(t, Vector3(0.0f, 90.0f, 0.0f), 0.7f); },
         [](Transform* t) {
             // Compared by component, so the sign counts as well: q and -q are the same rotation,
             // but a tween that ended on -q would fail here.
             const Quaternion q = Euler(0.0f, 90.0f, 0.0f);
             EXPECT_EQ(t->localRotation().x, q.x);
             EXPECT_EQ(t->localRotation().y, q.y);
             EXPECT_EQ(t->localRotation().z, q.z);
             EXPECT_EQ(t->localRotation().w, q.w);
         }},
    };
}

TEST_F(TweensTest, EveryKindAndCurveEndsExactlyOnItsTargetAndCompletesOnce) {
    const std::vector<Ease> eases = {Ease::Linear,    Ease::InQuad,    Ease::OutQuad,   Ease::InOutQuad,
                                     Ease::InCubic,   Ease::OutCubic,  Ease::InOutSine, Ease::OutBack,
                                     Ease::OutBounce, Ease::OutElastic};
    for (const KindCase& kind : Kinds())
        for (Ease ease : eases)
            for (float dt : {kFrame, 0.02f, 0.3f}) {
                SCOPED_TRACE(std::string(kind.name) + " ease " + std::to_string(static_cast<int>(ease)) +
                             " dt " + std::to_string(dt));
                // The previous case left the transform on its target, so the start is restored
                // each time; otherwise the next tween would have no distance to cover.
                t->SetLocalPosition(kFrom);
                t->SetLocalRotation(IdentityRotation());
                t->SetLocalScale(kFrom);
                int completions = 0;
                kind.make(t).SetEase(ease).OnComplete([&] {
                    ++completions;
                    kind.expectAtEnd(t);
                });
                // Two frames more than the truncated quotient, so the end is passed whichever way
                // the division rounds. At 0.3 s a frame, 0.7 / 0.3 truncates to 2 and 4 frames
                // run, with the end reached in the third. The spare frame would also expose a
                // second completion.
                h.Step(static_cast<int>(0.7f / dt) + 2, dt);
                EXPECT_EQ(completions, 1);
                kind.expectAtEnd(t);
            }
}

TEST_F(TweensTest, EndsInTheFrameItsDurationIsReached) {
    for (float dt : {kFrame, 0.02f, 1.0f / 60.0f}) {
        SCOPED_TRACE(dt);
        bool done = false;
        tween::MoveLocalX(t, 5.0f, 1.0f).OnComplete([&] { done = true; });
        // Rounded rather than truncated, since 1 / dt may fall just under the whole number in
        // float. The counts are 30, 50 and 60. The summed frame times need not give exactly 1
        // either, yet the tween has to end on that very frame, neither one early nor one late.
        const int frames = static_cast<int>(std::lround(1.0f / dt));
        h.Step(frames - 1, dt);
        EXPECT_FALSE(done);
        h.Step(1, dt);
        EXPECT_TRUE(done);
    }
}

TEST_F(TweensTest, DefaultEaseIsOutQuad) {
    tween::MoveLocalX(t, 1.0f, 1.0f);
    Widget* w = obj->AddComponent<Widget>();
    tween::Float(
        TweenTarget::Of(w), [w] { return w->alpha; }, [w](float v) { w->alpha = v; }, 1.0f, 1.0f)
        .SetEase(Ease::Linear);
    // A single frame of half a second, possible because the fixture raised the frame time cap to 1
    // s. OutQuad gives 1 - (1 - 0.5)^2 = 0.75 at half time, while the linear tween gives 0.5.
    h.Step(1, 0.5f);
    EXPECT_NEAR(t->localPosition().x, 0.75f, 1e-6f);
    EXPECT_NEAR(w->alpha, 0.5f, 1e-6f);
}

TEST_F(TweensTest, PerAxisMovesShareTheTransform) {
    // The emoji's flight: Z over 2 s and Y over 4 s at once, on the world position, under a turned and
    // scaled parent.
    GameObject* pool = GameObject::New("ObjectPool");
    pool->transform->SetLocalPosition(Vector3(4.0f, 0.0f, 0.0f));
    GameObject* parent = GameObject::New("Group", pool->transform);
    parent->transform->SetLocalPosition(Vector3(6.0f, 0.0f, 0.0f));
    parent->transform->SetLocalRotation(Euler(0.0f, 90.0f, 0.0f));
    parent->transform->SetLocalScale(Vector3(2.0f, 0.5f, 3.0f));
    t->SetParent(parent->transform, false);
    t->SetLocalPosition(Vector3(0.0f, 1.0f, 0.0f));
    // Pool and group offsets add up to x = 10, so this world position lies off the group's origin
    // along z alone. The turned and unevenly scaled parent makes a world axis differ from the
    // local one, so a mix-up of the two spaces would show.
    t->SetPosition(Vector3(10.0f, 1.0f, 2.0f));
    tween::MoveZ(t, 17.0f, 2.0f);
    tween::MoveY(t, 40.0f, 4.0f);
    // Both tweens are now under way. If either wrote back a whole position captured at its start,
    // it would undo the other's axis, and y or z would still be at its first value.
    h.Step(1, 1.0f / 3.0f);
    EXPECT_NEAR(t->position().x, 10.0f, 1e-4f);
    EXPECT_GT(t->position().y, 1.0f);
    EXPECT_GT(t->position().z, 2.0f);
    // 13 frames of a third of a second make 4.33 s, past the end of the longer tween. The shorter
    // one ended at 2 s and its z must hold while y goes on.
    h.Step(12, 1.0f / 3.0f);
    EXPECT_NEAR(t->position().x, 10.0f, 1e-4f);
    EXPECT_NEAR(t->position().y, 40.0f, 1e-4f);
    EXPECT_NEAR(t->position().z, 17.0f, 1e-4f);
}

// From 0 to 270 degrees the short way is 90 degrees backwards, so half way is -45, read back as
// 315. Interpolating the angles directly would give 135.
TEST_F(TweensTest, RotationTakesTheShortestWay) {
    tween::RotateLocal(t, Vector3(0.0f, 270.0f, 0.0f), 1.0f).SetEase(Ease::Linear);
    h.Step(1, 0.5f);
    EXPECT_NEAR(t->localEulerAngles().y, 315.0f, 1e-3f);
}

TEST_F(TweensTest, KillStopsEveryTweenOfTheTargetWithoutItsCompletion) {
    int completions = 0;
    tween::MoveLocalX(t, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    tween::Scale(t, 2.0f, 1.0f).OnComplete([&] { ++completions; });
    GameObject* other = GameObject::New("Other");
    tween::MoveLocalX(other->transform, 1.0f, 1.0f).OnComplete([&] { ++completions; });
    h.Step(3);
    const Vector3 at = t->localPosition();
    // The result counts the tweens stopped on this transform, the move and the scale. The tween of
    // the other object is not among them and later supplies the single completion.
    EXPECT_EQ(tween::Kill(t), 2);
    EXPECT_FALSE(tween::IsTweening(t));
    EXPECT_TRUE(tween::IsTweening(other->transform));
    h.Step(60);
    ExpectSame(t->localPosition(), at);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, KillWithCompleteWritesTheEndAndCompletesOnce) {
    int completions = 0;
    Tween move = tween::MoveLocal(t, Vector3(3.0f, 2.0f, 1.0f), 1.0f).OnComplete([&] { ++completions; });
    h.Step(2);
    EXPECT_EQ(tween::Kill(t, true), 1);
    ExpectSame(t->localPosition(), Vector3(3.0f, 2.0f, 1.0f));
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(move.IsActive());
    // The handle outlives its tween, so completing it again must not run the callback a second
    // time.
    move.Complete();
    h.Step(40);
    EXPECT_EQ(completions, 1);

    // Completing a tween that never advanced reads its start first.
    t->SetLocalPosition(Vector3(0.0f));
    tween::MoveLocalX(t, 5.0f, 1.0f).SetDelay(1.0f).OnComplete([&] { ++completions; }).Complete();
    EXPECT_EQ(t->localPosition().x, 5.0f);
    EXPECT_EQ(completions, 2);
}

TEST_F(TweensTest, ACompletionMayKillAndRestartTweensOfItsTarget) {
    // The sinking key: a new contact stops the running return tween and starts it again from where it is.
    int completions = 0;
    // Captures itself by reference so that each new tween can carry the same callback; the local
    // must therefore outlive the frames stepped below. It kills the tweens of its target from
    // inside a completion, while the tween system is in the middle of advancing them.
    std::function<void()> restart = [&] {
        ++completions;
        tween::Kill(t);
        if (completions < 3) tween::MoveLocalY(t, 0.0f, 0.2f).OnComplete(restart);
    };
    t->SetLocalPosition({t->localPosition().x, -1.0f, t->localPosition().z});
    tween::MoveLocalY(t, 0.0f, 0.2f).OnComplete(restart);
    // Three tweens of 0.2 s take about 6 frames each, so 30 frames leave room for one too many.
    // The third completion starts nothing, which must leave no tween active.
    h.Step(30);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(t->localPosition().y, 0.0f);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweensTest, ATweenMadeByACompletionStartsInTheNextFrame) {
    float atCompletion = -1.0f;
    tween::MoveLocalX(t, 1.0f, 0.1f).OnComplete([&] {
        tween::MoveLocalX(t, 2.0f, 1.0f).SetEase(Ease::Linear);
        atCompletion = t->localPosition().x;
    });
    // The first tween lasts 3 frames. The one made in its completion must not also advance in that
    // third frame, so x stays at 1 and the next frame brings it to 1 + 1/30.
    h.Step(3);
    EXPECT_EQ(atCompletion, 1.0f);
    EXPECT_EQ(t->localPosition().x, 1.0f);
    h.Step(1);
    EXPECT_NEAR(t->localPosition().x, 1.0f + kFrame, 1e-5f);
}

TEST_F(TweensTest, ATweenWhoseTargetIsDestroyedIsDroppedSilently) {
    int completions = 0;
    auto& errs = Errors();
    Widget* w = obj->AddComponent<Widget>();
    tween::MoveLocalX(t, 1.0f, 0.5f).OnComplete([&] { ++completions; });
    // The getter and setter hold the component by raw pointer, so they must not run once it is
    // destroyed. The tween has to be dropped on the state of its target before either is called.
    tween::Float(
        TweenTarget::Of(w), [w] { return w->alpha; }, [w](float v) { w->alpha = v; }, 1.0f, 0.5f)
        .OnComplete([&] { ++completions; });
    h.Step(2);
    Destroy(obj);
    h.Step(30);
    EXPECT_EQ(completions, 0);
    EXPECT_EQ(tweens().activeCount(), 0u);
    EXPECT_TRUE(errs.empty());
}

TEST_F(TweensTest, TweensRunOnWhileTheTargetIsInactive) {
    bool done = false;
    tween::MoveLocalZ(t, 3.0f, 0.5f).OnComplete([&] { done = true; });
    obj->SetActive(false);
    h.Step(15);
    EXPECT_TRUE(done);
    EXPECT_EQ(t->localPosition().z, 3.0f);
}

TEST_F(TweensTest, AZeroDurationTweenSetsItsEndOnTheNextAdvance) {
    int completions = 0;
    tween::MoveLocalX(t, 4.0f, 0.0f).OnComplete([&] { ++completions; });
    // Even with no duration, making the tween writes nothing. The end value waits for the next
    // frame, which leaves time to chain options such as the callback.
    EXPECT_EQ(t->localPosition().x, 0.0f);
    h.Step(1);
    EXPECT_EQ(t->localPosition().x, 4.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, ADelayedTweenReadsItsStartWhenTheDelayIsOver) {
    tween::MoveLocalX(t, 10.0f, 1.0f).SetDelay(0.5f).SetEase(Ease::Linear);
    h.Step(1, 0.25f);
    EXPECT_EQ(t->localPosition().x, 0.0f);
    t->SetLocalPosition({6.0f, t->localPosition().y, t->localPosition().z});
    // 0.25 s of delay left, then 0.25 s of the tween: a quarter of the way from 6 to 10.
    h.Step(1, 0.5f);
    // 6 + (10 - 6) * 0.25 = 7. A start read when the tween was made would give 0 + 10 * 0.25 =
    // 2.5.
    EXPECT_NEAR(t->localPosition().x, 7.0f, 1e-5f);
}

TEST_F(TweensTest, DelayedCallRunsOnceAfterItsDelay) {
    int calls = 0;
    tween::DelayedCall(1.5f, [&] { ++calls; });
    // 44 frames make 1.467 s, just short of the delay; the 45th reaches 1.5 s.
    h.Step(44);
    EXPECT_EQ(calls, 0);
    h.Step(1);
    EXPECT_EQ(calls, 1);
    h.Step(10);
    EXPECT_EQ(calls, 1);
}

struct LoopCase {
    int loops;
    LoopType type;
    // Where x rests after the last loop. Yoyo turns back on each second loop, so 2 loops end at
    // the start and 3 at the target, while Restart ends at the target.
    float endX;
};

TEST_F(TweensTest, LoopsPlayInTurnAndCompleteAfterTheLast) {
    for (const LoopCase& c : {LoopCase{2, LoopType::Yoyo, 0.0f}, LoopCase{3, LoopType::Yoyo, 1.0f},
                              LoopCase{3, LoopType::Restart, 1.0f}}) {
        SCOPED_TRACE(c.loops);
        t->SetLocalPosition(Vector3(0.0f));
        int completions = 0;
        tween::MoveLocalX(t, 1.0f, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completions;
        });
        h.Step(1, 0.25f);
        // This frame crosses the loop boundary at 0.5 s, and the 0.25 s left over must count
        // towards the second loop. Its middle is 0.5 whether the loop runs forwards or back, so
        // one check serves both loop types.
        h.Step(1, 0.5f);
        // 0.75 s in: the middle of the second loop.
        EXPECT_NEAR(t->localPosition().x, 0.5f, 1e-5f);
        h.Step(static_cast<int>(c.loops) * 4, 0.25f);
        EXPECT_EQ(t->localPosition().x, c.endX);
        EXPECT_EQ(completions, 1);
    }
    // An endless loop never completes, and Kill(complete) does not pretend it did.
    int completions = 0;
    tween::MoveLocalX(t, 1.0f, 0.1f).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    h.Step(100);
    EXPECT_TRUE(tween::IsTweening(t));
    tween::Kill(t, true);
    EXPECT_EQ(completions, 0);
}

TEST_F(TweensTest, TweensFollowTimeScaleUnlessSetToUnscaled) {
    // With a time scale of 0 the frames still pass but scaled time stands still. The first tween
    // must stay active at its start, while the one set to unscaled time finishes its 0.5 s in 15
    // frames.
    rt().time.timeScale = 0.0f;
    Tween scaled = tween::MoveLocalX(t, 1.0f, 0.5f);
    GameObject* other = GameObject::New("Overlay");
    bool unscaledDone = false;
    tween::MoveLocalX(other->transform, 1.0f, 0.5f).SetUpdate(true).OnComplete([&] { unscaledDone = true; });
    h.Step(30);
    EXPECT_EQ(t->localPosition().x, 0.0f);
    EXPECT_TRUE(scaled.IsActive());
    EXPECT_TRUE(unscaledDone);
}

TEST_F(TweensTest, ShakeMovesAboutAndEndsExactlyWhereItBegan) {
    const Vector3 start(2.8f, 2.0f, -13.5f);
    t->SetLocalPosition(start);
    bool done = false;
    float farthest = 0.0f;
    tween::ShakePosition(t, 0.5f, {.strength = Vector3(1.0f, 1.0f, 0.0f)})
        .OnUpdate([&] {
            const Vector3 off = t->localPosition() - start;
            EXPECT_EQ(off.z, 0.0f) << "an axis of no strength stays still";
            // Each of the two shaken axes may stray by at most 1, so the farthest corner is sqrt(1
            // + 1), about 1.414, from the start.
            EXPECT_LE(glm::length(off), std::sqrt(2.0f) + 1e-4f);
            farthest = std::max(farthest, glm::length(off));
        })
        .OnComplete([&] { done = true; });
    h.Step(16);
    EXPECT_TRUE(done);
    // Guards against a shake that never moves, which would pass the bounds and the final
    // comparison as well.
    EXPECT_GT(farthest, 0.2f);
    ExpectSame(t->localPosition(), start);

    const Quaternion turned = Euler(0.0f, 30.0f, 0.0f);
    t->SetLocalRotation(turned);
    bool moved = false;
    tween::ShakeRotation(t, 0.3f, {.strength = Vector3(0.0f, 0.0f, 20.0f)}).OnUpdate([&] {
        moved = moved || t->localRotation() != turned;
    });
    h.Step(10);
    EXPECT_TRUE(moved);
    EXPECT_EQ(t->localRotation(), turned);
}

TEST_F(TweensTest, AThrowingCompletionIsLoggedAndTheOthersGoOn) {
    auto& errs = Errors();
    int completions = 0;
    // Ends in the same frame as the scale tween below, so the exception must not stop that one
    // from completing. The end value must also have been written before the throw, as x = 1 shows.
    tween::MoveLocalX(t, 1.0f, 0.1f).OnComplete([] { throw std::runtime_error("bad completion"); });
    tween::Scale(t, 2.0f, 0.1f).OnComplete([&] { ++completions; });
    h.Step(5);
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_NE(errs[0].find("Key"), std::string::npos);
    EXPECT_NE(errs[0].find("bad completion"), std::string::npos);
    EXPECT_EQ(t->localPosition().x, 1.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweensTest, ValueCountsFromAFixedStartToItsEnd) {
    // A count-up shown as the floor of the value: 120 down to 95 over 1.5 s ends showing 95.
    std::vector<int> shown;
    tween::Value(TweenTarget::Of(obj), 120.0f, 95.0f, 1.5f,
                 [&](float v) { shown.push_back(static_cast<int>(std::floor(v))); });
    // 1.5 s is 45 frames, plus one spare. The floor makes the end strict: a last value of 94.9999
    // would show 94. Reading the list backwards and finding it sorted means the shown number never
    // rose.
    h.Step(46);
    ASSERT_FALSE(shown.empty());
    EXPECT_LT(shown.front(), 120);
    EXPECT_EQ(shown.back(), 95);
    EXPECT_TRUE(std::is_sorted(shown.rbegin(), shown.rend()));
}

TEST_F(TweensTest, HandlesOfEndedTweensDoNothing) {
    Tween none;
    // A handle that was never given a tween accepts the whole chain and does nothing.
    none.SetEase(Ease::Linear).Kill();
    EXPECT_FALSE(none.IsActive());
    int completions = 0;
    Tween done = tween::MoveLocalX(t, 1.0f, 0.1f);
    h.Step(5);
    // Its slot may serve a newer tween, which the old handle must not reach.
    Tween fresh = tween::MoveLocalX(t, 2.0f, 0.1f).OnComplete([&] { ++completions; });
    done.OnComplete([] { FAIL() << "reached a newer tween"; }).Kill();
    EXPECT_TRUE(fresh.IsActive());
    h.Step(5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(t->localPosition().x, 2.0f);
}

TEST_F(TweensTest, NullTransformMakesNoTween) {
    rt().log.muted = true;
    Tween none = tween::MoveLocalX(nullptr, 1.0f, 1.0f);
    EXPECT_FALSE(none.IsActive());
    // A null target yields an inert handle and registers no tween, so nothing is left to advance.
    EXPECT_EQ(tweens().activeCount(), 0u);
}

struct CurvePoint {
    Ease ease;
    float t;
    float value;
};

TEST(Ease, CurvesStartAtZeroEndAtOneAndPassThroughTheirKnownPoints) {
    // The loop stops at OutElastic, so a curve placed after it in the enum is not covered until
    // this bound moves. Both ends are compared exactly, because tweens rely on them to land on
    // target.
    for (int e = 0; e <= static_cast<int>(Ease::OutElastic); ++e) {
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 0.0f), 0.0f) << e;
        EXPECT_EQ(Evaluate(static_cast<Ease>(e), 1.0f), 1.0f) << e;
    }
    // InOutQuad is two halves: 2 * 0.25^2 = 0.125 in the first and 1 - 2 * 0.25^2 = 0.875 in the
    // second. OutBounce first touches 1 at 1 / 2.75, where two of its arcs meet.
    for (const CurvePoint& p :
         {CurvePoint{Ease::Linear, 0.3f, 0.3f}, CurvePoint{Ease::InQuad, 0.5f, 0.25f},
          CurvePoint{Ease::OutQuad, 0.5f, 0.75f}, CurvePoint{Ease::InOutQuad, 0.25f, 0.125f},
          CurvePoint{Ease::InOutQuad, 0.75f, 0.875f}, CurvePoint{Ease::InCubic, 0.5f, 0.125f},
          CurvePoint{Ease::OutCubic, 0.5f, 0.875f}, CurvePoint{Ease::InOutSine, 0.5f, 0.5f},
          CurvePoint{Ease::OutBounce, 1.0f / 2.75f, 1.0f}})
        EXPECT_NEAR(Evaluate(p.ease, p.t), p.value, 1e-5f) << static_cast<int>(p.ease) << " at " << p.t;
    float peak = 0.0f;
    for (float x = 0.0f; x <= 1.0f; x += 0.01f)
        peak = std::max(peak, Evaluate(Ease::OutBack, x));
    EXPECT_GT(peak, 1.05f) << "OutBack overshoots";
    EXPECT_GT(Evaluate(Ease::OutElastic, 0.1f), 1.0f) << "OutElastic overshoots early";
}

}  // namespace
}  // namespace engine
