/*
 * Checks coroutines tied to components, and delayed calls, by stepping a headless engine frame by
 * frame and comparing what happened with the frame it happened in. The fixture makes a scene and
 * one object, Walker, whose probe writes to a shared journal; tests start work on a component,
 * advance with Step, then read back the journal, counters or frame numbers. The clock stands at
 * frame 0 until the first Step, so the part of a body that runs inside StartRoutine belongs to
 * frame 0 and the first Step is frame 1. The expected frame numbers rest on that.
 */
#include "engine/routine/routines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "tests/support/headless.h"

namespace engine {
namespace {

// A component that records what happens to it, with the frame it happened in.
struct Probe : Component {
    std::vector<std::string>* journal = nullptr;
    // Does nothing while no journal is set, so probes added only to own routines need no setup.
    void Note(const std::string& what) {
        if (journal) journal->push_back(what);
    }
};

// Counts the coroutine frames alive: a local of this type lives exactly as long as its frame.
struct FrameAlive {
    int* count;
    explicit FrameAlive(int* c) : count(c) { ++*count; }
    // A copy would not raise the count, yet its destructor would lower it, so copying is ruled
    // out.
    FrameAlive(const FrameAlive&) = delete;
    ~FrameAlive() { --*count; }
};

class RoutinesTest : public ::testing::Test {
  protected:
    RoutinesTest() {
        rt().scenes.CreateScene("Test");
        obj = GameObject::New("Walker");
        probe = obj->AddComponent<Probe>();
        probe->journal = &journal;
    }
    Runtime& rt() { return h.rt(); }
    long frame() { return rt().time.frameCount; }

