// Finding objects, paths through children, scene files and asynchronous loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/gtx/string_cast.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "tests/support/headless.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The scene files are written once per process, on the first call; later calls return the same
// path. `dir` is built from `scratch`, so `scratch` has to be declared first, and being static
// both outlast each fixture that reads from the folder. Each std::ofstream is a temporary that
// closes at the end of its statement, so the files are complete before the path is handed out.
fs::path SceneAssets() {
    static const test::ScratchDir scratch("stompwalk-scene-assets");
    static const fs::path dir = [] {
        const fs::path& d = scratch.path();
        fs::create_directories(d / "Scenes");
        // Three entries, of which only two can be placed: no template is registered as
        // "Prefabs/nothing". The first entry gives its own name, which has to win over the
        // "marker" set by the template.
        std::ofstream(d / "Scenes" / "Level.json") << R"({
          "settings": {"MaxMoveRate": 1.5},
          "objects": [
            {"template": "Prefabs/marker", "name": "T_end", "position": [1, 2, 3], "rotation": [0, 90, 0],
             "fields": {"Offset": 0.2}},
            {"name": "group", "active": false, "children": [{"name": "inner", "tag": "T", "layer": 10}]},
            {"template": "Prefabs/nothing"}
          ]})";
        std::ofstream(d / "Scenes" / "Other.json") << R"({"objects": [{"name": "other"}]})";
        // This is valid JSON with a position of two numbers instead of three, so the load has to
        // fail on the content and not on parsing.
        std::ofstream(d / "Scenes" / "Broken.json") << R"({"objects": [{"position": [1, 2]}]})";
        return d;
    }();
    return dir;
}

struct Marker : Component {
    float offset = 0.0f;
    bool awokeInScene = false;
    // A template function returns an object that is in no scene yet, so true here shows that the
    // object was placed before it was woken.
    void Awake() override { awokeInScene = gameObject->scene() != nullptr; }
};

class Scenes : public ::testing::Test {
  protected:
    test::Headless h{1, SceneAssets()};
    void SetUp() override {
        // Muting must not cut off subscribers: the test of failing loads collects its errors
        // through Subscribe with the log muted.
        h.rt().log.muted = true;
        // Without an "Offset" field the marker keeps 0, so the 0.2 read back from Level can only
        // have come through the scene file's "fields".
        h.rt().templates.Register("Prefabs/marker", [](const nlohmann::json& fields) {
            auto obj = GameObject::Create("marker");
            obj->AddComponent<Marker>()->offset = fields.value("Offset", 0.0f);
            return obj;
        });
    }
};

TEST_F(Scenes, FindSkipsInactiveButTransformFindDoesNot) {
    GameObject* a = GameObject::New("a");
    GameObject* b = a->CreateChild("b");
    b->CreateChild("c");
    // `c` itself stays active; it is hidden from GameObject::Find because its parent is off.
    b->SetActive(false);
    EXPECT_EQ(GameObject::Find("a"), a);
    EXPECT_EQ(GameObject::Find("b"), nullptr);
    EXPECT_EQ(GameObject::Find("c"), nullptr);
    ASSERT_NE(a->transform->Find("b/c"), nullptr);
    EXPECT_EQ(a->transform->Find("b/c")->gameObject->name, "c");
    EXPECT_EQ(a->transform->Find("b/missing"), nullptr);
}

TEST_F(Scenes, ComponentQueriesGoDepthFirstInHierarchyOrder) {
    GameObject* root = GameObject::New("root");
    GameObject* x = root->CreateChild("x");
    GameObject* y = root->CreateChild("y");
    GameObject* x1 = x->CreateChild("x1");
    // Components are added in an order unlike the tree's, so a query that answered in order of
    // creation would give y, x1, root, x and fail.
    for (GameObject* o : {y, x1, root, x})
        o->AddComponent<Marker>();
    // `x` was created first, so this move separates sibling order from creation order as well.
    y->transform->SetAsFirstSibling();
    std::vector<std::string> order;
    for (Marker* m : root->GetComponentsInChildren<Marker>())
        order.push_back(m->name());
    EXPECT_EQ(order, (std::vector<std::string>{"root", "y", "x", "x1"}));
    // Turning `x` off also takes out `x1` below it, which leaves root and y; passing true counts
    // inactive objects too.
    x->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>().size(), 2u);
    EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 4u);
}

