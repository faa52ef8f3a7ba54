// The egg: depth from the fixed height 3, the shell halves deformed together, cracking half way and
// opening after release.
#include <gtest/gtest.h>

#include "gameplay/items/egg_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using EggTest = ItemTest;

TEST_F(EggTest, CracksHalfWayAndOpensAfterRelease) {
    auto* egg = Place<EggController>("Items/Egg");
    ASSERT_EQ(egg->deformers.size(), 2u);
    Press({5.4f, 4.2f});
    EXPECT_EQ(State(egg->gameObject), 0);
    EXPECT_EQ(pulses(), 1);
    At(3.8f);
    EXPECT_EQ(State(egg->gameObject), 1);
    EXPECT_EQ(pulses(), 2);
    At(3.6f);
    EXPECT_EQ(pulses(), 2);
    for (auto& half : egg->deformers)
        EXPECT_FLOAT_EQ(half->time, 0.7f);
    // The crack animation calls OnSpill.
    Frames(20);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"egg", "milk"}));

    At(3.2f);
    Leave();
    EXPECT_FALSE(egg->isFirst1);
    for (auto& half : egg->deformers)
        EXPECT_EQ(half->time, 0.8f);
    At(5.0f);
    At(3.5f);
    EXPECT_FALSE(egg->isEnd);
    At(3.3f);
    EXPECT_TRUE(egg->isEnd);
    EXPECT_EQ(State(egg->gameObject), 2);
    EXPECT_FLOAT_EQ(egg->time, 0.85f);
}

}  // namespace
}  // namespace stompwalk::test
