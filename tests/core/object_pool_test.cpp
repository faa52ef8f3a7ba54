// The pool of short-lived scene objects: reuse before growth, one group, and forgetting everything between
// levels.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/object_pool.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "tests/support/headless.h"

namespace stompwalk {
namespace {

using engine::GameObject;

// Every test gets its own headless runtime with a scene and a registered template. The name given
// to the template object differs from the "spark" the tests expect, so the pool must set the name
// itself.
class ObjectPoolTest : public ::testing::Test {
  protected:
    // Members are initialized in declaration order, so h has to stay above rt, which is bound
    // through it.
    engine::test::Headless h;
    engine::Runtime& rt = h.rt();
    ObjectPool& pool = ObjectPool::Instance();
    // Goes up each time the builder runs, once per object made, which tells a new object from a
    // reused one.
    int built = 0;

    ObjectPoolTest() {
        rt.scenes.CreateScene("Level");
        rt.templates.Register("Prefabs/spark", [this](const nlohmann::json&) {
            ++built;
            return GameObject::Create("spark template");
        });
    }
};

TEST_F(ObjectPoolTest, ReusesAHandedBackObjectAndGrowsOnlyWhenNoneIsFree) {
    GameObject* a = pool.GetObj("spark", "ObjectPool");
    GameObject* b = pool.GetObj("spark", "ObjectPool");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name, "spark");
    EXPECT_EQ(b->name, "spark");
    GameObject* group = GameObject::Find("ObjectPool");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(a->parent(), group);
    EXPECT_EQ(b->parent(), group);
    EXPECT_EQ(group->children().size(), 2u);

    // A placement no fresh object has, so that finding it again later shows that neither handing
    // back nor taking resets the transform.
    a->transform->SetPosition({1, 2, 3});
    pool.RecycleObj(a);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(pool.FreeCount("spark"), 1);

    // Taken back as it was left, active; the next one has to be made.
    EXPECT_EQ(pool.GetObj("spark", "ObjectPool"), a);
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(a->transform->position(), engine::Vector3(1, 2, 3));
    EXPECT_EQ(pool.FreeCount("spark"), 0);
    // a and b are both out again and nothing is free, so this call brings the third build.
    GameObject* c = pool.GetObj("spark", "ObjectPool");
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
    EXPECT_EQ(built, 3);
    EXPECT_EQ(group->children().size(), 3u);
}

TEST_F(ObjectPoolTest, NewInstancesKeepTheirWorldPlacementUnderAMovedGroup) {
    // The group exists before the pool is first asked, so the pool has to find it by name instead
    // of making its own.
    GameObject* group = GameObject::New("ObjectPool");
    group->transform->SetPosition({10, 0, 0});
    GameObject* a = pool.GetObj("spark", "ObjectPool");
    EXPECT_EQ(a->parent(), group);
    // The group stands at x = 10; an object that kept its local placement on being attached would
    // show up there and not at the origin.
    EXPECT_EQ(a->transform->position(), engine::Vector3(0, 0, 0));
}

TEST_F(ObjectPoolTest, ReycleAllForgetsButNeitherDestroysNorWakesAnything) {
    GameObject* a = pool.GetObj("spark", "ObjectPool");
    pool.RecycleObj(a);
    pool.ReycleAll();
    EXPECT_EQ(pool.FreeCount("spark"), 0);

    // a still sleeps under the group but is no longer known to the pool, so an object has to be
    // built.
    GameObject* fresh = pool.GetObj("spark", "ObjectPool");
    EXPECT_NE(fresh, a);
    // A frame goes by so that a deferred destruction or wake-up would have shown before a is
    // looked at.
    h.Step(1);
    // The old one is still in the scene, still asleep.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(GameObject::Find("ObjectPool")->children().size(), 2u);
}

TEST_F(ObjectPoolTest, SkipsObjectsThatWentAwayWithoutReycleAll) {
    GameObject* a = pool.GetObj("spark", "ObjectPool");
    pool.RecycleObj(a);
    engine::Destroy(a);
    // Destroy takes effect with the frame, while the pool still holds its entry for a.
    h.Step(1);
    GameObject* b = pool.GetObj("spark", "ObjectPool");
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(built, 2);
}

TEST_F(ObjectPoolTest, UnknownNameGivesNullAndMakesNoGroup) {
    EXPECT_EQ(pool.GetObj("nothing", "ObjectPool"), nullptr);
    // Asking twice shows that a failed request leaves nothing behind that changes the next answer.
    EXPECT_EQ(pool.GetObj("nothing", "ObjectPool"), nullptr);
    EXPECT_EQ(GameObject::Find("ObjectPool"), nullptr);
}

}  // namespace
}  // namespace stompwalk
