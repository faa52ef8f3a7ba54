#include "game/bot/tally.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "core/game_event_manager.h"
#include "tests/support/headless.h"

namespace stompwalk::bot {
namespace {

// The bot's sums of what the bus told it stop at their limit: a long run's summary line never goes negative.
TEST(TallyTest, SumsHoldAtTheirLimit) {
    engine::test::Headless h;
    Tally tally(h.rt());
    GameEventManager& bus = GameEventManager::Instance();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    for (int i = 0; i < 2; ++i) {
        bus.Invoke(EventID::UpdateScore, kMax);
        bus.Invoke(EventID::UpdateScore, std::numeric_limits<std::int32_t>::min());
        bus.Invoke(EventID::UpdateKayItem, kMax);
    }
    bus.Invoke(EventID::UpdateScore, 5);
    EXPECT_EQ(tally.diamondsEarned, kMax);
    EXPECT_EQ(tally.diamondsSpent, kMax);
    EXPECT_EQ(tally.keysCollected, kMax);
}

}  // namespace
}  // namespace stompwalk::bot
