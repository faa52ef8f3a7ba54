/*
 * Limits the peaks of the final mix and resamples clips to a rounded pitch. The limiter's gain
 * carries over from one Process call to the next, so one bus serves one stream, with its blocks
 * passed in order.
 */
#include "engine/audio/master_bus.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {

void MasterBus::Process(std::int16_t* samples, int frames, int channels) {
    // The share of the way back to 1 that the gain regains each frame. At 44.1 kHz the release is
    // 5292 frames, after which about 63% of a dip is recovered.
    const float rise = 1.0f - std::exp(-1.0f / (kReleaseSeconds * static_cast<float>(rate_)));
    constexpr float kScale = 32768.0f;
    for (int f = 0; f < frames; ++f) {
        std::int16_t* frame = samples + static_cast<std::ptrdiff_t>(f) * channels;
        int peak = 0;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::abs(static_cast<int>(frame[c])));
        float g = gain_ + (1.0f - gain_) * rise;
        const float level = static_cast<float>(peak) / kScale;
        // A full-scale peak sets the gain to 0.891 on that very frame.
        if (level * g > kCeiling) g = kCeiling / level;
        gain_ = g;
        if (g >= 1.0f) continue;
        for (int c = 0; c < channels; ++c)
            frame[c] = static_cast<std::int16_t>(std::lround(static_cast<float>(frame[c]) * g));
    }
}

std::vector<std::int16_t> Repitch(const std::int16_t* samples, std::size_t frames, int channels,
                                  float pitch) {
    const auto ch = static_cast<std::size_t>(channels);
    if (frames == 0 || pitch <= 0.0f) return {};
    // Keeps the last position inside the clip: 5 frames at pitch 2 give floor(4 / 2) + 1 = 3, read
    // at 0, 2 and 4.
    const auto out = static_cast<std::size_t>(std::floor(static_cast<double>(frames - 1) / pitch)) + 1;
    std::vector<std::int16_t> result(out * ch);
    for (std::size_t i = 0; i < out; ++i) {
        const double at = static_cast<double>(i) * pitch;
        const auto a = std::min(static_cast<std::size_t>(at), frames - 1);
        const std::size_t b = std::min(a + 1, frames - 1);
        const double t = at - static_cast<double>(a);
        for (std::size_t c = 0; c < ch; ++c) {
            const double v = samples[a * ch + c] * (1.0 - t) + samples[b * ch + c] * t;
            result[i * ch + c] = static_cast<std::int16_t>(std::lround(v));
        }
    }
    return result;
}

float QuantizedPitch(float pitch) {
    // Written this way round so that NaN gives 1 too.
    if (!(pitch > 0.0f)) return 1.0f;
    // 48 steps to the octave: 1.01 is 0.69 steps, rounds to 1 and becomes about 1.0145.
    const float quarters = std::round(std::log2(pitch) * 48.0f);
    return quarters == 0.0f ? 1.0f : std::exp2(quarters / 48.0f);
}

}  // namespace engine
