// The fast number text and result lines against FormatGeneral, CutTo and the plain line
// builder, on values chosen where the 15-digit rounding is delicate and on random values of
// every magnitude.
#include "Failure.h"
#include "NumberText.h"
#include "RandomLathe.h"
#include "ReferenceSearch.h"
#include "ResultText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace morrick {
namespace {

// Hexadecimal floating point shows the exact bits, so neighbouring values that share a decimal
// text can be told apart in a failure message.
std::string Hex(Extended x) {
    char text[64];
    std::snprintf(text, sizeof text, "%La", static_cast<long double>(x));
    return text;
}

// The writer's return value marks the end of the text, so the buffer needs no terminator. It must
// have kNumberTextRoom characters.
std::string General(Extended x, char separator) {
    char text[kNumberTextRoom];
    return std::string(text, WriteGeneral(x, separator, text));
}

std::string Cut5(Extended x, char separator) {
    char text[kNumberTextRoom];
    return std::string(text, WriteGeneralCut5(x, separator, text));
}

// Both writers against the plain rules, with both separators, for the extended value and, when
// it is one, the 64-bit value; stops at the first difference.
void ExpectSameText(const std::vector<Extended>& values) {
    for (const char separator : {'.', ','}) {
        for (const Extended x : values) {
            // The plain formatter gives the expected text once, and the cut text is derived from
            // it, so the fast writers are never compared merely with each other.
            const std::string expected = FormatGeneral(x, separator);
            ASSERT_EQ(General(x, separator), expected) << Hex(x);
            ASSERT_EQ(Cut5(x, separator), CutTo(expected, 5)) << Hex(x);
            // The sign uses up one of the five characters, so a negative value is cut a digit
            // earlier: 13.33 but -13.3.
            ASSERT_EQ(Cut5(-x, separator), CutTo(FormatGeneral(-x, separator), 5)) << Hex(x);
            const double d = static_cast<double>(x);
            // A value that changes when narrowed to double would have a different text, so it is
            // skipped here. NaN is skipped too, since it is unequal to itself.
            if (Extended(d) != x)
                continue;
            char text[kNumberTextRoom];
            ASSERT_EQ(std::string(text, WriteGeneral(d, separator, text)), expected) << Hex(x);
            ASSERT_EQ(std::string(text, WriteGeneralCut5(d, separator, text)), CutTo(expected, 5))
                << Hex(x);
            ASSERT_EQ(std::string(text, WriteGeneralCut5(-d, separator, text)),
                      CutTo(FormatGeneral(-x, separator), 5))
                << Hex(x);
        }
    }
}

TEST(ResultText, ExamplesOfTheNumberText) {
    EXPECT_EQ(General(40.0 / 3.0, '.'), "13.3333333333333");
    EXPECT_EQ(Cut5(40.0 / 3.0, '.'), "13.33");
    // The cut is made blindly after five characters, so a point may be left at the end. In the
    // same way 1,5E20 below loses the last digit of its exponent.
    EXPECT_EQ(Cut5(1234.5, '.'), "1234.");
    EXPECT_EQ(Cut5(12345.6, ','), "12345");
    EXPECT_EQ(Cut5(0.0250062515628946, '.'), "0.025");
    EXPECT_EQ(Cut5(0.00009, '.'), "9E-5");
    EXPECT_EQ(Cut5(1.5E20, ','), "1,5E2");
    EXPECT_EQ(Cut5(9.9999999999999995, '.'), "10");
    EXPECT_EQ(Cut5(-0.0, '.'), "0");
    EXPECT_EQ(Cut5(-2.5, '.'), "-2.5");
    EXPECT_EQ(Cut5(std::numeric_limits<double>::infinity(), '.'), "INF");
    EXPECT_EQ(Cut5(std::numeric_limits<double>::quiet_NaN(), '.'), "NAN");
}

TEST(ResultText, PowersOfTenAndTheValuesNextToThem) {
    std::vector<Extended> values;
    // The range runs past that of double at both ends: there p becomes 0 or infinity, while q
    // remains an ordinary extended number. Multiplying the list of nines by q repeats the carry at
    // each scale: 9.999999999999994 keeps its leading 9, and 9.999999999999995 becomes 10.
    for (int e = -330; e <= 320; ++e) {
        const double p = std::pow(10.0, e);
        const long double q = std::pow(10.0L, static_cast<long double>(e));
        // The exact power and its neighbours on either side cover the step where the decimal
        // exponent changes. The upper target, 1e308 * 10, is infinity, so the step goes upwards
        // for each finite p.
        for (const double d : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e308 * 10)})
            values.push_back(d);
        for (const long double x : {q, std::nextafter(q, 0.0L), std::nextafter(q, LDBL_MAX)})
            values.push_back(x);
        // 9.99999999999999x: the 15-digit rounding carries into a new leading digit or not.
        for (const long double nines :
             {9.99999999999999L, 9.999999999999994L, 9.999999999999995L, 9.9999999999999949L,
              9.99999999999995L, 9.9999999999999L, 1.0000000000000049L, 1.00000000000005L})
            values.push_back(nines * q);
    }
    ExpectSameText(values);
}

