// The software extended type held to the hardware's long double, bit for bit, on random operands
// and on tables of edges. MORRICK_SOFT_SEED picks other operands and MORRICK_SOFT_ROUNDS runs more
// of them (each round is a few hundred thousand operations).
#include "ExtendedSoft.h"

#include "X87Bits.h"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>

namespace {

using morrick::SoftExtended;
using morrick::test::Bits;
using morrick::test::Hard;
using morrick::test::Of;
using morrick::test::Rounds;
using morrick::test::Seed;

SoftExtended Soft(long double x) {
    const Bits b = Of(x);
    return SoftExtended::FromBits(b.mantissa, b.signExponent);
}
std::string Show(long double x) {
    const Bits b = Of(x);
    char text[96];
    std::snprintf(text, sizeof text, "%04x:%016" PRIx64 " (%.21Lg)", b.signExponent, b.mantissa, x);
    return text;
}

// Operands that reach every path: ordinary magnitudes, both ends of the range, denormals,
// mantissas with few bits set (whose products and sums fall on ties), zeros, infinities, NaNs.
class Operands {
public:
    explicit Operands(std::uint64_t seed) : rng_(seed) {}
    std::uint64_t Next() { return rng_(); }

    long double Any() {
        const unsigned kind = rng_() % 32;
        const bool negative = (rng_() & 1) != 0;
        const std::uint16_t sign = negative ? 0x8000 : 0;
        std::uint64_t mantissa = Mantissa();
        int field;
        if (kind == 0)
            return negative ? -0.0L : 0.0L;
        if (kind == 1)
            return Hard(mantissa >> (1 + rng_() % 63), sign); // a denormal
        if (kind == 2)
            field = 0x7FFE - static_cast<int>(rng_() % 80);
        else if (kind == 3)
            field = 1 + static_cast<int>(rng_() % 80);
        else if (kind == 4)
            return Special(sign);
        else if (kind < 8)
            field = 1 + static_cast<int>(rng_() % 0x7FFE);
        else
            field = 0x3FFF - 40 + static_cast<int>(rng_() % 80);
        return Hard(mantissa, static_cast<std::uint16_t>(sign | field));
    }

