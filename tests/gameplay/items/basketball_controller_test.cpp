// The basketball: it springs back until it bursts at 0.9, then keeps that shape.
#include <gtest/gtest.h>

#include "gameplay/items/basketball_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using BasketballTest = ItemTest;

// Offset 0.2: p = 0.85 at 0.5, 0.91 at 0.38.
TEST_F(BasketballTest, SpringsBackBelowTheBurstAndKeepsItsShapeAfterIt) {
    auto* ball = Place<BasketballController>("Items/Basketball", {{"IsEmoji", true}});
    Press({2.6f, 1.0f, 0.5f});
    EXPECT_FLOAT_EQ(ball->deformer->time, 0.85f);
    // Rising, the shape follows the shoe back up.
    At(1.2f);
    EXPECT_FLOAT_EQ(ball->deformer->time, 0.5f);
    Leave();
    EXPECT_EQ(ball->deformer->time, 0.0f);
    EXPECT_TRUE(Heard().empty());

    Press({2.6f, 0.38f});
    EXPECT_TRUE(ball->isEnd);
    EXPECT_FALSE(ball->isFirst1);
    EXPECT_FLOAT_EQ(ball->deformer->time, 0.91f);
    EXPECT_EQ(Heard(), std::vector<std::string>{"basketball"});
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(Emojis(), 1);
    Press({0.1f, 1.5f});
    Leave();
    Press({2.0f, 0.0f});
    EXPECT_FLOAT_EQ(ball->deformer->time, 0.91f);
    EXPECT_EQ(pulses(), 1);
}

}  // namespace
}  // namespace stompwalk::test
