// The developer keys the game manager reads every frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "engine/input/input.h"
#include "game/boot.h"
#include "tests/support/headless.h"

using namespace stompwalk;

TEST(DeveloperKeys, NGivesShoeSkinNineWornAndSaved) {
    engine::test::Headless h;
    h.rt().log.muted = true;
    RegisterGame(h.rt());
    ASSERT_TRUE(h.rt().Boot());
    h.Step(2);
    GameManager& gm = GameManager::Instance();
    // The bag must not hold skin 9 beforehand, or the count of 1 below would prove nothing about
    // the key.
    ASSERT_EQ(std::count(gm.Player.ShoeBag.begin(), gm.Player.ShoeBag.end(), 9), 0);
    // The press only takes effect in the frames stepped after it.
    h.input().InjectKeyPress(engine::Key::N);
    h.Step(2);
    EXPECT_EQ(std::count(gm.Player.ShoeBag.begin(), gm.Player.ShoeBag.end(), 9), 1);
    EXPECT_EQ(gm.Player.ShoeID, 9);
    // Reads the file back from disk, which shows that the key press saved the player and did not
    // just change it in memory.
    const auto saved =
        nlohmann::json::parse(engine::Files::ReadFile(h.dataDir() / GameManager::kPlayerFile).value_or("{}"));
    EXPECT_EQ(saved["User"].value("ShoeID", -1), 9);
}
