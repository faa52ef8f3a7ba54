// The paper cup: its one feedback on the first step deeper than its entry, with the depth measured from the
// fixed height 3 and the entry baseline from Offset.
#include <gtest/gtest.h>

#include "gameplay/items/cap_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using CupTest = ItemTest;

TEST_F(CupTest, TheFirstDeeperStepComesSoonerOrLaterWithTheOffset) {
    struct Case {
        float offset;
        // Shoe heights after entering at 5.0: the last one is the first that gives the feedback.
        std::vector<float> heights;
    };
    const Case cases[] = {
        // Baseline 2, depth from 3: any step lower than the entry.
        {3.0f, {5.0f, 4.98f}},
        // Baseline 3, depth from 3 reads 2 at once.
        {2.0f, {5.0f}},
        // Baseline 1: the shoe must sink a further unit below its entry.
        {4.0f, {5.0f, 4.5f, 4.02f, 3.98f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        auto* cup = Place<CapController>("Items/Cup", {{"Offset", c.offset}, {"IsEmoji", true}});
        const int pulsesBefore = pulses();
        const int emojisBefore = Emojis();
        At(5.0f);
        for (size_t i = 0; i < c.heights.size(); ++i) {
            At(c.heights[i]);
            const bool last = i + 1 == c.heights.size();
            EXPECT_EQ(cup->isVibrated, last) << "at " << c.heights[i];
        }
        EXPECT_EQ(pulses(), pulsesBefore + 1);
        EXPECT_EQ(Emojis(), emojisBefore + 1);
        const float y = c.heights.back();
        EXPECT_FLOAT_EQ(cup->deformer->time, (y - 3.0f) * -0.5f + 1.0f);
        // Deeper still: the deformation follows, the feedback does not come again.
        Press({3.4f, 3.2f});
        EXPECT_EQ(pulses(), pulsesBefore + 1);
        Leave();
        EXPECT_FALSE(cup->isFirst1);
        EXPECT_EQ(cup->deformer->time, 0.8f);
        engine::Destroy(cup->gameObject);
        Frames(1);
    }
    EXPECT_EQ(Heard(), (std::vector<std::string>{"cup", "cup", "cup"}));
}

TEST_F(CupTest, WithSoundAndVibrationOffItStillCrumplesAndThrowsItsEmoji) {
    gm->Setting.IsEnableSound = false;
    gm->Setting.IsEnableVibrate = false;
    auto* cup = Place<CapController>("Items/Cup", {{"IsEmoji", true}});
    Press({5.0f, 4.0f});
    EXPECT_TRUE(cup->isVibrated);
    EXPECT_FLOAT_EQ(cup->deformer->time, 0.5f);
    EXPECT_EQ(Emojis(), 1);
    EXPECT_EQ(pulses(), 0);
    EXPECT_TRUE(Heard().empty());
}

}  // namespace
}  // namespace stompwalk::test
