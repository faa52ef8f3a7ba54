#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// The last stage of the mix. Every play goes in at kHeadroom of its own volume, so that a few loud plays
// at once still add up below full scale, and a peak limiter holds whatever rises above kCeiling: it pulls
// the gain down at once on a peak and lets it back up over kReleaseSeconds, both channels alike.
class MasterBus {
  public:
    // -3 dB.
    static constexpr float kHeadroom = 0.7f;
    // -1 dBFS.
    static constexpr float kCeiling = 0.891f;
    static constexpr float kReleaseSeconds = 0.12f;

    explicit MasterBus(int rate) : rate_(rate) {}
    // Limits interleaved 16-bit frames in place.
    void Process(std::int16_t* samples, int frames, int channels);
    float gain() const { return gain_; }

  private:
    int rate_;
    float gain_ = 1.0f;
};

// `frames` interleaved frames of `channels` played `pitch` times faster (linear interpolation): a pitch of
// 2 is an octave up and half as long.
std::vector<std::int16_t> Repitch(const std::int16_t* samples, std::size_t frames, int channels, float pitch);

// `pitch` to the nearest quarter of a semitone (1 when it is not above 0), so that a device holds each clip
// at a few pitches at most.
float QuantizedPitch(float pitch);

}  // namespace engine