TEST_F(Scenes, SceneFilePlacesTemplatesWithFieldsAndSkipsUnknownTemplates) {
    ASSERT_TRUE(h.rt().scenes.LoadScene("Level"));
    Scene* s = h.rt().scenes.activeScene();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "Level");
    EXPECT_FLOAT_EQ(s->settings.value("MaxMoveRate", 0.0f), 1.5f);
    // An ASSERT, because roots()[1] is indexed further down.
    ASSERT_EQ(s->roots().size(), 2u) << "the unknown template is left out";
    GameObject* end = GameObject::Find("T_end");
    ASSERT_NE(end, nullptr);
    auto* m = end->GetComponent<Marker>();
    EXPECT_FLOAT_EQ(m->offset, 0.2f);
    EXPECT_TRUE(m->awokeInScene);
    EXPECT_NEAR(glm::distance(end->transform->position(), Vector3(1, 2, 3)), 0.0f, 1e-5f);
    // Forward is +z without rotation, and the file's 90 degrees about y turn it to +x.
    EXPECT_NEAR(glm::distance(end->transform->forward(), Vector3(1, 0, 0)), 0.0f, 1e-5f);
    // The second root is "group", which the file makes inactive, so the search starts from its
    // transform; GameObject::Find would skip it.
    Transform* inner = s->roots()[1]->transform->Find("inner");
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->gameObject->layer, 10);
    // The file does not switch "inner" off itself; it is inactive through its parent.
    EXPECT_FALSE(inner->gameObject->activeInHierarchy());
}

TEST_F(Scenes, AsyncLoadActivatesOnlyAtTheEndOfItsFrame) {
    struct Watcher : Component {
        std::shared_ptr<AsyncOperation> op;
        std::vector<bool> doneSeenInUpdate;
        void Update() override {
            if (op) doneSeenInUpdate.push_back(op->isDone);
        }
    };
    GameObject* keeper = GameObject::New("keeper");
    // The keeper has to survive the change of scene, since `w` is read after the load and its
    // Update must go on recording.
    DontDestroyOnLoad(keeper);
    auto* w = keeper->AddComponent<Watcher>();
    w->op = h.rt().scenes.LoadSceneAsync("Other");
    EXPECT_FALSE(w->op->isDone);
    float last = -1.0f;
    int frames = 0;
    // The limit of 10 ends the test if a load never finishes. It also bounds loadFrames: with a
    // larger value the loop would stop early and the checks below would fail.
    while (!w->op->isDone && frames < 10) {
        EXPECT_EQ(GameObject::Find("other"), nullptr);
        h.Step();
        ++frames;
        EXPECT_GE(w->op->progress, last);
        last = w->op->progress;
    }
    EXPECT_EQ(frames, h.rt().scenes.loadFrames);
    EXPECT_FLOAT_EQ(w->op->progress, 1.0f);
    EXPECT_NE(GameObject::Find("other"), nullptr);
    // With no entries the loop below would pass without checking anything.
    ASSERT_FALSE(w->doneSeenInUpdate.empty());
    for (bool seen : w->doneSeenInUpdate)
        EXPECT_FALSE(seen) << "Update never saw the load done in its own frame";
    // One more frame lets Update run after the load is done, so the last entry turns true.
    h.Step();
    EXPECT_TRUE(w->doneSeenInUpdate.back());
}

TEST_F(Scenes, MissingOrMalformedSceneFailsWithTheFileNamed) {
    std::vector<std::string> errors;
    h.rt().log.Subscribe([&](const std::string& m, LogType) { errors.push_back(m); });
    auto op = h.rt().scenes.LoadSceneAsync("Nope");
    // A missing file is reported at once, without a Step, and a failed load also counts as done,
    // so code waiting on isDone does not wait forever.
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(op->failed());
    EXPECT_FALSE(h.rt().scenes.LoadScene("Broken"));
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Scenes/Nope.json"), std::string::npos);
    EXPECT_NE(errors[1].find("Scenes/Broken.json"), std::string::npos);
    // The path would lead back to the existing Other.json, so the refusal is about the form of the
    // name, not about a missing file.
    EXPECT_FALSE(h.rt().scenes.LoadScene("../Scenes/Other")) << "a name is not a path";
}

