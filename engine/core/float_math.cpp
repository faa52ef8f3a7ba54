// The float functions of the C math library that the game and Bullet call (sinf, cosf, powf, ...), defined
// here so that a run computes the same bits in every build. The C libraries do not agree on the last bit
// (the page's is not the desktop's, and the desktop's picks a routine by processor), and one bit in a
// body's rotation is enough for two builds to play a level differently. Defined in the program, these take
// the place of the C library's, in the desktop's shared Bullet as well.
//
// Each works in double with + - * / and sqrt alone, which every build rounds alike, and rounds to float
// once at the end: the results are the correctly rounded floats but for the rarest arguments.
//
// <cmath> is not included: its declarations of these names differ between the C libraries.
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kPi = 3.141592653589793;         // π rounded
constexpr double kPiLo = 1.2246467991473532e-16;  // π − kPi
constexpr double kPiOver2 = 1.5707963267948966;
constexpr double kPiOver6 = 0.5235987755982989;
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kTanPiOver12 = 0.2679491924311227;  // 2 − √3
constexpr double kLn2 = 0.6931471805599453;
constexpr double kLn10 = 2.302585092994046;
// π/2 in three parts, the first two of 29 bits, so that k times either is exact for k below 2^24.
constexpr double kPiOver2Hi = 1.570796325802803;
constexpr double kPiOver2Mid = 9.920935808982456e-10;
constexpr double kPiOver2Lo = -1.2177051777973966e-18;
// ln 2 in two parts, the first of 32 bits, so that k times it is exact for k below 2^21.
constexpr double kLn2Hi = 0.6931471806019545;
constexpr double kLn2Lo = -4.2009150726810846e-11;

// (std::bit_cast is missing from the page's standard library.)
std::uint64_t Bits(double x) {
    return __builtin_bit_cast(std::uint64_t, x);
}
double FromBits(std::uint64_t b) {
    return __builtin_bit_cast(double, b);
}
bool IsNaN(double x) {
    return x != x;
}
double Abs(double x) {
    return x < 0 ? -x : (x == 0 ? 0.0 : x);
}
double Sqrt(double x) {
    return __builtin_sqrt(x);  // IEEE: correctly rounded everywhere
}
// x rounded to the nearest integer.
double Nearest(double x) {
    const double big = 4503599627370496.0;  // 2^52
    const double a = Abs(x);
    if (a >= big) return x;
    const double r = (a + big) - big;  // halves go to even
    return x < 0 ? -r : r;
}
// 2^k for k in [-1022, 1023].
double Pow2(int k) {
    return FromBits(static_cast<std::uint64_t>(k + 1023) << 52);
}

// 1/n!, exact to the double.
constexpr auto kInvFact = [] {
    std::array<double, 17> t{};
    double f = 1.0;
    for (int n = 0; n < 17; ++n) {
        if (n > 1) f *= n;
        t[static_cast<std::size_t>(n)] = 1.0 / f;
    }
    return t;
}();
constexpr double InvFact(int n) {
    return kInvFact[static_cast<std::size_t>(n)];
}

// sin r and cos r for |r| ≤ π/4 (+ a little): the Taylor series to the last term above a double's precision.
double SinKernel(double r) {
    const double z = r * r;
    double p = 0.0;
    for (int n = 15; n >= 3; n -= 2)
        p = (n % 4 == 3 ? -InvFact(n) : InvFact(n)) + p * z;
    return r + r * z * p;
}
double CosKernel(double r) {
    const double z = r * r;
    double p = 0.0;
    for (int n = 16; n >= 2; n -= 2)
        p = (n % 4 == 2 ? -InvFact(n) : InvFact(n)) + p * z;
    return 1.0 + z * p;
}