    test::Headless h;
    GameObject* obj = nullptr;
    Probe* probe = nullptr;
    std::vector<std::string> journal;
};

// The count goes up once when the routine starts and once for each frame that resumes it: after
// the start and two steps it is 3. Tests read from it exactly how many frames a routine lived.
Routine CountFrames(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

Routine Guarded(int* n, int* alive) {
    FrameAlive guard(alive);
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}

Routine LongWait(int* alive) {
    FrameAlive guard(alive);
    co_await WaitForSeconds{100.0f};
}

// Keeps two coroutine frames alive while it waits, its own and that of the nested LongWait, so it
// adds 2 to the count.
Routine AwaitLongWait(int* alive) {
    FrameAlive guard(alive);
    co_await LongWait(alive);
}

TEST_F(RoutinesTest, StartRunsTheBodyAtOnceUpToItsFirstWait) {
    // The routine lambdas take what they need as parameters, which are copied into the coroutine
    // frame. Captures would stay in the lambda object, and a routine resumed after that object is
    // gone would read dead memory.
    auto body = [](Probe* p) -> Routine {
        p->Note("before");
        co_await NextFrame{};
        p->Note("after");
    };
    const RoutineId id = StartRoutine(probe, body(probe));
    EXPECT_NE(id, 0u);
    EXPECT_EQ(journal, (std::vector<std::string>{"before"}));
    h.Step(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"before", "after"}));
    EXPECT_FALSE(rt().Get<Routines>().IsRunning(id));
}

// The number of frames is 0.1 s divided by the scaled frame time: 1/30 s at half speed gives 1/60
// s a frame, so 6 frames, while a single frame of 0.25 s already covers the wait.
struct SecondsCase {
    float dt;
    float timeScale;
    int framesFor100ms;
};

class WaitForSecondsTest : public RoutinesTest, public ::testing::WithParamInterface<SecondsCase> {};

// A wait counts scaled time: at half speed a 0.1 s wait takes twice the frames, and float frame times that
// add up to 0.1 s end it in that frame, not one later.
TEST_P(WaitForSecondsTest, EndsInTheFirstFrameWhoseScaledTimeReachesTheWait) {
    const SecondsCase c = GetParam();
    rt().time.timeScale = c.timeScale;
    long resumed = -1;
    auto body = [](Runtime& rt, long* at) -> Routine {
        co_await WaitForSeconds{0.1f};
        *at = rt.time.frameCount;
    };
    StartRoutine(probe, body(rt(), &resumed));
    // One frame short of the wait, nothing may have resumed. For the 0.25 s case this is a step of
    // zero frames. As the clock starts at frame 0, the frame number seen on resuming equals the
    // number of frames stepped.
    h.Step(c.framesFor100ms - 1, c.dt);
    EXPECT_EQ(resumed, -1);
    h.Step(1, c.dt);
    EXPECT_EQ(resumed, c.framesFor100ms);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, WaitForSecondsTest,
                         ::testing::Values(SecondsCase{1.0f / 30.0f, 1.0f, 3}, SecondsCase{0.02f, 1.0f, 5},
                                           SecondsCase{1.0f / 60.0f, 1.0f, 6},
                                           SecondsCase{1.0f / 30.0f, 0.5f, 6}, SecondsCase{0.25f, 1.0f, 1}));

TEST_F(RoutinesTest, ScaledWaitsStandStillAtTimeScaleZeroWhileRealtimeWaitsGoOn) {
    rt().time.timeScale = 0.0f;
    bool scaled = false, real = false;
    auto waitScaled = [](bool* done) -> Routine {
        co_await WaitForSeconds{0.1f};
        *done = true;
    };
    auto waitReal = [](bool* done) -> Routine {
        co_await WaitForSecondsRealtime{0.1f};
        *done = true;
    };
    StartRoutine(probe, waitScaled(&scaled));
    StartRoutine(probe, waitReal(&real));
    // Thirty frames at scale zero add nothing to the scaled wait but are enough for the realtime
    // one. Once the scale is back to 1, the scaled wait still has its full 0.1 s to go, which the
    // three steps below cover.
    h.Step(30);
    EXPECT_FALSE(scaled);
    EXPECT_TRUE(real);
    rt().time.timeScale = 1.0f;
    h.Step(3);
    EXPECT_TRUE(scaled);
}

// "Next frame" and a 0-second wait both mean the Scheduled phase of the next frame, never the same pass,
// and a routine resumes at most once per frame.
TEST_F(RoutinesTest, NextFrameAndZeroSecondsResumeOncePerFrameFromTheNextFrame) {
    std::vector<long> next, zero;
    auto byNextFrame = [](Runtime& rt, std::vector<long>* at) -> Routine {
        for (;;) {
            co_await NextFrame{};
            at->push_back(rt.time.frameCount);
        }
    };
    auto byZeroSeconds = [](Runtime& rt, std::vector<long>* at) -> Routine {
        for (;;) {
            co_await WaitForSeconds{0.0f};
            at->push_back(rt.time.frameCount);
        }
    };
    StartRoutine(probe, byNextFrame(rt(), &next));
    StartRoutine(probe, byZeroSeconds(rt(), &zero));
    h.Step(3);
    // A resume in the pass that started the routine, a second one within a frame or a skipped
    // frame would each show up here as an extra, repeated or missing number.
    EXPECT_EQ(next, (std::vector<long>{1, 2, 3}));
    EXPECT_EQ(zero, (std::vector<long>{1, 2, 3}));
}

// Started from an Update or from another routine's resume, a routine's first wait is not resumed in the
// pass under way.
TEST_F(RoutinesTest, ARoutineStartedDuringAFrameWaitsForTheNextOne) {
    struct Starter : Component {
        std::vector<long>* log = nullptr;
        bool once = true;
        void Update() override {
            // The exchange returns the old value while clearing the flag, so only the first Update
            // starts a child and later ones return early.
            if (!std::exchange(once, false)) return;
            StartRoutine(this, Child(runtime(), log));
        }
        // Being static, it keeps no component pointer in its coroutine frame, and the parent
        // routine below can start it without a Starter of its own.
        static Routine Child(Runtime& rt, std::vector<long>* log) {
            co_await NextFrame{};
            log->push_back(rt.time.frameCount);
        }
    };
    std::vector<long> fromUpdate, fromRoutine;
    auto* starter = obj->AddComponent<Starter>();
    starter->log = &fromUpdate;
    auto parent = [](Probe* p, Runtime& rt, std::vector<long>* log) -> Routine {
        co_await NextFrame{};
        StartRoutine(p, Starter::Child(rt, log));
    };
    StartRoutine(probe, parent(probe, rt(), &fromRoutine));
    // Frame 1 starts both children, one from Update and one from the parent's resume. Neither may
    // go past its first wait yet; frame 2 resumes both.
    h.Step(1);
    EXPECT_TRUE(fromUpdate.empty());
    EXPECT_TRUE(fromRoutine.empty());
    h.Step(1);
    EXPECT_EQ(fromUpdate, (std::vector<long>{2}));
    EXPECT_EQ(fromRoutine, (std::vector<long>{2}));
}

TEST_F(RoutinesTest, EndOfFrameResumesAfterLateUpdateInTheSameFrame) {
    struct Late : Component {
        std::vector<std::string>* journal = nullptr;
        void Update() override { journal->push_back("update " + std::to_string(runtime().time.frameCount)); }
        void LateUpdate() override {
            journal->push_back("late " + std::to_string(runtime().time.frameCount));
        }
    };
    auto* late = obj->AddComponent<Late>();
    late->journal = &journal;
    auto body = [](Probe* p) -> Routine {
        co_await NextFrame{};
        p->Note("scheduled " + std::to_string(p->runtime().time.frameCount));
        // Reached in the scheduled phase of frame 1, this wait ends later in the same frame. The
        // second one begins during the end-of-frame pass itself and so has to hold until the end
        // of frame 2, which is why there is no second "scheduled" entry.
        co_await WaitForEndOfFrame{};
        p->Note("end " + std::to_string(p->runtime().time.frameCount));
        co_await WaitForEndOfFrame{};
        p->Note("end " + std::to_string(p->runtime().time.frameCount));
    };
    StartRoutine(probe, body(probe));
    h.Step(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"update 1", "scheduled 1", "late 1", "end 1", "update 2",
                                                 "late 2", "end 2"}));
}