// The random tests draw their values in cases of 1000 draws, a seed each:
// MORRICK_SEED=seed reruns the one a failure names.
constexpr int kDrawsPerCase = 1000;

// The engine is taken by reference, so successive draws continue one sequence and the seed alone
// reproduces the case.
void RoundingTiesCase(std::mt19937_64& rng) {
    // Both bounds are included.
    const auto between = [&](std::uint64_t low, std::uint64_t high) {
        return std::uniform_int_distribution<std::uint64_t>(low, high)(rng);
    };
    std::vector<Extended> values;
    for (int n = 0; n < kDrawsPerCase; ++n) {
        // Odd multiples of 2^(e-19) between 10^(e-1) and 10^e have 19 significant digits
        // ending in 5: a tie at the 18th digit, rounded to even.
        const int e = -8 + n % 27;
        // The power of two that gives the wanted number of decimals. For e = 1 it is 2^-18, and
        // 262145 times that is 1.000003814697265625: 19 digits ending in 5.
        const long double unit = std::ldexp(1.0L, e - 19);
        // Low and high count how many units reach 10^(e-1) and 10^e. For e = 1 they are 262144 and
        // 2621440.
        const long double low = std::ceil(std::pow(10.0L, static_cast<long double>(e - 1)) / unit);
        const long double high =
            std::min(std::floor(std::pow(10.0L, static_cast<long double>(e)) / unit), 0x1p63L);
        // Setting the lowest bit makes the count odd. An even count would reduce to a coarser
        // power of two with fewer decimals, and there would be no tie at the 18th digit.
        const std::uint64_t odd =
            between(static_cast<std::uint64_t>(low), static_cast<std::uint64_t>(high)) | 1;
        values.push_back(std::ldexp(static_cast<long double>(odd), e - 19));

        // 18-digit whole numbers ending in 500, 499 and 501 sit on the half-up step at the
        // 16th digit; with a half added, ...4999.5 ties to ...5000 first.
        const std::uint64_t whole = between(100000000000000000ULL, 570000000000000000ULL);
        // The endings have three, four or five digits, so that a carry has to run through a
        // growing row of nines.
        for (const std::uint64_t end : {500ULL, 499ULL, 501ULL, 4999ULL, 49999ULL})
            for (const Extended fraction : {0.0L, 0.5L, 0.25L}) {
                // The scale clears as many digits as the ending fills: 123456789012345678 with
                // 4999 becomes 123456789012340000 + 4999 = 123456789012344999.
                const std::uint64_t scale = end < 1000 ? 1000 : end < 10000 ? 10000 : 100000;
                // The fraction can change the 15-digit result. 123456789012345499 has 4 as its
                // 16th digit and rounds down to ...345, but with 0.5 added it first ties to ...500
                // at 18 digits and then rounds up to ...346. Values of this size leave enough
                // mantissa bits to hold 0.5 and 0.25 exactly.
                values.push_back(static_cast<Extended>(whole / scale * scale + end) + fraction);
            }
        // Beyond the range the integer rounding takes (through the C library's printing).
        values.push_back(static_cast<Extended>(
            between(1000000000000000000ULL, std::numeric_limits<std::uint64_t>::max()) / 10 * 10 +
            5));
    }
    ExpectSameText(values);
}

TEST(ResultText, RoundingTiesAtTheEighteenthAndSixteenthDigits) {
    test::ForRandomCases(7000, 20, [](test::CaseMaker& maker, std::uint64_t seed) {
        // The trace is attached to failures raised while the case runs, including those inside
        // ExpectSameText, which knows nothing of the seed.
        SCOPED_TRACE("MORRICK_SEED=" + std::to_string(seed));
        RoundingTiesCase(maker.Engine());
    });
}

