// The emoji burst: its flight, facing the camera, and its reuse through the pool.
#include <gtest/gtest.h>

#include "engine/anim/camera.h"
#include "engine/render/renderer.h"
#include "gameplay/items/emoji_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using EmojiTest = ItemTest;

EmojiController* Take() {
    return ObjectPool::Instance().GetObj("emoji", "ObjectPool")->GetComponent<EmojiController>();
}

TEST_F(EmojiTest, FliesUpFacingTheCameraAndGoesBackToThePool) {
    GameObject* cam = GameObject::New("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    cam->transform->SetRotation(engine::Euler(20.0f, 10.0f, 0.0f));

    EmojiController* emoji = Take();
    ASSERT_NE(emoji, nullptr);
    ASSERT_FALSE(emoji->Sprites.empty());
    const engine::Vector3 item(1.0f, 0.0f, 30.0f);
    emoji->Fire(item);
    const engine::Vector3 start = emoji->transform->position();
    // Within 5 of the point 5 above the item.
    EXPECT_LE(glm::length(start - (item + engine::Vector3(0, 5, 0))), 5.0f + 1e-4f);
    auto* renderer = emoji->gameObject->GetComponent<engine::SpriteRenderer>();
    EXPECT_NE(std::find(emoji->Sprites.begin(), emoji->Sprites.end(), renderer->sprite),
              emoji->Sprites.end());

    Frames(1);
    // Drawn beside the track, clear of the item's lane, while the object flies where it flies.
    const float drawnX = emoji->transform->position().x + renderer->drawOffset.x;
    EXPECT_GE(std::abs(drawnX - item.x), EmojiController::kSideOffset);
    EXPECT_EQ(renderer->drawOffset.y, 0.0f);
    EXPECT_EQ(renderer->drawOffset.z, 0.0f);
    const engine::Quaternion facing = emoji->transform->rotation();
    const engine::Quaternion wanted = cam->transform->rotation();
    EXPECT_NEAR(std::abs(glm::dot(facing, wanted)), 1.0f, 1e-5f);

    // Z is done after 2 s; Y reaches 40 after 4 s, and then it is handed back.
    Frames(105);
    EXPECT_NEAR(emoji->transform->position().z, start.z + 15.0f, 1e-3f);
    EXPECT_TRUE(emoji->gameObject->activeSelf());
    Frames(95);
    EXPECT_FLOAT_EQ(renderer->color.a, 0.0f) << "faded before it reaches the top of the screen";
    Frames(5);
    EXPECT_NEAR(emoji->transform->position().y, EmojiController::kTopY, 1e-3f);
    EXPECT_FALSE(emoji->gameObject->activeSelf());
    EXPECT_EQ(ObjectPool::Instance().FreeCount("emoji"), 1);
}

// Bursts in flight each need their own object; once one is back, the next burst reuses it.
TEST_F(EmojiTest, PoolGrowsOnlyWhenNoEmojiIsFree) {
    EmojiController* a = Take();
    a->Fire({0, 0, 0});
    Frames(1);
    EmojiController* b = Take();
    b->Fire({0, 0, 0});
    EXPECT_NE(a, b);
    EXPECT_EQ(Emojis(), 2);

    Frames(200);
    ASSERT_FALSE(a->gameObject->activeSelf());
    EmojiController* c = Take();
    EXPECT_EQ(c, a);
    c->Fire({0, 0, 0});
    Frames(5);
    EXPECT_EQ(Take(), b);
    EXPECT_EQ(Emojis(), 2);
    EXPECT_EQ(Take()->gameObject->name, "emoji");
    EXPECT_EQ(Emojis(), 3);
}

}  // namespace
}  // namespace stompwalk::test
