// A seed draws the same numbers in every build: the page's standard library maps a generator's output to a
// range differently from the desktop's, so the integer draws are the game's own.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/core/random.h"

using engine::Random;

TEST(Random, IntegerDrawsOfASeedAreTheSameInEveryBuild) {
    // Worked out apart from the game, from the generator's definition.
    Random r(7);
    std::vector<int> digits, signedDraws;
    for (int i = 0; i < 8; ++i)
        digits.push_back(r.Range(0, 10));
    for (int i = 0; i < 8; ++i)
        signedDraws.push_back(r.Range(-10, 10));
    EXPECT_EQ(digits, (std::vector<int>{5, 0, 8, 6, 1, 8, 9, 8}));
    EXPECT_EQ(signedDraws, (std::vector<int>{-9, -10, -4, -5, -7, 4, 2, -5}));
    EXPECT_EQ(r.Range(INT_MIN, INT_MAX), 2005072914);
}

TEST(Random, IntegerDrawsStayInTheirRange) {
    Random r(3);
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(5, 2), 5);
    bool low = false, high = false;
    for (int i = 0; i < 1000; ++i) {
        const int v = r.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        low = low || v == -3;
        high = high || v == 3;
    }
    EXPECT_TRUE(low && high);
    for (int i = 0; i < 100; ++i)
        ASSERT_LT(r.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(Random, APointInTheBallTakesItsDrawsInTheOrderXYZ) {
    // Which argument a compiler works out first is its own choice: the draws must not depend on it.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        Random ball(seed), plain(seed);
        const engine::Vector3 p = ball.insideUnitSphere();
        engine::Vector3 q;
        do {
            q.x = plain.Range(-1.0f, 1.0f);
            q.y = plain.Range(-1.0f, 1.0f);
            q.z = plain.Range(-1.0f, 1.0f);
        } while (glm::dot(q, q) > 1.0f);
        EXPECT_EQ(p, q) << "seed " << seed;
    }
}

TEST(Random, TheEffectsSeedsAndFloatsAreTheSameInEveryBuild) {
    // FNV-1a, worked out apart from the game.
    EXPECT_EQ(engine::StableHash(""), 2166136261u);
    EXPECT_EQ(engine::StableHash("a"), 0xe40c292cu);
    EXPECT_EQ(engine::StableHash("Confetti"), 474713293u);

    std::minstd_rand gen(7);
    for (int i = 0; i < 3; ++i) {
        std::minstd_rand copy = gen;
        const float want = static_cast<float>(copy() - 1) / 2147483648.0f;
        EXPECT_EQ(engine::UnitFloat(gen), want);
    }
    // The generator's largest draw rounds up to 2^31 as a float: the value stays below 1.
    std::minstd_rand top(247665088);
    const float u = engine::UnitFloat(top);
    EXPECT_LT(u, 1.0f);
    EXPECT_GT(u, 0.99999f);
}
