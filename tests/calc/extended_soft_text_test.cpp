// The software extended type's decimal texts held to the C library's on the hardware type:
// reading against strtold (random texts, and ties between neighbouring values written out
// exactly), writing against printf's "%.17Le" and "%+.*Lf". MORRICK_SOFT_SEED and
// MORRICK_SOFT_ROUNDS as for the arithmetic.
#include "ExtendedSoftText.h"

#include "X87Bits.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using morrick::SoftExtended;
using morrick::test::Bits;
using morrick::test::Hard;
using morrick::test::Of;
using morrick::test::Rounds;
using morrick::test::Seed;
namespace soft = morrick::soft;

// Reads the text both ways; a message when they differ.
bool SameReading(const std::string& text, std::string& what) {
    // Both results are compared as bits, not as numbers, so +0 and -0 count as different and a NaN
    // can match a NaN; a floating-point comparison would get both the other way round.
    const long double expected = std::strtold(text.c_str(), nullptr);
    const SoftExtended got = soft::ReadNumber(text);
    if (Of(expected) == Of(got))
        return true;
    char shown[128];
    std::snprintf(shown, sizeof shown, " -> %04x:%016" PRIx64 " soft %04x:%016" PRIx64,
                  Of(expected).signExponent, Of(expected).mantissa, got.SignExponent(),
                  got.Mantissa());
    // Some texts run to thousands of digits, so the message keeps the first 200 characters and
    // adds the two bit patterns.
    what = text.substr(0, 200) + shown;
    return false;
}

// The sign is written out in either case, and the length is 1 to 22 digits, or up to 60 in about
// one text of eight, which is far more than a 64-bit mantissa can hold.
std::string RandomDecimal(std::mt19937_64& rng) {
    std::string text = rng() % 2 == 0 ? "-" : "+";
    const int digits = 1 + static_cast<int>(rng() % (rng() % 8 == 0 ? 60 : 22));
    // A point of 0 gives a text such as "+.5e3". A point equal to digits is never reached by the
    // loop, so the number is written without a decimal point.
    const int point = static_cast<int>(rng() % static_cast<unsigned>(digits + 1));
    for (int i = 0; i < digits; ++i) {
        if (i == point)
            text += '.';
        // The extra chance of a leading 0 checks that zeros before the first significant digit do
        // not use up precision.
        text += static_cast<char>('0' + (i == 0 && rng() % 4 == 0 ? 0 : rng() % 10));
    }
    long exponent;
    switch (rng() % 8) {
    // The added -20 to 20 gives exponents 4912 to 4952 or -4971 to -4931, so the texts fall on
    // both sides of overflow and of underflow to zero.
    case 0: // near the top of the range and the bottom of the denormals
        exponent = (rng() % 2 == 0 ? 4932 : -4951) + static_cast<long>(rng() % 41) - 20;
        break;
    case 1:
        exponent = static_cast<long>(rng() % 10000) - 5000;
        break;
    default:
        exponent = static_cast<long>(rng() % 61) - 30;
    }
    return text + "e" + std::to_string(exponent);
}

TEST(SoftExtendedText, ReadsRandomDecimalsAsStrtold) {
    for (int round = 0; round < Rounds(); ++round) {
        // Each round has its own generator, so round n of seed S draws the same texts as round 0
        // of seed S + n.
        std::mt19937_64 rng(Seed() + static_cast<std::uint64_t>(round));
        int failures = 0;
        for (int i = 0; i < 60000 && failures < 5; ++i) {
            std::string what;
            if (!SameReading(RandomDecimal(rng), what)) {
                ADD_FAILURE() << what;
                ++failures;
            }
        }
    }
}

// The exact decimal of the value halfway between x and the next extended value up, which the
// 113-bit type holds exactly.
std::string Halfway(long double x) {
    // The midpoint needs 65 significant bits, one more than the extended type has, hence the wider
    // type. x must be below LDBL_MAX, or its upper neighbour would be infinity.
    const __float128 low = x;
    const __float128 high = std::nextafter(x, HUGE_VALL);
    const __float128 middle = low + (high - low) / 2;
    // For a normal x the last mantissa bit is worth 2^(ilogb - 63), so the midpoint ends at
    // 2^(ilogb - 64). Each binary place after the point adds at most one decimal, and three binary
    // places before it add about one digit. For x = 1, binary is -64 and precision 94, while 1 +
    // 2^-64 ends after 64 decimals.
    const int binary = std::ilogb(x) - 64;
    const int precision = 30 + (binary < 0 ? -binary : binary / 3);
    // The 64 extra characters leave room for the leading digit, the point, the exponent and the
    // terminating null.
    std::string text(static_cast<std::size_t>(precision) + 64, '\0');
    const std::string format = "%." + std::to_string(precision) + "e";
    // The call returns the length without the terminating null, so the resize cuts the buffer down
    // to the text itself.
    text.resize(static_cast<std::size_t>(
        strfromf128(text.data(), text.size(), format.c_str(), static_cast<_Float128>(middle))));
    return text;
}