// An end-of-frame wait comes before the frame removes destroyed objects.
TEST_F(RoutinesTest, EndOfFrameSeesObjectsDestroyedThisFrameStillThere) {
    GameObject* doomed = GameObject::New("Doomed");
    Handle<GameObject> watch(doomed);
    bool alive = false;
    // The handle is passed by value and turns false once its object is gone. The routine runs on
    // the probe and not on the doomed object, whose own routines would be held back while it is
    // being destroyed.
    auto body = [](Handle<GameObject> w, bool* seen) -> Routine {
        co_await WaitForEndOfFrame{};
        *seen = static_cast<bool>(w);
    };
    Destroy(doomed);
    StartRoutine(probe, body(watch, &alive));
    h.Step(1);
    EXPECT_TRUE(alive);
    EXPECT_FALSE(watch);
}

TEST_F(RoutinesTest, DeactivatingTheObjectStopsItsRoutinesForGood) {
    int frames = 0, alive = 0;
    const RoutineId id = StartRoutine(probe, Guarded(&frames, &alive));
    h.Step(2);
    // One count from the start and two from the steps.
    EXPECT_EQ(frames, 3);
    obj->SetActive(false);
    // No step lies between the deactivation and this check, so SetActive itself has to destroy the
    // coroutine frame along with its locals. Activating the object again does not bring the
    // routine back.
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(rt().Get<Routines>().IsRunning(id));
    obj->SetActive(true);
    h.Step(3);
    EXPECT_EQ(frames, 3);
}

TEST_F(RoutinesTest, DeactivatingAParentStopsTheRoutinesOfItsChildren) {
    GameObject* child = obj->CreateChild("Shoe");
    auto* childProbe = child->AddComponent<Probe>();
    int frames = 0;
    StartRoutine(childProbe, CountFrames(&frames));
    // Only the parent's flag is changed, and it is set back before any frame passes. The child's
    // routine therefore has to be stopped within the call; a check made once per frame would miss
    // the change.
    obj->SetActive(false);
    obj->SetActive(true);
    h.Step(3);
    EXPECT_EQ(frames, 1);
}

TEST_F(RoutinesTest, DestroyingTheComponentOrItsObjectEndsItsRoutines) {
    GameObject* other = GameObject::New("Other");
    auto* otherProbe = other->AddComponent<Probe>();
    int a = 0, b = 0, alive = 0;
    StartRoutine(probe, Guarded(&a, &alive));
    StartRoutine(otherProbe, Guarded(&b, &alive));
    EXPECT_EQ(alive, 2);
    Destroy(probe);
    Destroy(other);
    // Removal waits for the end of the frame. Until then the routine of the destroyed component runs on,
    // while the one of the object being destroyed, like its Update, is held back.
    h.Step(1);
    EXPECT_EQ(alive, 0);
    h.Step(2);
    // The probe's routine counted its start and the one frame before removal, giving 2; that of
    // the other object counted only its start.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(rt().Get<Routines>().runningCount(), 0u);
}