// x = k·π/2 + r with |r| ≤ about π/4; returns r and the quarter turn k mod 4.
double Reduce(double x, int& quadrant) {
    const double k = Nearest(x * (2.0 / kPi));
    const double r = ((x - k * kPiOver2Hi) - k * kPiOver2Mid) - k * kPiOver2Lo;
    // k mod 4 without converting a large k to an int.
    const double q = k - 4.0 * Nearest(k * 0.25 - 0.375);
    quadrant = static_cast<int>(q) & 3;
    return r;
}

void SinCos(double x, double& s, double& c) {
    if (IsNaN(x) || Abs(x) == kInf) {
        s = c = kNaN;
        return;
    }
    if (x == 0) {
        s = x;
        c = 1.0;
        return;
    }
    // Beyond 2^24 a float is a whole number far past any angle the game turns; it is brought under 2π
    // first (fmod is exact in every C library), so that the result stays a sine.
    if (Abs(x) > 16777216.0) x = __builtin_fmod(x, 2.0 * kPi);
    int q = 0;
    const double r = Reduce(x, q);
    const double sr = SinKernel(r), cr = CosKernel(r);
    switch (q) {
        case 0:
            s = sr, c = cr;
            break;
        case 1:
            s = cr, c = -sr;
            break;
        case 2:
            s = -sr, c = -cr;
            break;
        default:
            s = -cr, c = sr;
            break;
    }
}

// atan t for 0 ≤ t ≤ 1: past tan(π/12) the argument is turned back by π/6, then the series runs to the
// term below a double's precision.
double AtanKernel(double t) {
    double base = 0.0;
    if (t > kTanPiOver12) {
        t = (t * kSqrt3 - 1.0) / (t + kSqrt3);
        base = kPiOver6;
    }
    const double z = t * t;
    double p = 0.0;
    for (int n = 29; n >= 3; n -= 2)
        p = (n % 4 == 1 ? 1.0 : -1.0) / n + p * z;
    return base + (t + t * z * p);
}

// atan2 for doubles, with the C library's answers for zeros, infinities and NaN.
double Atan2(double y, double x) {
    if (IsNaN(x) || IsNaN(y)) return kNaN;
    const bool negY = Bits(y) >> 63;
    const bool negX = Bits(x) >> 63;
    const double ay = Abs(y), ax = Abs(x);
    double a;
    if (ay == 0) {
        a = negX ? kPi : 0.0;
    } else if (ax == 0) {
        a = kPiOver2;
    } else if (ax == kInf) {
        if (ay == kInf)
            a = negX ? 3.0 * kPi / 4.0 : kPi / 4.0;
        else
            a = negX ? kPi : 0.0;
    } else if (ay == kInf) {
        a = kPiOver2;
    } else {
        a = ay <= ax ? AtanKernel(ay / ax) : kPiOver2 - AtanKernel(ax / ay);
        if (negX) a = (kPi - a) + kPiLo;
    }
    return negY ? -a : a;
}

// e^x for doubles; 0 below and ∞ above the range a float result can take.
double Exp(double x) {
    if (IsNaN(x)) return x;
    if (x > 100.0) return kInf;
    if (x < -110.0) return 0.0;
    const double k = Nearest(x * (1.0 / kLn2));
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    double p = InvFact(14);
    for (int n = 13; n >= 1; --n)
        p = p * r + InvFact(n);
    return (p * r + 1.0) * Pow2(static_cast<int>(k));
}

// ln x for positive finite doubles: x = m·2^e with m in [√½, √2), and ln m from the series of
// atanh((m − 1)/(m + 1)).
double LogPositive(double x) {
    std::uint64_t bits = Bits(x);
    int e = static_cast<int>(bits >> 52) - 1023;
    if (e == -1023) {  // subnormal: lift it first
        x *= 4503599627370496.0;
        bits = Bits(x);
        e = static_cast<int>(bits >> 52) - 1023 - 52;
    }
    double m = FromBits((bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1023} << 52));
    if (m > 1.4142135623730951) {
        m *= 0.5;
        ++e;
    }
    const double s = (m - 1.0) / (m + 1.0);
    const double z = s * s;
    double p = 0.0;
    for (int n = 23; n >= 3; n -= 2)
        p = 1.0 / n + p * z;
    const double lnM = 2.0 * (s + s * z * p);
    return e * kLn2Hi + (e * kLn2Lo + lnM);
}