long double RandomPositive(std::mt19937_64& rng) {
    // The top bit is set by hand because a normal extended value stores its leading 1. A shift by
    // 1 leaves 63 random bits below it; a shift by 40 leaves 24, which gives values just above a
    // power of two.
    const std::uint64_t mantissa = (std::uint64_t{1} << 63) | (rng() >> (rng() % 2 == 0 ? 1 : 40));
    switch (rng() % 8) {
    case 0:
        // The shift is 1 to 63, so the leading bit is cleared but at least one bit stays set, and
        // the value is never zero.
        return Hard(mantissa >> (1 + rng() % 63), 0); // a denormal
    case 1:
        // Exponent fields 0x7FD7 to 0x7FFE stay below 0x7FFF, which marks infinities and NaNs.
        return Hard(mantissa, static_cast<std::uint16_t>(0x7FFE - rng() % 40));
    case 2:
        return Hard(mantissa, static_cast<std::uint16_t>(1 + rng() % 40));
    default:
        // Exponents from -200 to 199 about 1, the ordinary range, get five draws of eight.
        return Hard(mantissa, static_cast<std::uint16_t>(0x3FFF - 200 + rng() % 400));
    }
}

TEST(SoftExtendedText, ReadsTiesAndTheirNeighboursAsStrtold) {
    for (int round = 0; round < Rounds(); ++round) {
        std::mt19937_64 rng(Seed() * 3 + static_cast<std::uint64_t>(round));
        int failures = 0;
        for (int i = 0; i < 400 && failures < 5; ++i) {
            const std::string tie = Halfway(RandomPositive(rng));
            const std::size_t e = tie.find('e');
            const std::string digits = tie.substr(0, e);
            const std::string exponent = tie.substr(e);
            // Without its trailing zeros the text ends in a digit that counts. Dropping that digit
            // gives a number just below the tie, and appending 0000001 to the full digits gives
            // one just above it, so rounding must turn on the last digits of a very long text.
            const std::string last = digits.substr(0, digits.find_last_not_of('0') + 1);
            for (const std::string& text :
                 {tie, digits + "0000001" + exponent, last.substr(0, last.size() - 1) + exponent,
                  "-" + tie}) {
                std::string what;
                if (!SameReading(text, what)) {
                    ADD_FAILURE() << what;
                    ++failures;
                }
            }
        }
    }
}

// Ties at the ends of the range, written out exactly: above the largest finite value (a tie
// to infinity), at half the smallest denormal (a tie to zero), between denormals and at the
// smallest normal.
TEST(SoftExtendedText, ReadsTiesAtTheEndsOfTheRangeAsStrtold) {
    // Quad denormals go down to 2^-16494, so this half is still exact. In units of the smallest
    // denormal, half, 3 * half and 5 * half are 0.5, 1.5 and 2.5, which ties to even take to 0, 2
    // and 2.
    const __float128 half = static_cast<__float128>(LDBL_TRUE_MIN) / 2; // 2^-16446
    for (const __float128 tie :
         {static_cast<__float128>(LDBL_MAX) + static_cast<__float128>(0x1p16319L), half, 3 * half,
          5 * half, static_cast<__float128>(LDBL_MIN) - half,
          static_cast<__float128>(LDBL_MIN) + half}) {
        // The longest of these values has about 11500 significant digits, so 12000 decimals write
        // each one exactly, and 13000 characters hold the text with its exponent.
        std::string text(13000, '\0');
        text.resize(static_cast<std::size_t>(
            strfromf128(text.data(), text.size(), "%.12000e", static_cast<_Float128>(tie))));
        const std::size_t e = text.find('e');
        const std::string digits =
            text.substr(0, e).substr(0, text.find_last_not_of('0', e - 1) + 1);
        for (const std::string& t : {text, digits + "1" + text.substr(e),
                                     digits.substr(0, digits.size() - 1) + text.substr(e)}) {
            std::string what;
            EXPECT_TRUE(SameReading(t, what)) << what;
        }
    }
}

TEST(SoftExtendedText, ReadsEdgesAsStrtold) {
    // The long runs of digits cancel against the exponent: 5000 ones with e-5000 is 0.111..., and
    // a 1 with 5000 zeros and e-5000 is exactly 1. A reader that judged the range by the exponent
    // alone would get both wrong.
    const std::string ones(5000, '1');
    const std::string zeros(5000, '0');
    // The integers sit around 2^64, where the 64-bit mantissa runs out. 18446744073709551615 is
    // 2^64 - 1 and still exact; 18446744073709551617 is a tie that goes to the even 2^64.
    for (const std::string& text : std::vector<std::string>{
             "0",
             "-0",
             "+0.000e5",
             "1",
             "25.4",
             "0.001",
             "1E-9",
             "1e-12",
             "3.9",
             "3.14159265358979323846264338327950288",
             "1.18973149535723176502e+4932",
             "1.18973149535723176503e+4932",
             "1.2e4932",
             "1e4933",
             "1e5000",
             "1e100000",
             "3.6451995318824746025e-4951",
             "1.8225997659412373012e-4951",
             "1.8225997659412373013e-4951",
             "1e-4952",
             "1e-100000",
             "3.3621031431120935063e-4932",
             "0." + zeros + ones,
             ones + "e-5000",
             "1" + zeros + "e-5000",
             "0x1p-1000",
             "0x1.8p+3",
             "0x.8",
             "0xffffffffffffffff8",
             "0xffffffffffffffff7ff",
             "inf",
             "-nan",
             "18446744073709551615",
             "18446744073709551616",
             "18446744073709551617",
             "36893488147419103231",
             "9223372036854775808.5",
             "0.5e-27",
             "123456789e27",
             "1234567890123456789e-27",
             "12345678901234567890e-28",
         }) {
        std::string what;
        EXPECT_TRUE(SameReading(text, what)) << what;
    }
    // Literals are read at compile time. 2^-1000 must have the biased exponent 16383 - 1000 =
    // 15383.
    static_assert(soft::Literal<'0', 'x', '1', 'p', '-', '1', '0', '0', '0'>().SignExponent() ==
                  16383 - 1000);
    // 254 and 10 are exact, so their quotient is rounded once, just as the text 25.4 is, and the
    // two must be equal.
    static_assert(soft::Literal<'2', '5', '.', '4'>() == SoftExtended(254) / 10);
}