void RandomMagnitudesCase(std::mt19937_64& rng) {
    std::vector<Extended> values;
    for (int n = 0; n < kDrawsPerCase; ++n) {
        // Random doubles from 1E-330 to 1E310, and random extended bit patterns over the whole
        // range (denormal, pseudo-denormal and unnormal ones included).
        const double mantissa = std::uniform_real_distribution<double>(1, 10)(rng);
        // The power is taken in long double, where 10^-330 and 10^310 are ordinary numbers.
        // Narrowing the product to double then yields denormals, zeros and infinities at the ends
        // as well as normal values.
        const int exponent = std::uniform_int_distribution<int>(-330, 310)(rng);
        values.push_back(static_cast<double>(mantissa * std::pow(10.0L, exponent)));
        // Ordinary pitches, TPIs and errors.
        values.push_back(std::uniform_real_distribution<double>(0, 200)(rng));
        // Much of this range is near or below 0.0001, where the text changes to scientific form.
        values.push_back(std::uniform_real_distribution<double>(0, 0.001)(rng));
        Extended x;
        // Bytes beyond the ten that are filled in stay zero, so the copied object is fully
        // defined.
        unsigned char bytes[sizeof(Extended)] = {};
        // The integer bit is random like the rest, so about half of these patterns have it clear.
        const std::uint64_t bits = rng();
        // Every third pattern takes an exponent field from 0 to 0x7FFE, which leaves out
        // infinities and NaNs. The others have binary exponents from -40 to 59, around the sizes
        // where fixed form is used. The sign bit stays clear; ExpectSameText negates values
        // itself.
        const std::uint16_t signExponent =
            static_cast<std::uint16_t>(n % 3 == 0 ? rng() % 0x7FFF : 16383 - 40 + rng() % 100);
        std::memcpy(bytes, &bits, sizeof bits);
        std::memcpy(bytes + 8, &signExponent, sizeof signExponent);
        std::memcpy(&x, bytes, sizeof x);
        values.push_back(x);
    }
    ExpectSameText(values);
}

TEST(ResultText, RandomValuesOfEveryMagnitude) {
    test::ForRandomCases(11000, 60, [](test::CaseMaker& maker, std::uint64_t seed) {
        SCOPED_TRACE("MORRICK_SEED=" + std::to_string(seed));
        RandomMagnitudesCase(maker.Engine());
    });
}

// The largest value here, 999999999999999, is the last whole number before the general format
// changes to scientific form; 1000000000000000 would be written 1E15, so the two writers are
// compared only up to there.
TEST(ResultText, WholeNumbersAsTheGeneralFormatWritesThem) {
    for (const std::int64_t v : {0LL, 2LL, 9LL, 10LL, 40LL, 99LL, 100LL, 127LL, 999LL, 1000LL, -1LL,
                                 -40LL, -999LL, 2147483647LL, -2147483648LL, 999999999999999LL}) {
        char text[32];
        EXPECT_EQ(std::string(text, WriteWholeNumber(v, text)),
                  FormatGeneral(static_cast<Extended>(v), '.'));
    }
}