    // An operand near another: an exponent a few steps from it, for cancellations and ties.
    long double Near(long double other) {
        const Bits b = Of(other);
        const int field = b.signExponent & 0x7FFF;
        if (field == 0 || field == 0x7FFF || rng_() % 4 == 0)
            return Any();
        const int apart = static_cast<int>(rng_() % 70) - 2;
        const int moved = std::clamp(field - apart, 1, 0x7FFE);
        const std::uint16_t sign = (rng_() & 1) != 0 ? 0x8000 : 0;
        std::uint64_t mantissa = rng_() % 3 == 0 ? b.mantissa ^ (rng_() & 0xFF) : Mantissa();
        return Hard(mantissa | (std::uint64_t{1} << 63), static_cast<std::uint16_t>(sign | moved));
    }

private:
    std::uint64_t Mantissa() {
        const std::uint64_t top = std::uint64_t{1} << 63;
        switch (rng_() % 6) {
        case 0: // a few bits only
            return top | (std::uint64_t{1} << (rng_() % 63)) | (std::uint64_t{1} << (rng_() % 63));
        case 1:
            return ~std::uint64_t{0} << (rng_() % 64);
        case 2:
            return top | (rng_() >> (rng_() % 64));
        default:
            return top | rng_();
        }
    }
    long double Special(std::uint16_t sign) {
        const std::uint64_t top = std::uint64_t{1} << 63;
        const std::uint64_t payload = rng_() >> 2;
        const auto exponent = static_cast<std::uint16_t>(sign | 0x7FFF);
        switch (rng_() % 3) {
        case 0:
            return Hard(top, exponent); // infinity
        case 1:
            return Hard(top | (std::uint64_t{1} << 62) | payload, exponent); // quiet NaN
        default:
            return Hard(top | payload | 1, exponent); // signalling NaN
        }
    }
    std::mt19937_64 rng_;
};

// Runs `count` random operations, compares each result and reports the first few mismatches.
void Hold(const char* name, int count,
          const std::function<bool(Operands&, std::string& what)>& operation) {
    for (int round = 0; round < Rounds(); ++round) {
        Operands operands(Seed() + static_cast<std::uint64_t>(round) * 7919 +
                          std::hash<std::string>{}(name));
        int failures = 0;
        for (int i = 0; i < count && failures < 5; ++i) {
            std::string what;
            if (!operation(operands, what)) {
                ADD_FAILURE() << name << ": " << what;
                ++failures;
            }
        }
    }
}

template <class Hardware, class Software>
bool Binary(Operands& o, std::string& what, Hardware hardware, Software software) {
    const long double a = o.Any();
    const long double b = o.Next() % 2 == 0 ? o.Near(a) : o.Any();
    const long double expected = hardware(a, b);
    const SoftExtended got = software(Soft(a), Soft(b));
    if (Of(expected) == Of(got))
        return true;
    what = Show(a) + " , " + Show(b) + " -> " + Show(expected) + " soft " +
           Show(Hard(got.Mantissa(), got.SignExponent()));
    return false;
}

TEST(SoftExtended, AddsAsTheHardware) {
    Hold("add", 300000, [](Operands& o, std::string& what) {
        return Binary(
            o, what, [](long double a, long double b) { return a + b; },
            [](SoftExtended a, SoftExtended b) { return a + b; });
    });
}

TEST(SoftExtended, SubtractsAsTheHardware) {
    Hold("subtract", 300000, [](Operands& o, std::string& what) {
        return Binary(
            o, what, [](long double a, long double b) { return a - b; },
            [](SoftExtended a, SoftExtended b) { return a - b; });
    });
}

TEST(SoftExtended, MultipliesAsTheHardware) {
    Hold("multiply", 300000, [](Operands& o, std::string& what) {
        return Binary(
            o, what, [](long double a, long double b) { return a * b; },
            [](SoftExtended a, SoftExtended b) { return a * b; });
    });
}

TEST(SoftExtended, DividesAsTheHardware) {
    Hold("divide", 300000, [](Operands& o, std::string& what) {
        return Binary(
            o, what, [](long double a, long double b) { return a / b; },
            [](SoftExtended a, SoftExtended b) { return a / b; });
    });
}

TEST(SoftExtended, TakesSquareRootsAsTheHardware) {
    Hold("sqrt", 200000, [](Operands& o, std::string& what) {
        return Binary(
            o, what, [](long double a, long double) { return std::sqrt(a); },
            [](SoftExtended a, SoftExtended) { return std::sqrt(a); });
    });
}

TEST(SoftExtended, HypotAsTheCLibrary) {
    Hold("hypot", 200000, [](Operands& o, std::string& what) {
        return Binary(
            o, what, [](long double a, long double b) { return hypotl(a, b); },
            [](SoftExtended a, SoftExtended b) { return std::hypot(a, b); });
    });
}

TEST(SoftExtended, RoundsToWholeNumbersAsTheCLibrary) {
    Hold("round", 100000, [](Operands& o, std::string& what) {
        return Binary(
            o, what,
            [](long double a, long double b) { return b < 0 ? std::round(a) : std::trunc(a); },
            [](SoftExtended a, SoftExtended b) { return b < 0 ? std::round(a) : std::trunc(a); });
    });
}

TEST(SoftExtended, ComparesAsTheHardware) {
    Hold("compare", 200000, [](Operands& o, std::string& what) {
        const long double a = o.Any();
        const long double b = o.Next() % 4 == 0 ? a : o.Next() % 2 == 0 ? o.Near(a) : o.Any();
        const SoftExtended x = Soft(a);
        const SoftExtended y = Soft(b);
        const int expected = (a == b) | (a < b) << 1 | (a <= b) << 2 | (a > b) << 3 |
                             (a >= b) << 4 | (a != b) << 5 | std::isnan(a) << 6 |
                             std::isinf(a) << 7 | std::isfinite(a) << 8 | std::signbit(a) << 9;
        const int got = (x == y) | (x < y) << 1 | (x <= y) << 2 | (x > y) << 3 | (x >= y) << 4 |
                        (x != y) << 5 | std::isnan(x) << 6 | std::isinf(x) << 7 |
                        std::isfinite(x) << 8 | std::signbit(x) << 9;
        if (expected == got)
            return true;
        what = Show(a) + " , " + Show(b) + " -> " + std::to_string(expected) + " soft " +
               std::to_string(got);
        return false;
    });
}

TEST(SoftExtended, NarrowsToDoubleAndFloatAsTheHardware) {
    Hold("narrow", 200000, [](Operands& o, std::string& what) {
        long double a = o.Any();
        // Near the 64-bit real's range and its denormals (ilogb has no answer for 0, inf, NaN).
        if (o.Next() % 2 == 0 && std::isfinite(a) && a != 0)
            a = std::ldexp(a, -std::ilogb(a) + static_cast<int>(o.Next() % 2200) - 1100);
        const auto d = static_cast<double>(a);
        const auto f = static_cast<float>(a);
        const auto sd = static_cast<double>(Soft(a));
        const auto sf = static_cast<float>(Soft(a));
        if (std::memcmp(&d, &sd, sizeof d) == 0 && std::memcmp(&f, &sf, sizeof f) == 0)
            return true;
        what = Show(a) + " -> " + std::to_string(d) + " soft " + std::to_string(sd);
        return false;
    });
}

TEST(SoftExtended, WidensDoublesAndWholeNumbersExactly) {
    Hold("widen", 200000, [](Operands& o, std::string& what) {
        const std::uint64_t bits = o.Next();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        const std::int64_t i = static_cast<std::int64_t>(o.Next()) >> (o.Next() % 64);
        const std::uint64_t u = o.Next() >> (o.Next() % 64);
        const auto n = static_cast<std::int32_t>(o.Next());
        what = "bits " + std::to_string(bits) + ", " + std::to_string(i) + ", " + std::to_string(u);
        return Of(static_cast<long double>(d)) == Of(SoftExtended(d)) &&
               Of(static_cast<long double>(i)) == Of(SoftExtended(i)) &&
               Of(static_cast<long double>(u)) == Of(SoftExtended(u)) &&
               Of(static_cast<long double>(n)) == Of(SoftExtended(n)) &&
               Of(static_cast<long double>(static_cast<float>(d))) ==
                   Of(SoftExtended(static_cast<float>(d)));
    });
}

// Where long double is binary128 (WebAssembly), values cross through it: held here to the
// compiler's own conversions between the x87 type and __float128, on random patterns of both,
// subnormal and NaN ones among them.
TEST(SoftExtended, CrossesBinary128AsTheCompiler) {
    Hold("binary128", 200000, [](Operands& o, std::string& what) {
        const long double x = o.Any();
        const __float128 wide = static_cast<__float128>(x);
        std::uint64_t half[2];
        std::memcpy(half, &wide, sizeof half);
        const std::array<std::uint64_t, 2> quad = Soft(x).ToQuad();
        what = Show(x);
        // A pseudo-denormal, which no operation makes, the FPU reads with exponent 1, and the
        // compiler's conversion with exponent 0: the two disagree, and the soft type is the FPU.
        const bool pseudoDenormal =
            (Of(x).signExponent & 0x7FFF) == 0 && (Of(x).mantissa >> 63) != 0;
        if (!std::isnan(x) && !pseudoDenormal && (quad[0] != half[1] || quad[1] != half[0]))
            return false;
        // A binary128 pattern of any exponent, its fraction's low bits on a tie now and then.
        std::uint64_t high = o.Next(), low = o.Next();
        if (o.Next() % 4 == 0)
            low = (low & ~((std::uint64_t{1} << 49) - 1)) | (std::uint64_t{1} << 48);
        if (o.Next() % 8 == 0)
            high &= 0x8000FFFFFFFFFFFF; // subnormal
        const std::uint64_t pattern[2] = {low, high};
        __float128 q;
        std::memcpy(&q, pattern, sizeof q);
        const long double narrowed = static_cast<long double>(q);
        const SoftExtended got = SoftExtended::FromQuad(high, low);
        what = Show(narrowed) + " soft " + Show(Hard(got.Mantissa(), got.SignExponent()));
        return std::isnan(narrowed) ? got.IsNaN() : Of(narrowed) == Of(got);
    });
}

TEST(SoftExtended, TruncatesToWholeNumbersAsTheHardware) {
    Hold("to integer", 100000, [](Operands& o, std::string& what) {
        const long double a =
            std::ldexp(static_cast<long double>(o.Next()), -static_cast<int>(o.Next() % 100)) *
            (o.Next() % 2 == 0 ? 1 : -1);
        what = std::to_string(static_cast<double>(a));
        return static_cast<std::int64_t>(a / 2) == static_cast<std::int64_t>(Soft(a / 2)) &&
               static_cast<std::int32_t>(a / 0x1p33L) ==
                   static_cast<std::int32_t>(Soft(a / 0x1p33L));
    });
}

// ---- edges, each against the hardware

struct Edge {
    long double a, b;
};

const long double kMin = LDBL_MIN;
const long double kMax = LDBL_MAX;
const long double kTrue = LDBL_TRUE_MIN;
const long double kInf = HUGE_VALL;
const long double kNaN = NAN;

std::vector<Edge> Edges() {
    const long double ulp1 = 0x1p-63L;
    return {
        {1, ulp1 / 2},                 // a tie, to even (down)
        {1 + ulp1, ulp1 / 2},          // a tie, to even (up)
        {1, ulp1 / 2 + 0x1p-120L},     // just above a tie
        {-1, -ulp1 / 2},               // a negative tie
        {1, -ulp1 / 4},                // borrow across the point
        {kMax, kMax},                  // overflow
        {kMax, -kMax},                 // exact cancellation: +0
        {-0.0L, -0.0L},                // -0 + -0 = -0
        {-0.0L, 0.0L},                 // -0 + +0 = +0
        {kMin, -kTrue},                // normal to denormal
        {kMin - kTrue, kTrue},         // denormal to normal
        {kTrue, kTrue},                // denormals
        {kTrue, 0.5L},                 // a product below the smallest denormal: a tie to 0
        {kTrue * 3, 0.5L},             // 1.5 denormal units: a tie to 2
        {kMin, 0x1p-64L},              // the smallest normal times 2^-64
        {kMin * (1 + ulp1), 1 - ulp1}, // denormal rounding up to the smallest normal
        {0x1p16383L, 2},               // overflow to infinity
        {kMax, 1 + ulp1},              // overflow by rounding
        {kInf, kInf},                  // infinities
        {kInf, -kInf},                 // an invalid sum
        {kInf, 0},                     // an invalid product
        {0, 0},                        // an invalid quotient
        {kNaN, 1},                     // a NaN passes through
        {-kNaN, kNaN},                 // two NaNs
        {kMax, kTrue},                 // quotient overflow
        {kTrue, kMax},                 // quotient underflow
        {3, 7},                        // an ordinary pair
        {0x1.8p16383L, 0x1.8p16383L},  // hypot above the scaled range
        {0x1p-16000L, 0x1p-16001L},    // hypot below it
        {0x1p8192L, 0x1p8128L},        // hypot near the large threshold
        {0x1p-8192L, 0x1p-8256L},      // and near the tiny one
        {0x1p-8191L, 0x1p-8191L},
        {kTrue, kTrue},
        {1e-4940L, 3e-4945L},
    };
}

TEST(SoftExtended, EdgesAsTheHardware) {
    using Op = long double (*)(long double, long double);
    using SoftOp = SoftExtended (*)(SoftExtended, SoftExtended);
    const struct {
        const char* name;
        Op hard;
        SoftOp soft;
    } operations[] = {
        {"+", [](long double a, long double b) { return a + b; },
         [](SoftExtended a, SoftExtended b) { return a + b; }},
        {"-", [](long double a, long double b) { return a - b; },
         [](SoftExtended a, SoftExtended b) { return a - b; }},
        {"*", [](long double a, long double b) { return a * b; },
         [](SoftExtended a, SoftExtended b) { return a * b; }},
        {"/", [](long double a, long double b) { return a / b; },
         [](SoftExtended a, SoftExtended b) { return a / b; }},
        {"hypot", [](long double a, long double b) { return hypotl(a, b); },
         [](SoftExtended a, SoftExtended b) { return std::hypot(a, b); }},
        {"sqrt", [](long double a, long double) { return std::sqrt(a); },
         [](SoftExtended a, SoftExtended) { return std::sqrt(a); }},
    };
    for (const Edge& e : Edges())
        for (const auto& op : operations)
            for (const auto& [a, b] : {std::pair{e.a, e.b}, std::pair{e.b, e.a}})
                EXPECT_EQ(Of(op.hard(a, b)), Of(op.soft(Soft(a), Soft(b))))
                    << Show(a) << " " << op.name << " " << Show(b);
}

TEST(SoftExtended, NarrowingEdgesAsTheHardware) {
    for (const long double x :
         {static_cast<long double>(DBL_MAX), DBL_MAX * (1 + 0x1p-54L), DBL_MAX * (1 + 0x1p-53L),
          static_cast<long double>(DBL_TRUE_MIN), DBL_TRUE_MIN / 2.0L, DBL_TRUE_MIN * 0.5000001L,
          DBL_TRUE_MIN * 1.5L, DBL_MIN * (1 - 0x1p-54L), 1 + 0x1p-53L, 1 + 0x1p-53L + 0x1p-63L,
          kMax, kTrue, -0.0L, kInf, -kNaN, static_cast<long double>(FLT_MAX) * (1 + 0x1p-24L),
          FLT_TRUE_MIN / 2.0L * (1 + 0x1p-60L)}) {
        const auto d = static_cast<double>(x);
        const auto sd = static_cast<double>(Soft(x));
        const auto f = static_cast<float>(x);
        const auto sf = static_cast<float>(Soft(x));
        EXPECT_EQ(std::memcmp(&d, &sd, sizeof d), 0) << Show(x);
        EXPECT_EQ(std::memcmp(&f, &sf, sizeof f), 0) << Show(x);
    }
}

TEST(SoftExtended, OperandsTheHardwareRefuses) {
    // An unnormal, a pseudo-infinity and a pseudo-NaN are invalid operands: the default NaN.
    for (const long double odd :
         {Hard(0x4000000000000000, 0x3FFF), Hard(0, 0x7FFF), Hard(0x4000000000000000, 0x7FFF)}) {
        EXPECT_EQ(Of(odd + 1), Of(Soft(odd) + 1)) << Show(odd);
        EXPECT_EQ(Of(odd * 2), Of(Soft(odd) * 2)) << Show(odd);
        EXPECT_TRUE(std::isnan(Soft(odd)));
        EXPECT_EQ(std::isnan(odd), std::isnan(Soft(odd)));
    }
    // A pseudo-denormal is read at the smallest normal exponent.
    const long double pseudo = Hard(0xC000000000000000, 0);
    EXPECT_EQ(Of(pseudo + 0), Of(Soft(pseudo) + 0));
    EXPECT_EQ(Of(pseudo * 3), Of(Soft(pseudo) * 3));
    EXPECT_EQ(pseudo > kMin, Soft(pseudo) > Soft(kMin));
}

TEST(SoftExtended, LimitsAreTheHardwares) {
    using L = std::numeric_limits<long double>;
    using S = std::numeric_limits<SoftExtended>;
    EXPECT_EQ(Of(L::max()), Of(S::max()));
    EXPECT_EQ(Of(L::min()), Of(S::min()));
    EXPECT_EQ(Of(L::lowest()), Of(S::lowest()));
    EXPECT_EQ(Of(L::epsilon()), Of(S::epsilon()));
    EXPECT_EQ(Of(L::denorm_min()), Of(S::denorm_min()));
    EXPECT_EQ(Of(L::infinity()), Of(S::infinity()));
    EXPECT_EQ(Of(L::quiet_NaN()), Of(S::quiet_NaN()));
    EXPECT_EQ(L::digits, S::digits);
    EXPECT_EQ(L::max_exponent, S::max_exponent);
    EXPECT_EQ(L::min_exponent, S::min_exponent);
}

} // namespace