TEST_F(Scenes, ReparentingKeepsWorldPlacementOrLocal) {
    GameObject* a = GameObject::New("a");
    a->transform->SetLocalPosition(Vector3(10, 0, 0));
    a->transform->SetLocalScale(Vector3(2.0f));
    GameObject* b = GameObject::New("b");
    b->transform->SetLocalPosition(Vector3(1, 1, 1));
    // Keeping the world place means new local values: (1 - 10) / 2 = -4.5 for x and (1 - 0) / 2 =
    // 0.5 for y and z.
    b->transform->SetParent(a->transform, true);
    EXPECT_NEAR(glm::distance(b->transform->position(), Vector3(1, 1, 1)), 0.0f, 1e-5f);
    GameObject* c = GameObject::New("c");
    c->transform->SetLocalPosition(Vector3(1, 1, 1));
    // Here the local (1, 1, 1) is kept and the parent applies to it: 10 + 2 * 1 = 12 for x, 0 + 2
    // * 1 = 2 for y and z.
    c->transform->SetParent(a->transform, false);
    EXPECT_NEAR(glm::distance(c->transform->position(), Vector3(12, 2, 2)), 0.0f, 1e-5f);
    c->transform->Translate(Vector3(0, 0, 1));
    // Along its own axes, by the distance given: the parent's scale does not stretch it.
    EXPECT_NEAR(glm::distance(c->transform->position(), Vector3(12, 2, 3)), 0.0f, 1e-5f);
}

// The cached world matrix follows every change above it: the node's own setters, an ancestor's, a
// re-parenting; and the change stamp of a reader's note rises exactly then.
TEST_F(Scenes, CachedWorldPlacementFollowsEveryChangeAbove) {
    GameObject* root = GameObject::New("root");
    GameObject* mid = root->CreateChild("mid");
    GameObject* leaf = mid->CreateChild("leaf");
    leaf->transform->SetLocalPosition(Vector3(0, 0, 1));
    const auto near = [](Vector3 a, Vector3 b) { return glm::distance(a, b) < 1e-5f; };
    EXPECT_TRUE(near(leaf->transform->position(), Vector3(0, 0, 1)));

    // Runs one edit and expects `leaf` to end up at `expected`, read both through the matrix and
    // through position(). The matrix is read before the edit, so a cached value exists that the
    // edit must make stale. Edits add up from call to call, so their order matters to the expected
    // values.
    const auto unchanged = [&](const std::function<void()>& edit, Vector3 expected) {
        (void)leaf->transform->localToWorldMatrix();
        // Taken after the read: the stamp may equal the note before the edit but has to be above
        // it afterwards.
        const std::uint64_t note = Transform::ChangeClock();
        EXPECT_LE(leaf->transform->changeStamp(), note);
        edit();
        EXPECT_GT(leaf->transform->changeStamp(), note);
        EXPECT_TRUE(near(leaf->transform->TransformPoint(Vector3(0)), expected))
            << glm::to_string(leaf->transform->TransformPoint(Vector3(0)));
        EXPECT_TRUE(near(leaf->transform->position(), expected));
    };
    unchanged([&] { root->transform->SetLocalPosition(Vector3(5, 0, 0)); }, Vector3(5, 0, 1));
    // The turn takes leaf's local (0, 0, 1) to (1, 0, 0); with root at x = 5 that gives 6.
    unchanged([&] { mid->transform->SetLocalEulerAngles(Vector3(0, 90, 0)); }, Vector3(6, 0, 0));
    // Scaling mid by 3 stretches leaf's distance from it: 5 + 3 * 1 = 8.
    unchanged([&] { mid->transform->SetLocalScale(Vector3(3.0f)); }, Vector3(8, 0, 0));
    // The local distance is now 2, so 5 + 3 * 2 = 11.
    unchanged([&] { leaf->transform->SetLocalPosition(Vector3(0, 0, 2)); }, Vector3(11, 0, 0));
    GameObject* other = GameObject::New("other");
    other->transform->SetLocalPosition(Vector3(0, 7, 0));
    // The local (0, 0, 2) is kept, and the turn and scale of mid no longer apply, which leaves (0,
    // 7, 0) + (0, 0, 2).
    unchanged([&] { leaf->transform->SetParent(other->transform, false); }, Vector3(0, 7, 2));
    // A quarter turn about x takes (0, 0, 2) to (0, -2, 0), so y becomes 7 - 2 = 5.
    unchanged([&] { other->transform->Rotate(Vector3(90, 0, 0)); }, Vector3(0, 5, 0));

    // A reader that saw the placement sees no change while nothing moves.
    (void)leaf->transform->localToWorldMatrix();
    const std::uint64_t note = Transform::ChangeClock();
    // `leaf` now hangs under `other`, so its former ancestor root must not touch its stamp.
    root->transform->SetLocalPosition(Vector3(-1, 0, 0));
    EXPECT_LE(leaf->transform->changeStamp(), note) << "a node outside the moved subtree keeps its stamp";
}

}  // namespace
