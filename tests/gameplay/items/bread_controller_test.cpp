// The loaf: its crunch half way through the first pressing, guarded for the whole level, and the flat
// shape it keeps after release.
#include <gtest/gtest.h>

#include "gameplay/items/bread_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using BreadTest = ItemTest;

// Offset 0.2: p = 0.45 at height 1.3, 0.6 at 1.0.
TEST_F(BreadTest, CrunchesOnceWhenAShoeFirstPressesPastHalfWay) {
    auto* bread = Place<BreadController>("Items/Bread", {{"IsEmoji", true}});
    ASSERT_EQ(bread->deformers.size(), 2u);
    Press({2.5f, 1.3f});
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(Emojis(), 1);
    Leave();
    EXPECT_TRUE(Heard().empty());
    EXPECT_TRUE(bread->isFirst1);
    for (auto& part : bread->deformers)
        EXPECT_FLOAT_EQ(part->time, 0.45f);

    Press({2.5f, 1.0f, 0.8f});
    EXPECT_EQ(Heard(), std::vector<std::string>{"bread"});
    EXPECT_EQ(pulses(), 1);
    At(0.2f);
    Leave();
    EXPECT_FALSE(bread->isFirst1);
    for (auto& part : bread->deformers)
        EXPECT_EQ(part->time, 0.8f);
    // After release a shoe that does not reach the release depth leaves the loaf as flat as it was.
    Press({2.5f, 0.8f});
    EXPECT_EQ(bread->time, 0.8f);
    EXPECT_FALSE(bread->isEnd);
    At(0.1f);
    EXPECT_TRUE(bread->isEnd);
    EXPECT_FLOAT_EQ(bread->time, 1.05f);
    EXPECT_EQ(Heard().size(), 1u);
}

TEST_F(BreadTest, ACrunchMissedWithSoundOffNeverComesLaterInTheLevel) {
    auto* bread = Place<BreadController>("Items/Bread");
    gm->Setting.IsEnableSound = false;
    Press({2.5f, 1.0f});
    EXPECT_TRUE(bread->isVibrated);
    gm->Setting.IsEnableSound = true;
    Press({0.6f, 0.3f});
    Leave();
    Press({2.5f, 0.2f});
    EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace stompwalk::test
