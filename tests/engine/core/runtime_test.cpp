// The frame passes call live components in hierarchy order. The runtime keeps its lists between frames, so
// every change that touches them is checked here: order after moves, and what a change made during a pass
// does to that pass and the next.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/core/templates.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

using Calls = std::vector<std::string>;

// Notes "<object>.<pass>" for every pass; `onFixed` and `onUpdate` run once inside that pass, to change
// the scene in the middle of it.
struct PassRecorder : Component {
    explicit PassRecorder(Calls* j) : journal(j) {}
    Calls* journal;
    std::function<void()> onFixed, onUpdate;
    void Start() override { journal->push_back(name() + ".Start"); }
    void FixedUpdate() override {
        journal->push_back(name() + ".Fixed");
        if (auto fn = std::exchange(onFixed, nullptr)) fn();
    }
    void Update() override {
        journal->push_back(name() + ".Update");
        if (auto fn = std::exchange(onUpdate, nullptr)) fn();
    }
    void LateUpdate() override { journal->push_back(name() + ".Late"); }
};

// A runtime with a scene of recorders, and the calls each frame makes.
struct Tree {
    Calls journal;  // before the runtime: its shutdown still writes here
    test::Headless h;

    Tree() { h.rt().scenes.CreateScene("Test"); }
    GameObject* Make(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        auto o = GameObject::Create(name);
        o->AddComponent<PassRecorder>(&journal);
        o->SetActive(active);
        return Place(std::move(o), parent ? parent->transform : nullptr);
    }
    static PassRecorder* Rec(GameObject* o) { return o->GetComponent<PassRecorder>(); }
    // The calls of the passes named ("Update", "Late", "Fixed", "Start") in the next frame, in order:
    // "<object>.<pass>", or only "<object>" when one pass is asked for.
    Calls Frame(const std::vector<std::string>& passes, float dt = 1.0f / 30.0f) {
        journal.clear();
        h.Step(1, dt);
        Calls out;
        for (const std::string& call : journal) {
            const std::string pass = call.substr(call.rfind('.') + 1);
            if (std::find(passes.begin(), passes.end(), pass) == passes.end()) continue;
            out.push_back(passes.size() == 1 ? call.substr(0, call.rfind('.')) : call);
        }
        return out;
    }
};

