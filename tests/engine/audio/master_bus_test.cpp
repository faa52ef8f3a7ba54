// The master bus: a limiter that holds every peak under its ceiling and leaves quiet sound alone, and the
// pitch shift the devices use.
#include "engine/audio/master_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace engine;

namespace {

// Feeds generated sine tones through a MasterBus and Repitch and measures what comes out. Tone
// makes the input as interleaved stereo, the bus rewrites that buffer in place, and Peak finds the
// loudest sample left in it. Every tone and bus here shares this rate.
constexpr int kRate = 44100;

// A stereo tone of `seconds` at `amplitude` (1 is full scale).
std::vector<std::int16_t> Tone(double seconds, double amplitude) {
    // Two samples per frame, left then right: 0.1 s gives 4410 frames in 8820 samples.
    std::vector<std::int16_t> s(static_cast<std::size_t>(seconds * kRate) * 2);
    for (std::size_t i = 0; i < s.size() / 2; ++i) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / kRate);
        s[2 * i] = s[2 * i + 1] = static_cast<std::int16_t>(std::lround(v));
    }
    return s;
}

// `from` counts samples, not frames, so a start time has to be doubled for stereo.
int Peak(const std::vector<std::int16_t>& s, std::size_t from = 0) {
    int peak = 0;
    for (std::size_t i = from; i < s.size(); ++i)
        peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

TEST(MasterBus, HoldsPeaksUnderTheCeilingAndLeavesQuietSoundAlone) {
    // The extra 1 leaves room for rounding when the bus turns its result back into 16-bit samples.
    const int ceiling = static_cast<int>(MasterBus::kCeiling * 32768.0f) + 1;
    struct Case {
        double amplitude;
        bool limited;
    };
    for (const Case c : {Case{1.0, true}, Case{0.95, true}, Case{0.6, false}, Case{0.2, false}}) {
        MasterBus bus(kRate);
        std::vector<std::int16_t> s = Tone(0.5, c.amplitude);
        const std::vector<std::int16_t> before = s;
        bus.Process(s.data(), static_cast<int>(s.size() / 2), 2);
        EXPECT_LE(Peak(s), ceiling) << c.amplitude;
        // Quiet tones must come back bit for bit, so a gain even slightly below 1 fails here.
        EXPECT_EQ(s == before, !c.limited) << c.amplitude;
    }
}

TEST(MasterBus, GainComesBackAfterAPeak) {
    MasterBus bus(kRate);
    std::vector<std::int16_t> loud = Tone(0.1, 1.0);
    bus.Process(loud.data(), static_cast<int>(loud.size() / 2), 2);
    // The gain outlives the call, so the next buffer starts out turned down.
    EXPECT_LT(bus.gain(), 0.95f);
    std::vector<std::int16_t> quiet = Tone(1.0, 0.3);
    bus.Process(quiet.data(), static_cast<int>(quiet.size() / 2), 2);
    EXPECT_GT(bus.gain(), 0.999f);
    // The last half second is the tone as it came in.
    EXPECT_NEAR(Peak(quiet, quiet.size() / 2), 0.3 * 32767, 40);
}

TEST(MasterBus, RepitchShortensOrLengthensAndQuantizes) {
    const std::vector<std::int16_t> s = Tone(0.1, 0.5);
    const std::size_t frames = s.size() / 2;
    // Pitch 2 turns 4410 frames into about 2205, pitch 0.5 into about 8820.
    EXPECT_NEAR(static_cast<double>(Repitch(s.data(), frames, 2, 2.0f).size() / 2), frames / 2.0, 1.0);
    EXPECT_NEAR(static_cast<double>(Repitch(s.data(), frames, 2, 0.5f).size() / 2), frames * 2.0, 2.0);
    EXPECT_TRUE(Repitch(s.data(), 0, 2, 1.5f).empty());
    EXPECT_FLOAT_EQ(QuantizedPitch(1.001f), 1.0f);
    EXPECT_FLOAT_EQ(QuantizedPitch(-1.0f), 1.0f);
    // 1.02 semitones lands on exactly 1, while a negative pitch, which has no logarithm, gives 1.
    EXPECT_NEAR(QuantizedPitch(std::exp2(1.02f / 12.0f)), std::exp2(1.0f / 12.0f), 1e-5);
}

}  // namespace
