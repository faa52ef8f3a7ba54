// The paint pot: progress from the entry height down to height 2, released at 0.7 in single precision.
#include <gtest/gtest.h>

#include "gameplay/items/color_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using PaintPotTest = ItemTest;

TEST_F(PaintPotTest, ProgressRunsFromTheEntryHeightToTwo) {
    auto* pot = Place<ColorController>("Items/PaintPot", {{"IsEmoji", true}});
    GameObject* obj = pot->gameObject;
    At(4.0f);
    EXPECT_FLOAT_EQ(pot->distance, 4.0f);
    EXPECT_EQ(Emojis(), 1);
    EXPECT_TRUE(Heard().empty());
    At(3.6f);
    EXPECT_FLOAT_EQ(pot->deformer->time, 0.6f);
    EXPECT_EQ(State(obj, "spill"), 1);
    EXPECT_EQ(Heard(), std::vector<std::string>{"color"});
    EXPECT_EQ(pulses(), 1);
    At(2.0f);
    EXPECT_FLOAT_EQ(pot->deformer->time, 1.0f);
    EXPECT_EQ(Heard().size(), 1u);
    EXPECT_EQ(pulses(), 1);

    Leave();
    EXPECT_EQ(State(obj, "spill"), 0);
    EXPECT_FALSE(pot->isFirst1);
    EXPECT_EQ(pot->deformer->time, 0.7f);

    // After release: the paint runs back at 0.7 (double) and over.
    At(4.5f);
    At(3.4f);
    EXPECT_FALSE(pot->isEnd);
    At(3.0f);
    EXPECT_TRUE(pot->isEnd);
    EXPECT_EQ(State(obj, "spill"), 2);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"color", "color back"}));
    EXPECT_EQ(Emojis(), 2);
    EXPECT_FLOAT_EQ(pot->deformer->time, 0.75f);
}

// 0.7f is just below the double 0.7, yet the single-precision exit test releases it.
TEST_F(PaintPotTest, ExitReleasesAtExactlySinglePointSeven) {
    auto* pot = Place<ColorController>("Items/PaintPot");
    Press({4.0f, 3.2f});
    ASSERT_EQ(pot->deformer->time, 0.7f);
    Leave();
    EXPECT_FALSE(pot->isFirst1);
}

}  // namespace
}  // namespace stompwalk::test