double Log(double x) {
    if (IsNaN(x) || x < 0) return kNaN;
    if (x == 0) return -kInf;
    if (x == kInf) return x;
    return LogPositive(x);
}

bool IsInteger(double y) {
    return Nearest(y) == y;
}
bool IsOddInteger(double y) {
    // Every float of 2^24 or more is even.
    return Abs(y) < 16777216.0 && IsInteger(y) && IsInteger(y * 0.5) == false;
}

// pow with the C library's answers for its special cases.
double Pow(double x, double y) {
    if (y == 0 || x == 1.0) return 1.0;
    if (IsNaN(x) || IsNaN(y)) return kNaN;
    const double ax = Abs(x), ay = Abs(y);
    if (ay == kInf) {
        if (ax == 1.0) return 1.0;
        return (ax > 1.0) == (y > 0) ? kInf : 0.0;
    }
    const bool negX = Bits(x) >> 63;
    const bool odd = IsOddInteger(y);
    if (ax == 0 || ax == kInf) {
        const bool big = (ax == 0) == (y < 0);
        const double r = big ? kInf : 0.0;
        return negX && odd ? -r : r;
    }
    if (negX && !IsInteger(y)) return kNaN;
    const double r = Exp(y * LogPositive(ax));
    return negX && odd ? -r : r;
}

float F(double x) {
    return static_cast<float>(x);
}

}  // namespace

extern "C" {

float sinf(float x) {
    double s, c;
    SinCos(x, s, c);
    return F(s);
}

float cosf(float x) {
    double s, c;
    SinCos(x, s, c);
    return F(c);
}

void sincosf(float x, float* s, float* c) {
    double ds, dc;
    SinCos(x, ds, dc);
    *s = F(ds);
    *c = F(dc);
}

float tanf(float x) {
    double s, c;
    SinCos(x, s, c);
    return x == 0 ? x : F(s / c);
}

float atan2f(float y, float x) {
    return F(Atan2(y, x));
}

float atanf(float x) {
    return x == 0 ? x : F(Atan2(x, 1.0));
}

float asinf(float x) {
    const double d = x;
    if (IsNaN(d) || Abs(d) > 1.0) return F(kNaN);
    if (d == 0) return x;
    return F(Atan2(d, Sqrt((1.0 - d) * (1.0 + d))));
}

float acosf(float x) {
    const double d = x;
    if (IsNaN(d) || Abs(d) > 1.0) return F(kNaN);
    return F(Atan2(Sqrt((1.0 - d) * (1.0 + d)), d));
}

float expf(float x) {
    return F(Exp(x));
}

float exp2f(float x) {
    if (IsNaN(x)) return x;
    // Exact: the integer part goes to the exponent, only the fraction through e^x.
    const double d = x;
    if (d > 200.0) return F(kInf);
    if (d < -200.0) return 0.0f;
    const double k = Nearest(d);
    return F(Exp((d - k) * kLn2) * Pow2(static_cast<int>(k)));
}

float logf(float x) {
    return F(Log(x));
}

float log2f(float x) {
    const double l = Log(x);
    return F(l / kLn2);
}

float log10f(float x) {
    return F(Log(x) / kLn10);
}

float powf(float x, float y) {
    return F(Pow(x, y));
}

float cbrtf(float x) {
    const double d = x;
    if (IsNaN(d) || d == 0 || Abs(d) == kInf) return x;
    const double a = Abs(d);
    double r = Exp(LogPositive(a) / 3.0);
    r -= (r * r * r - a) / (3.0 * r * r);  // one Newton step: the series above is only near
    return F(d < 0 ? -r : r);
}

}  // extern "C"
