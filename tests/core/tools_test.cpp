/*
 * Checks the number that counts from one value to another over a set time, and the text it is
 * shown as. The count moves only as the headless runtime is stepped, and each new text goes to a
 * callback that collects it for comparison. Texts are rounded down, and type 1 puts a plus sign in
 * front.
 */
#include "core/tools.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "tests/support/headless.h"

namespace stompwalk {
namespace {

TEST(ToolsTest, IncreaseAnimCountsToTheTargetOverItsTime) {
    // Halfway through, the default ease (out-quad) stands at three quarters of the way.
    const struct {
        // The halves are three quarters of the way, rounded down: 0 to 150 gives 112.5 and so 112,
        // 120 to 95 gives 101.25 and so 101, and -5 to 7 gives exactly 4.
        int from, to, type;
        const char* half;
        const char* last;
    } cases[] = {{0, 150, 0, "112", "150"},
                 {120, 95, 0, "101", "95"},
                 {120, 95, 1, "+101", "+95"},
                 {-5, 7, 0, "4", "7"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) + " type " +
                     std::to_string(c.type));
        engine::test::Headless h;
        std::vector<std::string> shown;
        Tools::IncreaseAnim(
            c.from, c.to, [&](const std::string& s) { shown.push_back(s); }, c.type, 1.5f);
        // 12 steps of 1/16 s are 0.75 s, half of the 1.5 s, and exact in binary, so no rounding
        // shifts the halfway point.
        h.Step(12, 1.0f / 16.0f);
        ASSERT_EQ(shown.size(), 12u);
        EXPECT_EQ(shown.back(), c.half);
        h.Step(12, 1.0f / 16.0f);
        EXPECT_EQ(shown.back(), c.last);
        h.Step(4, 1.0f / 16.0f);
        EXPECT_EQ(shown.size(), 24u) << "the count ends with its time";
        // Every step in between moves one way only.
        const int dir = c.to > c.from ? 1 : -1;
        for (std::size_t i = 1; i < shown.size(); ++i) {
            // The comparison yields 1 for type 1, which cuts off the plus sign, and 0 otherwise.
            const int a = std::stoi(shown[i - 1].substr(c.type == 1));
            const int b = std::stoi(shown[i].substr(c.type == 1));
            EXPECT_GE(dir * (b - a), 0) << shown[i - 1] << " then " << shown[i];
        }
    }
}

TEST(ToolsTest, CountTextShowsTheFloor) {
    EXPECT_EQ(Tools::CountText(95.9f, 0), "95");
    EXPECT_EQ(Tools::CountText(95.0f, 1), "+95");
    // Cutting off the fraction would give 0 here; only rounding down gives -1.
    EXPECT_EQ(Tools::CountText(-0.5f, 0), "-1");
}

TEST(ToolsTest, IncreaseAnimStopsWithItsTarget) {
    engine::test::Headless h;
    h.rt().scenes.CreateScene("Test");
    engine::GameObject* label = engine::GameObject::New("scorecard");
    std::vector<std::string> shown;
    Tools::IncreaseAnim(
        0, 100, [&](const std::string& s) { shown.push_back(s); }, 0, 1.0f, engine::TweenTarget::Of(label));
    h.Step(3);
    const std::size_t before = shown.size();
    engine::Destroy(label);
    h.Step(40);
    // One more call is allowed for the frame in which the destruction takes effect.
    EXPECT_LE(shown.size(), before + 1);
    EXPECT_NE(shown.back(), "100");
}

}  // namespace
}  // namespace stompwalk
