// Haptic pulses: counted per kind and logged; a controller rumble only in windowed runs that have one.
#include "engine/services/haptics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/headless.h"

using namespace engine;

namespace {

TEST(Haptics, PulsesAreCountedPerKindAndLogged) {
    test::Headless h;
    h.rt().log.muted = true;
    std::vector<std::string> lines;
    h.rt().log.Subscribe([&](const std::string& m, LogType) { lines.push_back(m); });

    Haptics& haptics = Haptics::Instance();
    EXPECT_EQ(&haptics, &h.rt().Get<Haptics>());
    haptics.HeavyImpact();
    haptics.HeavyImpact();
    haptics.Vibrate(HapticKind::Selection);

    EXPECT_EQ(haptics.pulseCount(), 3);
    EXPECT_EQ(haptics.pulseCount(HapticKind::HeavyImpact), 2);
    EXPECT_EQ(haptics.pulseCount(HapticKind::Selection), 1);
    EXPECT_EQ(haptics.pulseCount(HapticKind::Failure), 0);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("HeavyImpact"), std::string::npos) << lines[0];
    EXPECT_NE(lines[2].find("Selection"), std::string::npos) << lines[2];

    // Headless: nothing to rumble, and SDL is never asked.
    EXPECT_FALSE(haptics.isSupported());
    EXPECT_EQ(haptics.rumbleCount(), 0);
}

TEST(Haptics, EachRunCountsItsOwnPulses) {
    {
        test::Headless first;
        first.rt().log.muted = true;
        Haptics::Instance().HeavyImpact();
        EXPECT_EQ(Haptics::Instance().pulseCount(), 1);
    }
    test::Headless second;
    EXPECT_EQ(Haptics::Instance().pulseCount(), 0);
}

TEST(Haptics, WindowedRunWithoutAControllerStillCounts) {
    const auto dir = std::filesystem::temp_directory_path();
    Runtime rt({.assetsRoot = test::Headless::AssetsRoot(), .dataDir = dir, .headless = false});
    rt.log.muted = true;
    Haptics& haptics = rt.Get<Haptics>();
    haptics.HeavyImpact();
    EXPECT_EQ(haptics.pulseCount(), 1);
    // A machine without a controller counts the pulse and rumbles nothing.
    EXPECT_EQ(haptics.rumbleCount(), haptics.isSupported() ? 1 : 0);
}

}  // namespace
