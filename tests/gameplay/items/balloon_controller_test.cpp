// The balloon: one shape shown for each depth, the spring back, and the pop that pushes the walker back.
#include <gtest/gtest.h>

#include "engine/anim/particle_system.h"
#include "gameplay/items/balloon_controller.h"
#include "gameplay/player_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using BalloonTest = ItemTest;

// Presses a balloon with a shoe at chosen heights and reads back which of its shapes is active.
// Shown gives the index of the one active shape, -1 when none is, as after the pop, and -2 when
// several are, so an overlap can never pass for a valid index. Press and At lower the shoe, Leave
// lifts it off, and the tests then compare shape, sound, pulses, emojis and the walker's position.
int Shown(const BalloonController& balloon) {
    int shown = -1, count = 0;
    for (size_t i = 0; i < balloon.goMeshs.size(); ++i)
        if (balloon.goMeshs[i]->activeSelf()) {
            shown = static_cast<int>(i);
            ++count;
        }
    return count <= 1 ? shown : -2;
}

TEST_F(BalloonTest, ShowsOneShapePerDepth) {
    auto* balloon = Place<BalloonController>("Items/Balloon");
    ASSERT_EQ(balloon->goMeshs.size(), 4u);
    // Each quarter has its own shape and its lower edge belongs to the new one: 0.24 still shows
    // 0, 0.25 shows 1. Values below 0 or above 1 keep to the first or last shape.
    const std::pair<float, int> cases[] = {{-0.5f, 0}, {0.0f, 0},  {0.24f, 0}, {0.25f, 1}, {0.49f, 1},
                                           {0.5f, 2},  {0.74f, 2}, {0.75f, 3}, {1.0f, 3},  {3.0f, 3}};
    for (const auto& [t, index] : cases) {
        balloon->setShowMeshByTime(t);
        EXPECT_EQ(Shown(*balloon), index) << "at " << t;
    }
}

// Offset 3: p = 0.1 at 4.8, 0.8 at 3.4, 0.96 at 3.08.
TEST_F(BalloonTest, SpringsBackUntilItPopsThenPushesTheWalkerOnceAndIgnoresTheShoes) {
    PlayerController* walker = nullptr;
    GameObject* rigShoe = MakeWalkerShoe(walker);
    GameObject* root = walker->gameObject;
    auto* balloon = Place<BalloonController>("Items/Balloon", {{"IsEmoji", true}});

    Press({4.8f}, rigShoe);
    EXPECT_EQ(Shown(*balloon), 0);
    // At 0.8 the last shape shows but the balloon has not popped, so leaving brings back shape 0
    // and the walker stays at z 0.
    At(3.4f, rigShoe);
    EXPECT_EQ(Shown(*balloon), 3);
    Leave(rigShoe);
    EXPECT_EQ(Shown(*balloon), 0);
    EXPECT_EQ(root->transform->position().z, 0.0f);
    EXPECT_TRUE(balloon->isPlay);

    Press({4.8f, 3.08f}, rigShoe);
    // The push is worth a single step, so a push repeated on later frames would overshoot this
    // value.
    EXPECT_FLOAT_EQ(root->transform->position().z, BalloonController::kPush * kStep * walker->MoveRate);
    EXPECT_FALSE(balloon->isPlay);
    EXPECT_EQ(Shown(*balloon), -1);
    EXPECT_TRUE(balloon->particle->isPlaying());
    EXPECT_EQ(Heard(), std::vector<std::string>{"balloon"});
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(Emojis(), 1);

    const engine::Vector3 after = root->transform->position();
    // These heights go as deep as the pop or deeper, yet a popped balloon must neither push nor
    // pulse again.
    Press({3.5f, 3.0f, 2.9f}, rigShoe);
    Leave(rigShoe);
    EXPECT_EQ(root->transform->position(), after);
    EXPECT_EQ(Shown(*balloon), -1);
    EXPECT_EQ(pulses(), 1);
}

// Without its shapes there is nothing to show or pop: the balloon leaves every contact alone.
TEST_F(BalloonTest, WithoutShapesItDoesNothing) {
    auto built = rt.templates.Build("Items/Balloon", nlohmann::json::object());
    auto* balloon = built->GetComponent<BalloonController>();
    // The shapes are removed between Build and Place, so the balloon is already without them when
    // it enters the scene.
    balloon->goMeshs.clear();
    engine::Place(std::move(built));
    balloon->setShowMeshByTime(0.5f);
    Press({4.0f, 3.0f});
    Leave();
    EXPECT_TRUE(balloon->isPlay);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(pulses(), 0);
}

TEST_F(BalloonTest, WithSoundAndVibrationOffThePopStillShows) {
    gm->Setting.IsEnableSound = false;
    gm->Setting.IsEnableVibrate = false;
    auto* balloon = Place<BalloonController>("Items/Balloon", {{"IsEmoji", true}});
    // Depth 3.0 pops the balloon. The settings silence sound and pulse only; the particles and the
    // emoji still come.
    Press({4.8f, 3.0f});
    EXPECT_FALSE(balloon->isPlay);
    EXPECT_EQ(Shown(*balloon), -1);
    EXPECT_TRUE(balloon->particle->isPlaying());
    EXPECT_EQ(Emojis(), 1);
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(pulses(), 0);
}

}  // namespace
}  // namespace stompwalk::test
