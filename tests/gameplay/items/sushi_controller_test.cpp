// The sushi: all its feedback at the first entry, whichever shoe comes later.
#include <gtest/gtest.h>

#include "gameplay/items/sushi_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using SushiTest = ItemTest;

TEST_F(SushiTest, GivesItsFeedbackAtTheFirstEntryOnlyAndStaysFlat) {
    auto* sushi = Place<SushiController>("Items/Sushi", {{"IsEmoji", true}});
    GameObject* right = MakeShoe(nullptr);
    Press({5.4f, 4.0f, 3.3f});
    EXPECT_EQ(Heard(), std::vector<std::string>{"sushi"});
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(Emojis(), 1);
    EXPECT_FLOAT_EQ(sushi->deformer->time, 0.85f);
    // The second shoe meets the sushi as the first one left it; rising leaves the shape alone.
    Press({5.4f, 4.5f}, right);
    EXPECT_FLOAT_EQ(sushi->deformer->time, 0.85f);
    Leave();
    Leave(right);
    EXPECT_FALSE(sushi->isFirst1);
    EXPECT_EQ(sushi->deformer->time, 0.8f);
    Press({5.4f, 3.0f});
    EXPECT_TRUE(sushi->isEnd);
    EXPECT_FLOAT_EQ(sushi->deformer->time, 1.0f);
    EXPECT_EQ(Heard().size(), 1u);
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(Emojis(), 1);
}

}  // namespace
}  // namespace stompwalk::test