TEST_F(RoutinesTest, StartingOnAnInactiveObjectIsRefusedWithAWarning) {
    std::vector<std::string> warnings;
    rt().log.muted = true;
    rt().log.Subscribe([&](const std::string& m, LogType t) {
        if (t == LogType::Warning) warnings.push_back(m);
    });
    obj->SetActive(false);
    int frames = 0;
    // CountFrames is called before StartRoutine can refuse it, yet the counter stays 0: calling a
    // routine function only creates the coroutine, and its body first runs when StartRoutine
    // accepts it. The id 0 stands for a refused start.
    EXPECT_EQ(StartRoutine(probe, CountFrames(&frames)), 0u);
    EXPECT_EQ(frames, 0);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Walker"), std::string::npos);
}

TEST_F(RoutinesTest, StopRoutineAndStopAllRoutines) {
    int a = 0, b = 0, c = 0;
    // A second probe on the same object shows that stopping goes by component and not by object:
    // StopAllRoutines on the first leaves this one's routine counting.
    Probe* second = obj->AddComponent<Probe>();
    const RoutineId ida = StartRoutine(probe, CountFrames(&a));
    StartRoutine(probe, CountFrames(&b));
    StartRoutine(second, CountFrames(&c));
    EXPECT_FALSE(StopRoutine(second, ida)) << "an id of another component";
    EXPECT_TRUE(StopRoutine(probe, ida));
    EXPECT_FALSE(StopRoutine(probe, ida));
    h.Step(1);
    StopAllRoutines(probe);
    h.Step(1);
    // The first routine was stopped before any step and keeps its starting count of 1. The second
    // got one step before StopAllRoutines, and the third got both.
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
}

// A routine that stops itself, or deactivates its own object, finishes the step it is in and ends at its
// next wait.
TEST_F(RoutinesTest, ARoutineStoppingItselfEndsAtItsNextWait) {
    // The id is known only once StartRoutine returns, while the body is already running by then.
    // The body therefore gets a pointer to this struct and reads the id after its first wait, when
    // it has been filled in.
    struct Self {
        RoutineId id = 0;
    } self;
    int alive = 0;
    auto body = [](Probe* p, Self* s, int* alive) -> Routine {
        FrameAlive guard(alive);
        co_await NextFrame{};
        StopRoutine(p, s->id);
        p->Note("finished the step");
        co_await NextFrame{};
        p->Note("never");
    };
    self.id = StartRoutine(probe, body(probe, &self, &alive));
    h.Step(3);
    EXPECT_EQ(journal, (std::vector<std::string>{"finished the step"}));
    EXPECT_EQ(alive, 0);

    auto hide = [](Probe* p) -> Routine {
        co_await NextFrame{};
        p->gameObject->SetActive(false);
        p->Note("hid");
        co_await NextFrame{};
        p->Note("never");
    };
    StartRoutine(probe, hide(probe));
    h.Step(1);
    // Activating the object again before stepping shows that the routine has really ended and was
    // not just paused by the inactive object.
    obj->SetActive(true);
    h.Step(2);
    EXPECT_EQ(journal.back(), "hid");
}

TEST_F(RoutinesTest, WaitsResumeInTheOrderTheyBecameDue) {
    // The name is taken by value so that the coroutine frame owns the string; a reference to the
    // temporary would dangle after the first wait.
    auto after = [](Probe* p, float s, std::string name) -> Routine {
        co_await WaitForSeconds{s};
        p->Note(name);
    };
    auto nextFrame = [](Probe* p) -> Routine {
        co_await NextFrame{};
        p->Note("next frame");
    };
    // Parked first but due last within the one long frame.
    StartRoutine(probe, after(probe, 0.2f, "0.2 s"));
    Invoke(
        probe, [p = probe] { p->Note("call 0.15 s"); }, 0.15f);
    StartRoutine(probe, after(probe, 0.05f, "0.05 s"));
    StartRoutine(probe, nextFrame(probe));
    // A single frame of 0.25 s makes all four due at once, so the order can come only from their
    // due times. Delayed calls are sorted in among the routines: the 0.15 s call lands between the
    // 0.05 s and 0.2 s waits.
    h.Step(1, 0.25f);
    EXPECT_EQ(journal, (std::vector<std::string>{"next frame", "0.05 s", "call 0.15 s", "0.2 s"}));
}