// Changes made between frames, after the lists have been used: the next Update follows the tree as it is.
TEST(LiveLists, OrderFollowsTheTreeAfterEveryChangeBetweenFrames) {
    using Change = std::function<void(Tree&, GameObject * a, GameObject * b, GameObject * c)>;
    struct Case {
        const char* what;
        Change change;
        Calls next;
        // The frame after (a component made by the change starts in the next frame's Start pass).
        Calls then;
    };
    const Calls same = {"a", "a1", "b", "c"};
    const std::vector<Case> cases = {
        {"nothing changed", [](Tree&, GameObject*, GameObject*, GameObject*) {}, same, same},
        {"re-parented under a later object",
         [](Tree&, GameObject* a, GameObject*, GameObject* c) { a->transform->SetParent(c->transform); },
         {"b", "c", "a", "a1"},
         {"b", "c", "a", "a1"}},
        {"a child moved to the root",
         [](Tree&, GameObject* a, GameObject*, GameObject*) {
             a->transform->GetChild(0)->SetParent(nullptr);
         },
         {"a", "b", "c", "a1"},
         {"a", "b", "c", "a1"}},
        {"sibling index changed",
         [](Tree&, GameObject*, GameObject*, GameObject* c) { c->transform->SetAsFirstSibling(); },
         {"c", "a", "a1", "b"},
         {"c", "a", "a1", "b"}},
        {"sibling index past the end, then its own place",
         [](Tree&, GameObject* a, GameObject* b, GameObject*) {
             a->transform->SetSiblingIndex(99);
             b->transform->SetSiblingIndex(0);
         },
         {"b", "c", "a", "a1"},
         {"b", "c", "a", "a1"}},
        {"deactivated and activated again",
         [](Tree&, GameObject* a, GameObject*, GameObject*) {
             a->SetActive(false);
             a->SetActive(true);
         },
         same, same},
        {"deactivated",
         [](Tree&, GameObject*, GameObject* b, GameObject*) { b->SetActive(false); },
         {"a", "a1", "c"},
         {"a", "a1", "c"}},
        {"disabled, moved, enabled again",
         [](Tree&, GameObject* a, GameObject*, GameObject* c) {
             Tree::Rec(a)->SetEnabled(false);
             a->transform->SetAsLastSibling();
             c->transform->SetAsFirstSibling();
             Tree::Rec(a)->SetEnabled(true);
         },
         {"c", "b", "a", "a1"},
         {"c", "b", "a", "a1"}},
        {"a second component on an object with children",
         [](Tree& t, GameObject* a, GameObject*, GameObject*) { a->AddComponent<PassRecorder>(&t.journal); },
         {"a", "a", "a1", "b", "c"},
         {"a", "a", "a1", "b", "c"}},
        {"moved to the persistent scene",
         [](Tree&, GameObject*, GameObject*, GameObject* c) { DontDestroyOnLoad(c); },
         {"c", "a", "a1", "b"},
         {"c", "a", "a1", "b"}},
        {"a new root placed first",
         [](Tree& t, GameObject*, GameObject*, GameObject*) {
             auto d = GameObject::Create("d");
             d->AddComponent<PassRecorder>(&t.journal);
             t.h.rt().scenes.activeScene()->AddRoot(std::move(d), 0);
         },
         {"d", "a", "a1", "b", "c"},
         {"d", "a", "a1", "b", "c"}},
        // New objects join the lists where the tree has them, however they got there.
        {"a new child placed before an existing one",
         [](Tree& t, GameObject* a, GameObject*, GameObject*) {
             t.Make("d", a)->transform->SetAsFirstSibling();
         },
         {"a", "d", "a1", "b", "c"},
         {"a", "d", "a1", "b", "c"}},
        {"a new root moved under an object, as the pool places its effects",
         [](Tree& t, GameObject*, GameObject* b, GameObject*) {
             t.Make("d")->transform->SetParent(b->transform);
         },
         {"a", "a1", "b", "d", "c"},
         {"a", "a1", "b", "d", "c"}},
        {"a new tree placed between roots, and a component on a child",
         [](Tree& t, GameObject* a, GameObject*, GameObject*) {
             GameObject* d = t.Make("d");
             t.Make("d1", d);
             d->transform->SetSiblingIndex(2);
             a->transform->GetChild(0)->gameObject->AddComponent<PassRecorder>(&t.journal);
         },
         {"a", "a1", "a1", "b", "d", "d1", "c"},
         {"a", "a1", "a1", "b", "d", "d1", "c"}},
        {"a new object placed, then a listed one moved",
         [](Tree& t, GameObject* a, GameObject*, GameObject* c) {
             t.Make("d");
             a->transform->SetParent(c->transform);
         },
         {"b", "c", "a", "a1", "d"},
         {"b", "c", "a", "a1", "d"}},
        {"a new object placed in the persistent scene and one in the scene",
         [](Tree& t, GameObject*, GameObject* b, GameObject*) {
             DontDestroyOnLoad(t.Make("d"));
             t.Make("e", b);
         },
         {"d", "a", "a1", "b", "e", "c"},
         {"d", "a", "a1", "b", "e", "c"}},
        {"an object destroyed",
         [](Tree&, GameObject* a, GameObject*, GameObject*) { Destroy(a); },
         {"b", "c"},
         {"b", "c"}},
        {"a component destroyed",
         [](Tree&, GameObject*, GameObject* b, GameObject*) { Destroy(Tree::Rec(b)); },
         {"a", "a1", "c"},
         {"a", "a1", "c"}},
    };
    for (const Case& c : cases) {
        Tree t;
        GameObject* a = t.Make("a");
        t.Make("a1", a);
        GameObject* b = t.Make("b");
        GameObject* cc = t.Make("c");
        t.h.Step(2);
        c.change(t, a, b, cc);
        EXPECT_EQ(t.Frame({"Update"}), c.next) << c.what;
        EXPECT_EQ(t.Frame({"Update"}), c.then) << c.what;
    }
}

