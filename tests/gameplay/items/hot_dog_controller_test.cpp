// The hot dog: the bend placed by "Normalized", its burst once past 0.8, the top dropped by its animation,
// and no reaction at all after release.
#include <gtest/gtest.h>

#include "gameplay/items/hot_dog_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using HotDogTest = ItemTest;

TEST_F(HotDogTest, BurstsOnceFollowsDownToPointEightAndThenIgnoresShoes) {
    auto* dog = Place<HotDogController>("Items/HotDog", {{"IsEmoji", true}});
    engine::Animator* animator = dog->animator.get();
    Press({5.4f, 4.6f});
    EXPECT_FLOAT_EQ(dog->deformer->time, 0.2f);
    EXPECT_EQ(animator->GetInteger("State"), 0);
    EXPECT_FLOAT_EQ(animator->GetFloat("Normalized"), 0.8f);
    EXPECT_EQ(pulses(), 0);
    At(3.8f);
    EXPECT_EQ(animator->GetInteger("State"), 1);

    At(3.2f);
    EXPECT_TRUE(dog->isEnd);
    EXPECT_EQ(Heard(), std::vector<std::string>{"hotdog"});
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(Emojis(), 1);
    At(3.1f);
    EXPECT_EQ(Heard().size(), 1u);
    // Rising, it follows the shoe down to 0.8 and stops there.
    At(3.3f);
    EXPECT_FLOAT_EQ(dog->deformer->time, 0.85f);
    At(3.6f);
    EXPECT_FLOAT_EQ(dog->deformer->time, 0.85f);

    // The burst animation drops the top at its end.
    Frames(25);
    EXPECT_FALSE(dog->top->activeSelf());

    Leave();
    EXPECT_FALSE(dog->isFirst1);
    EXPECT_EQ(dog->deformer->time, 0.8f);
    Press({5.0f, 3.0f, 2.8f});
    EXPECT_EQ(dog->deformer->time, 0.8f);
    EXPECT_EQ(pulses(), 1);
}

}  // namespace
}  // namespace stompwalk::test
