// The can: entries repeat their feedback until it has spilled, and the first entry after that is its last.
#include <gtest/gtest.h>

#include "engine/anim/point_cache.h"
#include "engine/core/transform.h"
#include "engine/render/hit_effects.h"
#include "engine/render/renderer.h"
#include "gameplay/items/can_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using CanTest = ItemTest;

TEST_F(CanTest, SpillsPastPointFourAndReactsOnceMoreToTheNextShoe) {
    auto* can = Place<CanController>("Items/Can", {{"Offset", 0.0}, {"IsEmoji", true}});
    GameObject* obj = can->gameObject;
    GameObject* right = MakeShoe(nullptr);

    At(2.4f);
    EXPECT_EQ(Heard(), std::vector<std::string>{"can"});
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(Emojis(), 1);
    // 0.4 itself is not past it.
    At(1.2f);
    EXPECT_FLOAT_EQ(can->deformer->time, 0.4f);
    EXPECT_FALSE(can->isEnd);
    EXPECT_EQ(State(obj, "spill"), 0);
    At(1.0f);
    EXPECT_TRUE(can->isEnd);
    EXPECT_EQ(State(obj, "spill"), 1);
    EXPECT_EQ(State(obj, "cola"), 1);
    Leave();

    // The second shoe: both animations to their end, the can's feedback once more.
    At(2.4f, right);
    EXPECT_EQ(State(obj, "spill"), 2);
    EXPECT_EQ(State(obj, "cola"), 2);
    EXPECT_FALSE(can->isFirst);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"can", "can"}));
    EXPECT_EQ(pulses(), 2);
    EXPECT_EQ(Emojis(), 2);
    Leave(right);

    // The third gives nothing.
    At(2.4f);
    EXPECT_EQ(Heard().size(), 2u);
    EXPECT_EQ(pulses(), 2);
    EXPECT_EQ(ObjectPool::Instance().FreeCount("emoji") + Emojis(), 2);
}

// Before it spills every entry takes a fresh baseline, so a second shoe presses it from its own height.
TEST_F(CanTest, EachEntryBeforeTheSpillTakesAFreshBaseline) {
    auto* can = Place<CanController>("Items/Can", {{"Offset", 0.0}});
    Press({2.4f, 1.4f});
    EXPECT_FLOAT_EQ(can->deformer->time, 0.3f);
    Leave();

    GameObject* right = MakeShoe(nullptr);
    At(2.4f, right);
    EXPECT_FLOAT_EQ(can->Lastdistance, 2.4f);
    At(1.8f, right);
    EXPECT_FLOAT_EQ(can->deformer->time, 0.1f);
    EXPECT_TRUE(can->isFirst);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"can", "can"}));
}

// Drawn, the can's lid follows the sole down: the shoe never sinks into it. The crush also throws a splash
// in the can's red and flashes it, and none of that touches the press itself.
TEST_F(CanTest, TheLidStaysUnderTheSoleAndTheCrushSplashes) {
    auto* can = Place<CanController>("Items/Can", {{"Offset", 0.2}});
    const float lid = 2.2f;
    for (float y : {2.2f, 1.7f, 1.1f, 0.6f, 0.2f}) {
        At(y);
        const float drawn = lid * can->deformer->Deformation().y;
        EXPECT_NEAR(drawn, y, 0.02f) << "sole at " << y;
    }
    EXPECT_FLOAT_EQ(can->deformer->time, 1.0f);

    const auto& bits = engine::HitEffects::Instance().bits();
    ASSERT_FALSE(bits.empty());
    bool red = false;
    for (const auto& b : bits)
        red |= b.color.r > 0.7f && b.color.g < 0.2f;
    EXPECT_TRUE(red);
    auto* flash = can->gameObject->GetComponent<engine::HitFlash>();
    ASSERT_NE(flash, nullptr);
    EXPECT_GE(flash->start, 0.0);
}

}  // namespace
}  // namespace stompwalk::test
