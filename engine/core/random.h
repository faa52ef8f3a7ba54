#pragma once
#include <cstdint>
#include <random>
#include <string_view>

#include "engine/core/math.h"

namespace engine {

// The one seedable generator of a run.
class Random {
  public:
    explicit Random(std::uint64_t seed = 1) : gen_(seed) {}
    void Seed(std::uint64_t seed) { gen_.seed(seed); }
    // Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    float Range(float min, float max);
    // Float in [0, 1].
    float value();
    Vector3 insideUnitSphere();

  private:
    std::mt19937_64 gen_;
};

// An FNV-1a hash of a text, for seeds: the same in every build (std::hash is not: each standard library
// has its own).
std::uint32_t StableHash(std::string_view text);

// A float in [0, 1) from a std::minstd_rand (the effects' own generators), the same in every build: what
// std::uniform_real_distribution makes of a draw is the standard library's own.
float UnitFloat(std::minstd_rand& gen);

}  // namespace engine