TEST_F(RoutinesTest, WaitUntilGoesOnAtOnceWhenTrueAndOtherwiseTheFrameAfterItTurnsTrue) {
    bool flag = true;
    auto body = [](Probe* p, bool* flag) -> Routine {
        co_await WaitUntil{[flag] { return *flag; }};
        p->Note("at once");
        *flag = false;
        co_await WaitUntil{[flag] { return *flag; }};
        p->Note("frame " + std::to_string(p->runtime().time.frameCount));
        co_await WaitWhile{[flag] { return *flag; }};
        p->Note("while ended " + std::to_string(p->runtime().time.frameCount));
    };
    // The flag is true here, so the first wait does not suspend and the note is written within
    // StartRoutine. The body then clears the flag and parks on the second wait, through frames 1
    // and 2, until the flag is set before frame 3. WaitWhile, met with the flag still true, parks
    // until frame 4.
    StartRoutine(probe, body(probe, &flag));
    EXPECT_EQ(journal, (std::vector<std::string>{"at once"}));
    h.Step(2);
    flag = true;
    h.Step(1);
    EXPECT_EQ(journal.back(), "frame 3");
    flag = false;
    h.Step(1);
    EXPECT_EQ(journal.back(), "while ended 4");
}

TEST_F(RoutinesTest, NestedRoutineRunsToItsEndAndPassesItsExceptionUp) {
    auto child = [](Probe* p, bool fail) -> Routine {
        p->Note("child " + std::to_string(p->runtime().time.frameCount));
        co_await NextFrame{};
        co_await NextFrame{};
        if (fail) throw std::runtime_error("child failed");
        p->Note("child done " + std::to_string(p->runtime().time.frameCount));
    };
    // This lambda does capture, which works because the lambda object lives to the end of the
    // test, longer than the routine needs it.
    auto parent = [child](Probe* p) -> Routine {
        co_await child(p, false);
        p->Note("parent " + std::to_string(p->runtime().time.frameCount));
        try {
            co_await child(p, true);
        } catch (const std::runtime_error& e) {
            p->Note(e.what());
        }
        co_await NextFrame{};
        p->Note("parent done");
    };
    StartRoutine(probe, parent(probe));
    // The first child starts in frame 0 and ends after two waits in frame 2. The parent goes on in
    // that same frame and starts the second child, which throws in frame 4. The parent catches
    // that and finishes in frame 5, leaving one step to spare.
    h.Step(6);
    EXPECT_EQ(journal, (std::vector<std::string>{"child 0", "child done 2", "parent 2", "child 2",
                                                 "child failed", "parent done"}));
}

