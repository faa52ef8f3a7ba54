#pragma once
#include <cstdint>
#include <random>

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

}  // namespace engine