// ---- writing

std::string Scientific(long double x) {
    char text[64];
    std::snprintf(text, sizeof text, "%.17Le", x);
    return text;
}
std::string SoftScientific(long double x) {
    char text[64];
    const Bits b = Of(x);
    const int n = soft::WriteScientific18(SoftExtended::FromBits(b.mantissa, b.signExponent), text,
                                          sizeof text);
    // The returned length must leave out the terminating null.
    EXPECT_EQ(n, static_cast<int>(std::strlen(text)));
    return text;
}
std::string Fixed(long double x, int decimals) {
    // The first call only measures, as a fixed text can be very long: LDBL_MAX has 4933 digits
    // before the point.
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%+.*Lf", decimals, x)),
                     '\0');
    // The size is one more than the string's because snprintf also writes a null, which lands on
    // the string's own terminator.
    std::snprintf(text.data(), text.size() + 1, "%+.*Lf", decimals, x);
    return text;
}
std::string SoftFixed(long double x, int decimals) {
    const Bits b = Of(x);
    return soft::SignedFixedText(SoftExtended::FromBits(b.mantissa, b.signExponent), decimals, ".");
}

TEST(SoftExtendedText, WritesAsPrintf) {
    for (int round = 0; round < Rounds(); ++round) {
        std::mt19937_64 rng(Seed() * 5 + static_cast<std::uint64_t>(round));
        int failures = 0;
        for (int i = 0; i < 10000 && failures < 5; ++i) {
            long double x = RandomPositive(rng) * (rng() % 2 == 0 ? 1 : -1);
            // For example, 5 with k = 1 is 2.5, which at 0 decimals lies between 2 and 3 and is
            // written as the even 2.
            if (rng() % 4 == 0) // a whole number of 2^-k, whose digits end in a tie
                x = std::ldexp(static_cast<long double>(rng() >> (rng() % 64)),
                               -static_cast<int>(rng() % 12));
            const std::string s = Scientific(x);
            if (s != SoftScientific(x)) {
                ADD_FAILURE() << s << " soft " << SoftScientific(x);
                ++failures;
            }
            // Fixed texts of large values can have thousands of digits, so about one in 64 of them
            // is compared. The scientific text above has been compared in any case.
            if (std::fabs(x) > 1e30L && rng() % 64 != 0)
                continue;
            const int decimals = static_cast<int>(rng() % 10);
            if (Fixed(x, decimals) != SoftFixed(x, decimals)) {
                ADD_FAILURE() << Fixed(x, decimals) << " soft " << SoftFixed(x, decimals);
                ++failures;
            }
        }
    }
}

TEST(SoftExtendedText, WritesEdgesAsPrintf) {
    // 999999999999999999.5 is a tie at 18 digits that carries all the way up to
    // 1.00000000000000000e+18. The two values from Hard have exponent field 0 with the leading bit
    // set, a form that arithmetic does not produce but that both writers must show alike.
    for (const long double x : {0.0L,
                                -0.0L,
                                0.5L,
                                1.5L,
                                2.5L,
                                -2.5L,
                                0.125L,
                                0.375L,
                                0.0605L,
                                9.9999999999999999995L,
                                999999999999999999.5L,
                                0.0000000000000000000000000000001L,
                                LDBL_MAX,
                                LDBL_MIN,
                                LDBL_TRUE_MIN,
                                -LDBL_TRUE_MIN,
                                1e-4940L,
                                1e4932L,
                                HUGE_VALL,
                                -HUGE_VALL,
                                static_cast<long double>(NAN),
                                -static_cast<long double>(NAN),
                                40.0L / 3,
                                Hard(0xC000000000000000, 0),
                                Hard(0xC000000000000000, 0x8000)}) {
        EXPECT_EQ(Scientific(x), SoftScientific(x));
        for (int decimals : {0, 1, 2, 3, 6, 20})
            EXPECT_EQ(Fixed(x, decimals), SoftFixed(x, decimals));
    }
}

} // namespace
