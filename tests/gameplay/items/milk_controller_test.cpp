// The milk carton: squeezed by "Normalized" up to half way, then pouring; its animation gives the feedback
// (OnSpill) and pops the top (OnEnd).
#include <gtest/gtest.h>

#include "gameplay/items/milk_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using MilkTest = ItemTest;

TEST_F(MilkTest, PourAnimationGivesTheFeedbackAndPopsTheTop) {
    auto* milk = Place<MilkController>("Items/Milk", {{"Offset", 0.0}, {"IsEmoji", true}});
    GameObject* obj = milk->gameObject;
    Press({2.4f, 1.4f});
    EXPECT_EQ(State(obj), 0);
    EXPECT_FLOAT_EQ(milk->animator->GetFloat("Normalized"), 1.2f);
    EXPECT_EQ(State(obj, "spill"), 0);
    At(0.8f);
    EXPECT_EQ(State(obj), 1);
    EXPECT_EQ(State(obj, "spill"), 1);
    // Nothing until the pour reaches its key frames.
    EXPECT_TRUE(Heard().empty());
    EXPECT_EQ(pulses(), 0);
    Frames(12);
    EXPECT_EQ(Heard(), std::vector<std::string>{"milk"});
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(Emojis(), 1);
    EXPECT_TRUE(milk->top->activeSelf());
    Frames(30);
    EXPECT_FALSE(milk->top->activeSelf());
    EXPECT_EQ(pulses(), 1);

    Leave();
    EXPECT_EQ(State(obj, "spill"), 0);
    EXPECT_TRUE(milk->isFirst1);
}

}  // namespace
}  // namespace stompwalk::test