TEST_F(RoutinesTest, AnExceptionIsLoggedWithTheObjectNameAndTheFrameGoesOn) {
    std::vector<std::string> errors;
    rt().log.muted = true;
    rt().log.Subscribe([&](const std::string& m, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    int alive = 0, frames = 0;
    auto body = [](int* alive) -> Routine {
        FrameAlive guard(alive);
        co_await NextFrame{};
        throw std::runtime_error("boom");
    };
    const RoutineId id = StartRoutine(probe, body(&alive));
    StartRoutine(probe, CountFrames(&frames));
    h.Step(3);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Walker"), std::string::npos);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    // The throw unwound the body, so the guard's destructor ran. The neighbouring routine still
    // counted its start and all three frames, giving 4.
    EXPECT_EQ(alive, 0);
    EXPECT_FALSE(rt().Get<Routines>().IsRunning(id));
    EXPECT_EQ(frames, 4);
}

TEST_F(RoutinesTest, DestroyingTheRuntimeDestroysSuspendedRoutines) {
    // Declared outside the block because the guards write to it while the inner runtime is being
    // torn down.
    int alive = 0;
    {
        test::Headless other;
        other.rt().scenes.CreateScene("Test");
        auto* p = GameObject::New("Panel")->AddComponent<Probe>();
        StartRoutine(p, LongWait(&alive));
        StartRoutine(p, AwaitLongWait(&alive));
        other.Step(1);
        // One frame for the plain wait and two for the nested one, all still suspended when the
        // block ends.
        EXPECT_EQ(alive, 3);
    }
    EXPECT_EQ(alive, 0);
}

// The level loading panel's routine: wait for the end of the frame, load a scene, wait for the load.
TEST(RoutineAsyncLoad, WaitsUntilTheSceneLoadIsDone) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folders.
    const fs::path assets =
        fs::temp_directory_path() / ("stompwalk-routine-assets-" + std::to_string(::getpid()));
    fs::create_directories(assets / "Scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before anything loads it.
    std::ofstream(assets / "Scenes" / "Level2.json") << R"({"objects": [{"name": "Cup"}]})";
    {
        test::Headless h(1, assets);
        Runtime& rt = h.rt();
        rt.scenes.CreateScene("Level1");
        GameObject* panel = GameObject::New("LoadingPanel1");
        // The panel has to outlive the scene change; otherwise its routine would end with the old
        // scene and never see the load finish.
        DontDestroyOnLoad(panel);
        auto* probe = panel->AddComponent<Probe>();

        struct Seen {
            long startedAt = -1, resumedAt = -1;
            bool doneWhenResumed = false;
            bool cupThere = false;
        } seen;
        auto loading = [](Runtime& rt, Seen* s) -> Routine {
            co_await WaitForEndOfFrame{};
            s->startedAt = rt.time.frameCount;
            auto op = rt.scenes.LoadSceneAsync("Level2");
            co_await op;
            s->resumedAt = rt.time.frameCount;
            s->doneWhenResumed = op->isDone && !op->failed();
            s->cupThere = GameObject::Find("Cup") != nullptr;
        };
        h.Step(1);
        StartRoutine(probe, loading(rt, &seen));
        h.Step(1);
        EXPECT_EQ(seen.startedAt, 2);
        // The load is requested at the end of frame 2, and the routine resumes loadFrames frames
        // later. With a loadFrames of 3, for example, this step ends at frame 4 with nothing
        // resumed, and the next two frames include frame 5, where the wait ends.
        h.Step(rt.scenes.loadFrames - 1);
        EXPECT_EQ(seen.resumedAt, -1) << "the scene becomes active at the end of a frame";
        h.Step(2);
        EXPECT_TRUE(seen.doneWhenResumed);
        EXPECT_TRUE(seen.cupThere);
        EXPECT_EQ(seen.resumedAt, 2 + rt.scenes.loadFrames);

        // A load that fails is done at once, and so is its wait.
        rt.log.muted = true;
        bool failedAtOnce = false;
        auto missing = [](Runtime& rt, bool* atOnce) -> Routine {
            auto op = rt.scenes.LoadSceneAsync("NoSuchLevel");
            co_await op;
            *atOnce = op->failed();
        };
        // No step follows: awaiting an operation that is already done does not suspend, so the
        // whole body runs inside StartRoutine.
        StartRoutine(probe, missing(rt, &failedAtOnce));
        EXPECT_TRUE(failedAtOnce);
    }
    // Comes after the inner block so that the runtime is gone before its asset folder is deleted.
    fs::remove_all(assets);
}

// Scheduled calls.

TEST_F(RoutinesTest, InvokeRunsOnceAfterItsDelayInScaledTime) {
    rt().time.timeScale = 0.5f;
    int calls = 0;
    Invoke(
        probe, [&] { ++calls; }, 0.1f);
    EXPECT_TRUE(IsInvoking(probe));
    // At half speed and 1/30 s a step, five frames come to about 0.083 s and the sixth reaches 0.1
    // s. The ten further frames show that the call does not repeat.
    h.Step(5);
    EXPECT_EQ(calls, 0);
    h.Step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(IsInvoking(probe));
    h.Step(10);
    EXPECT_EQ(calls, 1);
}

TEST_F(RoutinesTest, InvokeWithNoDelayRunsInTheNextFrame) {
    std::vector<long> at;
    Invoke(
        probe, [&] { at.push_back(rt().time.frameCount); }, 0.0f);
    h.Step(1);
    Invoke(
        probe, [&] { at.push_back(rt().time.frameCount); }, 0.0f);
    // The second call was scheduled after frame 1 and runs in frame 2. The extra frame would
    // reveal a call that ran twice.
    h.Step(2);
    EXPECT_EQ(at, (std::vector<long>{1, 2}));
}

TEST_F(RoutinesTest, InvokeRepeatingRunsEveryPeriodUntilCancelled) {
    std::vector<long> at;
    InvokeRepeating(
        probe, [&] { at.push_back(rt().time.frameCount); }, 0.1f, 0.2f);
    h.Step(9, 0.05f);
    // With frames of 0.05 s, the first delay of 0.1 s ends in frame 2 and the period of 0.2 s adds
    // four frames, giving 6. The next would be frame 10, just after these nine steps, so the ten
    // frames stepped after the cancel would show it.
    EXPECT_EQ(at, (std::vector<long>{2, 6}));
    CancelInvoke(probe);
    h.Step(10, 0.05f);
    EXPECT_EQ(at.size(), 2u);
    EXPECT_FALSE(IsInvoking(probe));
}

TEST_F(RoutinesTest, NamedCallsRunTheComponentsMessageAndCancelByName) {
    int hides = 0, shows = 0;
    probe->RegisterMessage("hide", [&] { ++hides; });
    probe->RegisterMessage("show", [&] { ++shows; });
    Invoke(probe, "hide", 0.1f);
    InvokeRepeating(probe, "show", 0.0f, 0.1f);
    const InvokeId other = Invoke(
        probe, [&] { ++shows; }, 0.1f);
    EXPECT_TRUE(IsInvoking(probe, "show"));
    // Cancelling by name leaves the "hide" message and the unnamed call scheduled; the latter has
    // to be cancelled by its id, which works only once. Both would add to shows if a cancel
    // failed, so the final 0 checks both ways.
    CancelInvoke(probe, "show");
    EXPECT_FALSE(IsInvoking(probe, "show"));
    EXPECT_TRUE(CancelInvoke(probe, other));
    EXPECT_FALSE(CancelInvoke(probe, other));
    h.Step(10);
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(shows, 0);
}

TEST_F(RoutinesTest, ACallMayCancelItselfOrScheduleTheNext) {
    int n = 0;
    InvokeId repeating = 0;
    // The lambda reads the id by reference, since it is assigned only when InvokeRepeating
    // returns. That is early enough, because even a call with no delay waits for the next frame.
    repeating = InvokeRepeating(
        probe,
        [&] {
            if (++n == 3) CancelInvoke(probe, repeating);
        },
        0.0f, 0.05f);
    // The function captures itself by reference in order to schedule itself again, so the variable
    // has to stay in scope until the last tick. Each tick with no delay lands in the following
    // frame, and the third finds three entries and schedules no more.
    std::function<void()> again = [&] {
        journal.push_back("tick");
        if (journal.size() < 3) Invoke(probe, again, 0.0f);
    };
    Invoke(probe, again, 0.0f);
    h.Step(10);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(journal.size(), 3u);
}

TEST_F(RoutinesTest, CallsGoOnWhileInactiveButAreDroppedWithTheirComponent) {
    int calls = 0;
    InvokeRepeating(
        probe, [&] { ++calls; }, 0.0f, 1.0f / 30.0f);
    obj->SetActive(false);
    h.Step(3);
    // Unlike routines, which end when their object is deactivated, scheduled calls keep running:
    // three frames, three calls.
    EXPECT_EQ(calls, 3);
    obj->SetActive(true);
    Destroy(obj);
    h.Step(1);
    // Read only after the frame that removes the object, so the test leaves open whether a call
    // still runs in that frame and demands only that none follows.
    const int atDestroy = calls;
    h.Step(5);
    EXPECT_EQ(calls, atDestroy);
}

TEST_F(RoutinesTest, AThrowingCallIsLoggedAndOthersStillRun) {
    std::vector<std::string> errors;
    rt().log.muted = true;
    rt().log.Subscribe([&](const std::string& m, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    int calls = 0;
    // The throwing call is scheduled first and both are due in the same frame, so the second can
    // count only if the exception is caught around the single call and not around the whole pass.
    Invoke(
        probe, [] { throw std::runtime_error("bad call"); }, 0.0f);
    Invoke(
        probe, [&] { ++calls; }, 0.0f);
    h.Step(1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("Walker"), std::string::npos);
    EXPECT_NE(errors[0].find("bad call"), std::string::npos);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace engine
