// The orange: feedback at entry, juice from 0.3, release at 0.8 with depth from the fixed height 3.
#include <gtest/gtest.h>

#include "gameplay/items/orange_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using OrangeTest = ItemTest;

TEST_F(OrangeTest, JuiceRunsFromPointThreeAndSpreadsAfterRelease) {
    auto* orange = Place<OrangeController>("Items/Orange", {{"Offset", 0.2}});
    GameObject* obj = orange->gameObject;
    At(5.4f);
    EXPECT_EQ(Heard(), std::vector<std::string>{"orange"});
    EXPECT_EQ(pulses(), 1);
    // The baseline is taken from Offset; depth from 3.
    EXPECT_FLOAT_EQ(orange->Lastdistance, 5.2f);
    At(4.6f);
    EXPECT_FLOAT_EQ(orange->deformer->time, 0.2f);
    EXPECT_EQ(State(obj, "orange_spill"), 0);
    At(4.2f);
    EXPECT_EQ(State(obj, "orange_spill"), 1);
    At(3.2f);
    Leave();
    EXPECT_FALSE(orange->isFirst1);
    EXPECT_EQ(orange->deformer->time, 0.8f);
    Press({5.0f, 3.3f});
    EXPECT_TRUE(orange->isEnd);
    EXPECT_EQ(State(obj, "orange_spill"), 2);
    EXPECT_EQ(pulses(), 1);
}

}  // namespace
}  // namespace stompwalk::test
