// The C library's float functions are the game's own (engine/core/float_math.cpp): the same bits in every
// build (this suite also runs in the page's build), correctly rounded, with the C library's answers at zeros,
// infinities and NaN.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <string>

namespace {

// Through a volatile, so that the compiler cannot work a call out itself.
float Call(const std::string& fn, float x, float y) {
    // The results are compared bit for bit, so the arguments have to reach the library at run
    // time.
    volatile float vx = x, vy = y;
    // Built on the first call and kept for the rest of the run. The entries share one two-float
    // signature, so functions of one argument ignore the second.
    static const std::map<std::string, std::function<float(float, float)>> fns = {
        {"sinf", [](float a, float) { return sinf(a); }},
        {"cosf", [](float a, float) { return cosf(a); }},
        {"tanf", [](float a, float) { return tanf(a); }},
        {"asinf", [](float a, float) { return asinf(a); }},
        {"acosf", [](float a, float) { return acosf(a); }},
        {"atanf", [](float a, float) { return atanf(a); }},
        {"atan2f", [](float a, float b) { return atan2f(a, b); }},
        {"expf", [](float a, float) { return expf(a); }},
        {"exp2f", [](float a, float) { return exp2f(a); }},
        {"logf", [](float a, float) { return logf(a); }},
        {"log2f", [](float a, float) { return log2f(a); }},
        {"log10f", [](float a, float) { return log10f(a); }},
        {"powf", [](float a, float b) { return powf(a, b); }},
        {"cbrtf", [](float a, float) { return cbrtf(a); }},
        {"sincosf.sin",
         [](float a, float) {
             float s, c;
             sincosf(a, &s, &c);
             return s;
         }},
        {"sincosf.cos",
         [](float a, float) {
             float s, c;
             sincosf(a, &s, &c);
             return c;
         }},
    };
    // A name missing from the table makes at() throw std::out_of_range, so a mistyped case fails
    // its test instead of being passed over.
    return fns.at(fn)(vx, vy);
}

// Copies out the bit pattern, because == does not fit here: 0.0f equals -0.0f though their bits
// are 0x00000000 and 0x80000000, and a NaN does not equal itself.
std::uint32_t Bits(float f) {
    std::uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// One call and its answer. Functions of one argument ignore y, and want is compared by its bits
// unless it is NaN.
struct Case {
    const char* fn;
    float x, y, want;
};

}  // namespace

// Hexadecimal literals name a float exactly, so no decimal conversion stands between the expected
// value and its bits: 0x1.8p+1f is 1.5 * 2 = 3, the cube root of 27. A result one step off in the
// last place fails.
TEST(FloatMath, GivesTheCorrectlyRoundedFloat) {
    // Worked out to 200 bits apart from the game and rounded to the nearest float.
    const Case cases[] = {
        {"sinf", 0.5f, 0.0f, 0x1.eaee88p-2f},
        {"sinf", 100.0f, 0.0f, -0x1.03425cp-1f},
        {"sinf", -3.0f, 0.0f, -0x1.210386p-3f},
        {"sinf", 1e6f, 0.0f, -0x1.6664b2p-2f},
        {"cosf", 1.0f, 0.0f, 0x1.14a28p-1f},
        {"cosf", 1e4f, 0.0f, -0x1.e780e8p-1f},
        {"cosf", -2.5f, 0.0f, -0x1.9a2f7ep-1f},
        {"tanf", 1.2f, 0.0f, 0x1.493c46p+1f},
        {"asinf", 0.3f, 0.0f, 0x1.38015ap-2f},
        {"asinf", -0.99f, 0.0f, -0x1.6de3c8p+0f},
        {"acosf", 0.5f, 0.0f, 0x1.0c1524p+0f},
        {"acosf", -0.7f, 0.0f, 0x1.2c5014p+1f},
        {"atanf", 3.0f, 0.0f, 0x1.3fc176p+0f},
        {"atan2f", 1.0f, -2.0f, 0x1.56c6e8p+1f},
        {"atan2f", -3.0f, 0.5f, -0x1.67d886p+0f},
        {"expf", 1.5f, 0.0f, 0x1.1ed3fep+2f},
        {"expf", -20.0f, 0.0f, 0x1.1b4866p-29f},
        {"exp2f", 0.3f, 0.0f, 0x1.3b2c48p+0f},
        {"logf", 10.0f, 0.0f, 0x1.26bb1cp+1f},
        {"logf", 1e-30f, 0.0f, -0x1.144f6ap+6f},
        {"log2f", 3.0f, 0.0f, 0x1.95c01ap+0f},
        {"log10f", 7.0f, 0.0f, 0x1.b0b0bp-1f},
        {"powf", 0.99f, 0.016666668f, 0x1.ffea0cp-1f},
        {"powf", 2.5f, 3.7f, 0x1.dac94p+4f},
        {"powf", -2.0f, 3.0f, -0x1p+3f},
        {"cbrtf", 27.0f, 0.0f, 0x1.8p+1f},
        {"cbrtf", -0.001f, 0.0f, -0x1.99999ap-4f},
        {"sincosf.sin", 2.0f, 0.0f, 0x1.d18f6ep-1f},
        {"sincosf.cos", 2.0f, 0.0f, -0x1.aa2266p-2f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bits(Call(c.fn, c.x, c.y)), Bits(c.want)) << c.fn << "(" << c.x << ", " << c.y << ")";
}

// The cases at the ends of expf follow from what a float can hold. e^89 is about 4.5e38, above the
// largest float (3.4e38), so it gives infinity. e^-103 is about 1.9e-45 and rounds to the smallest
// float, 0x1p-149f (1.4e-45); e^-104 is about 6.8e-46, less than half of that, and rounds to zero.
TEST(FloatMath, AnswersAsTheCLibraryAtZerosInfinitiesAndNaN) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // The floats nearest to pi and pi/2, one apart in the exponent. The sign of a zero matters in
    // atan2f: (0, -0) gives pi, while (-0, 0) stays -0.
    const float pi = 0x1.921fb6p+1f, halfPi = 0x1.921fb6p+0f;
    const Case cases[] = {
        {"sinf", -0.0f, 0, -0.0f},
        {"sinf", inf, 0, nan},
        {"cosf", -inf, 0, nan},
        {"tanf", -0.0f, 0, -0.0f},
        {"cosf", 0.0f, 0, 1.0f},
        {"asinf", 1.5f, 0, nan},
        {"asinf", -1.0f, 0, -halfPi},
        {"acosf", 1.0f, 0, 0.0f},
        {"acosf", -1.0f, 0, pi},
        {"atanf", -inf, 0, -halfPi},
        {"atan2f", 0.0f, -0.0f, pi},
        {"atan2f", -0.0f, 0.0f, -0.0f},
        {"atan2f", -0.0f, -1.0f, -pi},
        {"atan2f", 1.0f, 0.0f, halfPi},
        {"atan2f", inf, -inf, 0x1.2d97c8p+1f},
        {"atan2f", -2.0f, inf, -0.0f},
        {"atan2f", nan, 1.0f, nan},
        {"expf", -inf, 0, 0.0f},
        {"expf", inf, 0, inf},
        {"expf", 89.0f, 0, inf},
        {"expf", -104.0f, 0, 0.0f},
        {"expf", -103.0f, 0, 0x1p-149f},
        {"exp2f", -149.0f, 0, 0x1p-149f},
        {"exp2f", 128.0f, 0, inf},
        {"logf", 0.0f, 0, -inf},
        {"logf", -1.0f, 0, nan},
        {"logf", inf, 0, inf},
        {"logf", 1.0f, 0, 0.0f},
        {"log2f", 0x1p-149f, 0, -149.0f},
        {"log2f", 1024.0f, 0, 10.0f},
        {"powf", nan, 0.0f, 1.0f},
        {"powf", 1.0f, nan, 1.0f},
        {"powf", -1.0f, inf, 1.0f},
        {"powf", -2.0f, 0.5f, nan},
        {"powf", -0.0f, -3.0f, -inf},
        {"powf", -0.0f, -2.0f, inf},
        {"powf", -0.0f, 3.0f, -0.0f},
        {"powf", -inf, 3.0f, -inf},
        {"powf", -inf, -3.0f, -0.0f},
        {"powf", 0.5f, -inf, inf},
        {"powf", 2.0f, -inf, 0.0f},
        {"powf", 2.0f, 10.0f, 1024.0f},
        {"powf", 10.0f, 39.0f, inf},
        {"powf", -3.0f, 2.0f, 9.0f},
        {"cbrtf", -inf, 0, -inf},
        {"cbrtf", -0.0f, 0, -0.0f},
        {"cbrtf", -8.0f, 0, -2.0f},
    };
    for (const Case& c : cases) {
        const float got = Call(c.fn, c.x, c.y);
        // Many bit patterns are NaN and any of them will do here. Other answers go through Bits,
        // so -0.0f fails where 0.0f is wanted.
        if (std::isnan(c.want))
            EXPECT_TRUE(std::isnan(got)) << c.fn << "(" << c.x << ", " << c.y << ") = " << got;
        else
            EXPECT_EQ(Bits(got), Bits(c.want)) << c.fn << "(" << c.x << ", " << c.y << ") = " << got;
    }
}

TEST(FloatMath, StaysWithinHalfAStepOfTheTrueValueOverTheRangeTheGameUses) {
    // The long double functions are not the game's: they are the C library's, with bits to spare.
    struct Sweep {
        const char* fn;
        float lo, hi;
        std::function<long double(long double)> exact;
    };
    // The ranges stay where the answers are finite: tanf stops at 1.5, short of its pole at pi/2
    // (about 1.5708), logf starts above 0, and expf at 80 gives about 5.5e34.
    const Sweep sweeps[] = {
        {"sinf", -50.0f, 50.0f, [](long double x) { return sinl(x); }},
        {"cosf", -50.0f, 50.0f, [](long double x) { return cosl(x); }},
        {"tanf", -1.5f, 1.5f, [](long double x) { return tanl(x); }},
        {"asinf", -1.0f, 1.0f, [](long double x) { return asinl(x); }},
        {"acosf", -1.0f, 1.0f, [](long double x) { return acosl(x); }},
        {"atanf", -20.0f, 20.0f, [](long double x) { return atanl(x); }},
        {"expf", -80.0f, 80.0f, [](long double x) { return expl(x); }},
        {"logf", 1e-6f, 1e6f, [](long double x) { return logl(x); }},
        {"cbrtf", -1e3f, 1e3f, [](long double x) { return cbrtl(x); }},
    };
    // One generator with a fixed seed serves the sweeps in turn, so adding or reordering a sweep
    // moves the sample points of those after it.
    std::mt19937 gen(5);
    for (const Sweep& s : sweeps) {
        std::uniform_real_distribution<float> u(s.lo, s.hi);
        int wrong = 0;
        for (int i = 0; i < 20000; ++i) {
            const float x = u(gen);
            if (Bits(Call(s.fn, x, 0.0f)) != Bits(static_cast<float>(s.exact(x)))) ++wrong;
        }
        EXPECT_EQ(wrong, 0) << s.fn;
    }
    // Bullet's damping: a factor to the power of the step.
    int wrong = 0;
    for (int i = 1; i <= 1000; ++i) {
        // Runs from 1000/1001 (about 0.999) down to 1/1001 (about 0.001), so the base never
        // reaches 0 or 1.
        const float base = 1.0f - static_cast<float>(i) / 1001.0f;
        // powl gets the float quotient widened, not 1/60 worked out in long double: the two
        // differ, and the reference must use the exponent that powf was given.
        if (Bits(Call("powf", base, 1.0f / 60.0f)) !=
            Bits(static_cast<float>(powl(base, static_cast<long double>(1.0f / 60.0f)))))
            ++wrong;
    }
    EXPECT_EQ(wrong, 0);
}
