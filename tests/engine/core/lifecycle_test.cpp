// The lifecycle of components across instantiation, activation, destruction and scene loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "tests/support/headless.h"

using namespace engine;

namespace {

// Records every lifecycle call into a shared journal as "<object>.<call>".
struct Recorder : Component {
    explicit Recorder(std::vector<std::string>* j) : journal(j) {}
    std::vector<std::string>* journal;
    // The name is read at each call, so an object renamed after it was built is recorded under its
    // new name.
    void Note(const char* what) { journal->push_back(name() + "." + what); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

// An assets folder of its own with one empty scene.
std::filesystem::path TestAssets() {
    // Both statics are set up on the first call, so all tests of this file share one folder and
    // the scene is written once.
    static const test::ScratchDir scratch("stompwalk-core-assets");
    static const std::filesystem::path dir = [] {
        const std::filesystem::path& d = scratch.path();
        std::filesystem::create_directories(d / "Scenes");
        std::ofstream(d / "Scenes" / "Empty.json") << R"({"objects": []})";
        return d;
    }();
    return dir;
}

class Lifecycle : public ::testing::Test {
  protected:
    std::vector<std::string> journal;  // before the runtime: its shutdown still writes here
    test::Headless h{1, TestAssets()};

    void SetUp() override {
        h.rt().scenes.CreateScene("Test");
        // The factory returns a tree that is not yet placed in a scene. Its callbacks therefore
        // run inside Instantiate, and building it writes nothing to the journal.
        h.rt().templates.Register("Prefabs/pair", [this](const nlohmann::json&) {
            auto root = GameObject::Create("pair");
            root->AddComponent<Recorder>(&journal);
            root->CreateChild("child")->AddComponent<Recorder>(&journal);
            return root;
        });
    }
    // Emptying the journal on each read means a check sees just the calls made since the one
    // before.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }
};

using Calls = std::vector<std::string>;

TEST_F(Lifecycle, AwakeAndEnableRunInsideInstantiateAndStartBeforeFirstUpdate) {
    GameObject* obj = h.rt().templates.Instantiate("Prefabs/pair");
    ASSERT_NE(obj, nullptr);
    // Activation goes object by object: the parent gets both calls before the child gets its
    // first. The frame below goes phase by phase instead, with both Starts before either Update.
    EXPECT_EQ(Take(), (Calls{"pair.Awake", "pair.OnEnable", "child.Awake", "child.OnEnable"}));
    h.Step();
    EXPECT_EQ(Take(), (Calls{"pair.Start", "child.Start", "pair.Update", "child.Update"}));
    h.Step();
    EXPECT_EQ(Take(), (Calls{"pair.Update", "child.Update"}));
}

TEST_F(Lifecycle, InactiveObjectsGetNoCallbacksAndAwakeWaitsForActivation) {
    auto built = GameObject::Create("late");
    built->AddComponent<Recorder>(&journal);
    // It is switched off before being placed; placed while active, it would wake at once.
    built->SetActive(false);
    GameObject* obj = Place(std::move(built));
    h.Step(2);
    EXPECT_TRUE(Take().empty());
    // Awake and OnEnable run inside SetActive, with no frame needed, while Start waits for the
    // next frame.
    obj->SetActive(true);
    EXPECT_EQ(Take(), (Calls{"late.Awake", "late.OnEnable"}));
    obj->SetActive(false);
    EXPECT_EQ(Take(), (Calls{"late.OnDisable"}));
    // Awake is not repeated on the second activation. Start still appears because no frame has
    // passed while the object was active.
    obj->SetActive(true);
    h.Step();
    EXPECT_EQ(Take(), (Calls{"late.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(Lifecycle, DisabledComponentSkipsFrameCallbacks) {
    GameObject* obj = h.rt().templates.Instantiate("Prefabs/pair");
    Take();
    // This turns off one component, not the object, so the child carries on. The pair has had no
    // frame yet, so its Start is held back as well.
    obj->GetComponent<Recorder>()->SetEnabled(false);
    h.Step();
    EXPECT_EQ(Take(), (Calls{"pair.OnDisable", "child.Start", "child.Update"}));
}

TEST_F(Lifecycle, DestroyIsDeferredAndHandlesReadNullAfterwards) {
    GameObject* obj = h.rt().templates.Instantiate("Prefabs/pair");
    Handle<GameObject> handle(obj);
    // A handle to a component of the child shows that destroying the parent clears handles further
    // down the tree too.
    Handle<Recorder> childRec(obj->transform->Find("child")->gameObject->GetComponent<Recorder>());
    Take();
    Destroy(obj);
    EXPECT_TRUE(handle) << "removal waits for the end of the frame";
    EXPECT_TRUE(Take().empty());
    // `obj` dangles after this step; only the handles may be asked from here on.
    h.Step();
    EXPECT_FALSE(handle);
    EXPECT_FALSE(childRec);
    EXPECT_EQ(Take(), (Calls{"pair.OnDisable", "pair.OnDestroy", "child.OnDisable", "child.OnDestroy"}));
}

TEST_F(Lifecycle, SceneLoadDestroysOldSceneButNotSurvivors) {
    GameObject* stays = h.rt().templates.Instantiate("Prefabs/pair");
    // Both objects come from the same template and would share the name "pair", leaving the
    // journal unable to tell them apart.
    stays->name = "stays";
    DontDestroyOnLoad(stays);
    GameObject* goes = h.rt().templates.Instantiate("Prefabs/pair");
    goes->name = "goes";
    Handle<GameObject> staysH(stays), goesH(goes);
    h.Step();
    Take();
    ASSERT_TRUE(h.rt().scenes.LoadScene("Empty"));
    h.Step();
    const Calls calls = Take();
    // The calls are searched, not compared whole, because the survivor keeps writing its own
    // updates to the same journal.
    EXPECT_NE(std::find(calls.begin(), calls.end(), "goes.OnDestroy"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "stays.OnDestroy"), calls.end());
    EXPECT_TRUE(staysH);
    EXPECT_FALSE(goesH);
    EXPECT_EQ(GameObject::Find("stays"), stays);
}

TEST_F(Lifecycle, ExceptionInCallbackIsLoggedAndFrameGoesOn) {
    struct Thrower : Component {
        void Update() override { throw std::runtime_error("boom"); }
    };
    std::vector<std::string> errors;
    h.rt().log.muted = true;
    h.rt().log.Subscribe([&](const std::string& m, LogType t) {
        if (t == LogType::Error) errors.push_back(m);
    });
    // The throwing object is made first, and the other one's Update must still arrive in the same
    // frame. The error has to name the object, so that the log shows where the exception came
    // from.
    GameObject::New("bad")->AddComponent<Thrower>();
    GameObject::New("good")->AddComponent<Recorder>(&journal);
    h.Step();
    EXPECT_EQ(Take(), (Calls{"good.Awake", "good.OnEnable", "good.Start", "good.Update"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"bad\""), std::string::npos);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

}  // namespace