void PlainLinesCase(std::mt19937_64& rng) {
    // One draw in eight may be any 32-bit value, which tests the width and the sign in the line;
    // one in eight is 127, and the rest lie between 2 and 121.
    const auto gear = [&]() -> std::int32_t {
        switch (rng() % 8) {
        case 0:
            return static_cast<std::int32_t>(rng()); // any 32-bit value, negative ones too
        case 1:
            return 127;
        default:
            return static_cast<std::int32_t>(2 + rng() % 120);
        }
    };
    // The four ranges bring in plain fixed texts, small values near the change to scientific form,
    // magnitudes from 1E-30 to nearly 1E30, and negative numbers.
    const auto real = [&]() -> double {
        switch (rng() % 4) {
        case 0:
            return std::uniform_real_distribution<double>(0, 100)(rng);
        case 1:
            return std::uniform_real_distribution<double>(0, 0.01)(rng);
        case 2:
            return std::uniform_real_distribution<double>(1, 10)(rng) *
                   std::pow(10.0, static_cast<int>(rng() % 60) - 30);
        default:
            return std::uniform_real_distribution<double>(-1e6, 1e6)(rng);
        }
    };
    for (const char separator : {'.', ','}) {
        for (int n = 0; n < kDrawsPerCase; ++n) {
            // A braced list evaluates its initialisers from left to right, so each draw lands in
            // the same member on every run with a given seed. Calls inside ordinary parentheses
            // would have no fixed order. Compound and simple trains alternate.
            const Train train{n % 2 == 0, gear(), gear(), gear(), gear(),
                              1 + n % 40, real(), real(), real()};
            // The same train is written in both forms, so any difference between the two lines
            // comes from the flag.
            for (const bool metric : {false, true}) {
                const std::string expected = test::ReferenceTrainLine(train, metric, separator);
                char line[kTrainLineRoom];
                ASSERT_EQ(std::string(line, WriteTrainLine(train, metric, separator, line)),
                          expected);
            }
            const std::string ratio = test::ReferenceRatioLine(train, separator);
            char line[kTrainLineRoom];
            ASSERT_EQ(std::string(line, WriteRatioLine(train.ratio, separator, line)), ratio);
        }
    }
}

TEST(ResultText, LinesMatchThePlainLineBuilder) {
    test::ForRandomCases(13000, 20, [](test::CaseMaker& maker, std::uint64_t seed) {
        SCOPED_TRACE("MORRICK_SEED=" + std::to_string(seed));
        PlainLinesCase(maker.Engine());
    });
}

TEST(ResultText, MetricPitchOfATrainCuttingNothingFails) {
    // The eighth value is the TPI, here 0. The metric pitch is found by dividing by it, so that
    // line fails, while the other form just prints the 0.
    const Train train{true, 40, 50, 20, 30, 1, 1, 0.0, 100};
    char line[kTrainLineRoom];
    EXPECT_FAILURE(WriteTrainLine(train, true, '.', line), kDivisionByZero);
    EXPECT_EQ(std::string(line, WriteTrainLine(train, false, '.', line)),
              "Driven gears  40  50  Driver gears  20  30    TPI   0    error %  100");
}

} // namespace
// The views refer to string literals, which outlive the table. An empty train means that the line
// must not be read as one.
struct LineCase {
    std::string_view line;
    std::optional<Train> train;
};

// Compares just what a result line can give back, the kind of train and its gears. The other
// members are left out, as the real numbers in a line have been cut to five characters.
bool SameGears(const std::optional<Train>& a, const std::optional<Train>& b) {
    // Two empty results agree, and an empty one never equals a train. The test also guards the
    // member access below.
    if (!a || !b)
        return a.has_value() == b.has_value();
    // The second pair is compared for simple trains too, so the reader must fill it just as
    // test::Simple does.
    return a->compound == b->compound && a->driven1 == b->driven1 && a->driven2 == b->driven2 &&
           a->driver1 == b->driver1 && a->driver2 == b->driver2;
}

// What follows the gears is not needed, and spacing may vary. A compound line with fewer than four
// gears gives nothing, not a simple train. Gears of 1 and -40 are refused, and 99999999999, too
// large for 32 bits, gives an empty result.
TEST(ReadTrainLine, TheGearsOfAResultLine) {
    const LineCase cases[] = {
        {"Driven gears  40  50  Driver gears  20  60    TPI   13.33    error %  0.025",
         test::Compound(40, 50, 20, 60)},
        {"Driven gear  127   Driver gear  60    Pitch mm  1.5    error %  0  (Simple)",
         test::Simple(127, 60)},
        // Edited by hand, spaced differently, cut short after the gears.
        {"  Driven gears 25 127 Driver gears 40 50", test::Compound(25, 127, 40, 50)},
        {"Gear ratio 1", std::nullopt},
        {"RESULTS", std::nullopt},
        {"", std::nullopt},
        {"Driven gears  40  50  Driver gears  20", std::nullopt},
        {"Driven gears  40  x  Driver gears  20  60", std::nullopt},
        {"Driven gear  1   Driver gear  60", std::nullopt},
        {"Driven gear  99999999999   Driver gear  60", std::nullopt},
        {"Driven gear  -40   Driver gear  60", std::nullopt},
    };
    for (const LineCase& c : cases)
        EXPECT_TRUE(SameGears(ReadTrainLine(c.line), c.train)) << c.line;
}

} // namespace morrick
