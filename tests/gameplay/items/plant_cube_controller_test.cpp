// The plant cube: no deformer, its crush placed by "Normalized", its feedback once past 0.8.
#include <gtest/gtest.h>

#include "gameplay/items/plant_cube_controller.h"
#include "tests/gameplay/items/item_fixture.h"

namespace stompwalk::test {
namespace {

using PlantCubeTest = ItemTest;

// Lowers a shoe onto the cube and reads the crush back from the animator. The heights used here
// fit (5.0 - sole) / 2, so a sole at 4.0 gives 0.5 and one at 3.2 gives 0.9.
TEST_F(PlantCubeTest, ReactsOnceHoweverOftenItIsEntered) {
    auto* cube = Place<PlantCubeController>("Items/PlantCube", {{"IsEmoji", true}});
    Press({5.4f, 4.0f});
    EXPECT_FLOAT_EQ(cube->animator->GetFloat("Normalized"), 0.5f);
    EXPECT_TRUE(Heard().empty());
    Press({4.4f, 3.2f});
    EXPECT_FLOAT_EQ(cube->animator->GetFloat("Normalized"), 0.9f);
    EXPECT_TRUE(cube->isEnd);
    EXPECT_EQ(Heard(), std::vector<std::string>{"plant cube"});
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(Emojis(), 1);

    for (int entry = 0; entry < 3; ++entry) {
        Leave();
        Press({5.4f, 3.1f, 2.9f});
    }
    EXPECT_EQ(Heard().size(), 1u);
    EXPECT_EQ(pulses(), 1);
    EXPECT_EQ(Emojis(), 1);
    // The crush still follows the shoe after isEnd and is not cut at 1: the last height, 2.9,
    // gives (5.0 - 2.9) / 2 = 1.05.
    EXPECT_FLOAT_EQ(cube->animator->GetFloat("Normalized"), 1.05f);
}

}  // namespace
}  // namespace stompwalk::test
