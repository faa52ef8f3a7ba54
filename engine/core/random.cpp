#include "engine/core/random.h"

namespace engine {

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Not std::uniform_int_distribution: each standard library maps the generator's numbers to a range its
    // own way, and a run must draw the same numbers in every build. The few lowest draws, which would
    // favour some numbers of the range, are thrown back.
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    const std::uint64_t sliver = (0 - span) % span;
    std::uint64_t x = gen_();
    while (x < sliver)
        x = gen_();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(x % span));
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
        // Braces, not parentheses: the draws go to x, y and z in that order in every build (the order in
        // which a call's arguments are worked out differs between compilers).
        const Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (glm::dot(p, p) <= 1.0f) return p;
    }
}

std::uint32_t StableHash(std::string_view text) {
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : text) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

float UnitFloat(std::minstd_rand& gen) {
    // 2^31 (the generator's range, rounded to a float); a draw that rounds up to it stays below 1.
    const float u = static_cast<float>(gen() - std::minstd_rand::min()) / 2147483648.0f;
    return u < 1.0f ? u : 0x1.fffffep-1f;
}

}  // namespace engine