TEST(LiveLists, ComponentEnabledDuringUpdateWaitsForTheNextPass) {
    Tree t;
    GameObject* a = t.Make("a");
    GameObject* b = t.Make("b");
    // Made inactive: it has never woken or started.
    GameObject* late = t.Make("late", nullptr, false);
    t.h.Step(2);
    // `b` has run before and is switched off; the runtime still knows it.
    Tree::Rec(b)->SetEnabled(false);
    t.h.Step();
    Tree::Rec(a)->onUpdate = [&] {
        Tree::Rec(b)->SetEnabled(true);
        late->SetActive(true);
    };
    EXPECT_EQ(t.Frame({"Start", "Update", "Late"}), (Calls{"a.Update", "a.Late", "b.Late"}));
    EXPECT_EQ(t.Frame({"Start", "Update"}), (Calls{"late.Start", "a.Update", "b.Update", "late.Update"}));
}

TEST(LiveLists, ComponentThatNeverStartedStartsOnce) {
    Tree t;
    GameObject* a = t.Make("a", nullptr, false);
    t.h.Step();
    a->SetActive(true);
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(t.Frame({"Start"}), (Calls{"a"}));
    a->SetActive(false);
    a->SetActive(true);
    EXPECT_EQ(t.Frame({"Start"}), Calls{});
    EXPECT_EQ(t.Frame({"Update"}), (Calls{"a"}));
}

TEST(LiveLists, ObjectDestroyedDuringFixedUpdateGetsNoMoreCalls) {
    Tree t;
    GameObject* a = t.Make("a");
    GameObject* b = t.Make("b");
    t.Make("b1", b);
    GameObject* c = t.Make("c");
    t.h.Step(3, 0.02f);
    Tree::Rec(a)->onFixed = [&] { Destroy(b); };
    Tree::Rec(c)->onFixed = [&] { Destroy(c); };
    // Two fixed steps in this frame: neither calls `b` or its child; `c` runs once, in the first.
    EXPECT_EQ(t.Frame({"Fixed"}, 0.04f), (Calls{"a", "c", "a"}));
    EXPECT_EQ(t.Frame({"Fixed", "Update"}, 0.02f), (Calls{"a.Fixed", "a.Update"}));
}

TEST(LiveLists, ObjectMovedDuringUpdateIsInItsNewPlaceForLateUpdate) {
    Tree t;
    GameObject* a = t.Make("a");
    GameObject* b = t.Make("b");
    GameObject* c = t.Make("c");
    t.h.Step(2);
    Tree::Rec(a)->onUpdate = [&] { c->transform->SetParent(a->transform); };
    Tree::Rec(b)->onUpdate = [&] { b->transform->SetAsFirstSibling(); };
    // Update keeps the order it started with; LateUpdate sees the tree as Update left it.
    EXPECT_EQ(t.Frame({"Update", "Late"}),
              (Calls{"a.Update", "b.Update", "c.Update", "b.Late", "a.Late", "c.Late"}));
}

// A programmer's error stops a debug build where it happens, saying which rule was broken; a release build
// has no such checks (and a death test cannot fork under node).
#if !defined(NDEBUG) && GTEST_HAS_DEATH_TEST
struct FramesItsOwnRuntime : Component {
    void Update() override { runtime().Frame(0.01f); }
};

TEST(ProgrammerErrors, StopADebugBuildWithTheirReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            test::Headless h;
            Handle<GameObject> gone(GameObject::New("gone"));
            Destroy(gone.get());
            h.Step();
            (void)gone->name;
        },
        "a Handle dereferenced whose object is null or has been freed");
    EXPECT_DEATH(
        {
            test::Headless h;
            GameObject::New("loop")->AddComponent<FramesItsOwnRuntime>();
            h.Step(2);
        },
        "Runtime::Frame called from inside one of its own frames");
}
#endif

}  // namespace
