/*
 * Draws integers, floats and points from the one generator, so each draw shifts what later calls
 * return.
 */
#include "engine/core/random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    std::uniform_int_distribution<int> d(minInclusive, maxExclusive - 1);
    return d(gen_);
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    return min + (max - min) * value();
}

float Random::value() {
    // 24 random bits give every float step of [0, 1], both ends included.
    return static_cast<float>(gen_() >> 40) / static_cast<float>((1u << 24) - 1);
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 p(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // A point such as (1, 1, 0) has squared length 2 and is drawn again, which keeps the
        // results evenly spread.
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

}  // namespace engine
