/*
 * Checks the conversions between numbers and text: reading integers and reals, writing reals in
 * general form, cutting a text short, completing an error message, and the extended-precision
 * helpers beneath them. Tables of inputs and exact expected results drive much of the work, and
 * the tests share no state, so their order does not matter. Where ordinary comparison is too weak,
 * ExtendedPattern builds a value from raw bits and Bytes turns one back into hexadecimal. These
 * checks depend on long double being the 80-bit x87 format, stored lowest byte first.
 */
#include "ExtendedParts.h"
#include "Failure.h"
#include "NumberText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace morrick {
namespace {

struct IntegerCase {
    const char* text;
    std::int32_t value;
};

// Hexadecimal digits give a 32-bit pattern, not a magnitude: $FFFFFFFF reads as -1 and $80000000
// as the minimum. Leading zeros do not count towards the width, so the 22-digit form of FFFFFFFF
// still fits.
TEST(ParseInteger, AcceptsDecimalAndHexForms) {
    const IntegerCase cases[] = {
        {"30", 30},
        {" 30", 30},
        {"     30", 30},
        {"+30", 30},
        {"-30", -30},
        {"007", 7},
        {"0", 0},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"$1E", 30},
        {"$1e", 30},
        {"x1E", 30},
        {"X1e", 30},
        {"0x1E", 30},
        {"0X1E", 30},
        {"$FFFFFFFF", -1},
        {"$80000000", std::numeric_limits<std::int32_t>::min()},
        {"$7FFFFFFF", 2147483647},
        {"$00000000000000FFFFFFFF", -1},
        {" $10", 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseInteger(c.text), c.value) << '"' << c.text << '"';
}

// Blanks may lead but not trail, and a sign cannot stand before a hexadecimal prefix. A prefix or
// sign needs digits after it. Decimal text must fit the signed range, so 2147483648 fails although
// $80000000 is accepted, and $100000000 fails because it needs 33 bits.
TEST(ParseInteger, RejectsWithTheTextAsTyped) {
    const char* texts[] = {
        "",    "30 ",  "-$1E",       "+$1E",        "$",          "0x",          "x",   "-",
        "+",   " ",    "2147483648", "-2147483649", "$100000000", "99999999999", "1.5", "1e3",
        "30a", "0x1G", "1 000",      "00x1",        "- 30",       "٣",
    };
    for (const char* text : texts)
        EXPECT_FAILURE(ParseInteger(text),
                       "'" + std::string(text) + "' is not a valid integer value");
    // A control byte shows as its escape.
    EXPECT_FAILURE(ParseInteger("\t30"), "'\\x0930' is not a valid integer value");
}

struct RealCase {
    const char* text;
    double value;
};

// Spaces on both sides are dropped here, unlike in ParseInteger. An exponent mark without digits
// counts as exponent 0, and a point alone is a complete mantissa of 0, so even .e7 is valid.
TEST(ParseReal, AcceptsTheGrammarWithAPoint) {
    const RealCase cases[] = {
        {"12", 12},
        {"  12  ", 12},
        {"1.5e1", 15},
        {"1.5E+1", 15},
        {"15e-1", 1.5},
        {"1e", 1},
        {"1e+", 1},
        {"1E-", 1},
        {".", 0},
        {".e7", 0},
        {".5", 0.5},
        {"5.", 5},
        {"-2.5", -2.5},
        {"+8", 8},
        {"0.6", 0.6},
        {"25.4", 25.4},
        {"13.33", 13.33},
        {"1e0000000000005", 1e5},
        {"1e308", 1e308},
        {"1E-400", 0},  // too small for 64 bits: nearest value, no complaint
        {"1e-4999", 0}, // too small even for extended: reads as 0
        {"4.9E-324", 4.9E-324},
        {"0.1e-307", 0.1e-307}, // a 64-bit denormal
        {"0.00000000000000000000000000000000000000001e41", 1},
    };
    // The comparison is exact, so 0.6 must come back as the very double that the literal 0.6
    // gives, with no extra extended bits left in it.
    for (const auto& c : cases)
        EXPECT_EQ(ParseReal(c.text, '.'), c.value) << '"' << c.text << '"';
    // Negative zero compares equal to 0, so the table could not notice a lost sign; signbit does.
    EXPECT_TRUE(std::signbit(ParseReal("-.", '.')));
    EXPECT_TRUE(std::signbit(ParseReal("-0", '.')));
}

// A mantissa needs at least a digit or a point, which is why e5 fails while .e7 passes. The
// exponent itself is bounded: 1e-4999 reads as 0 but 1e-5000 is invalid, however small the number.
// 1e4999 fails because it exceeds the extended range, which ends near 1.19E4932.
TEST(ParseReal, RejectsWithTheTextAsTyped) {
    const char* texts[] = {
        "",      " ",      "-",       "+",      "e5",     "-e5",  "1,000", "1,5",
        "1.5.0", "1e5000", "1e-5000", "1e4999", "1e500x", "1 .5", "1e 5",  "1e5 x",
        "0x10",  "$10",    "inf",     "nan",    "1d5",    "++1",  "1e+-5", "٣",
    };
    for (const char* text : texts)
        EXPECT_FAILURE(ParseReal(text, '.'),
                       "'" + std::string(text) + "' is not a valid floating point value");
    // A control byte shows as its escape.
    EXPECT_FAILURE(ParseReal("\t1", '.'), "'\\x091' is not a valid floating point value");
    // Spaces around the number are dropped but a tab is not, on either side.
    EXPECT_FAILURE(ParseReal("1\t", '.'), "'1\\x09' is not a valid floating point value");
}

// These texts are valid and finite in extended precision, and fail only when narrowed to 64 bits:
// 2e308 is just above the largest double, about 1.798E308. The failure is therefore kOverflow and
// not the message about an invalid value.
TEST(ParseReal, ValueBeyondThe64BitRangeIsAnOverflow) {
    for (const char* text : {"1E400", "1e500", "-1e309", "2e308", "1797693134862316e294"})
        EXPECT_FAILURE(ParseReal(text, '.'), kOverflow);
    // Digits beyond the extended range make the text invalid rather than overflow.
    const std::string huge = "1" + std::string(5000, '0');
    // The message must quote the whole text, here 5001 characters, without shortening it.
    EXPECT_FAILURE(ParseReal(huge, '.'), "'" + huge + "' is not a valid floating point value");
}

// The separator passed in replaces the point instead of joining it, so with a comma 8.5 is
// invalid. No grouping character is accepted either, as 1.000,5 shows.
TEST(ParseReal, UsesTheDecimalSeparatorGiven) {
    EXPECT_EQ(ParseReal("8,5", ','), 8.5);
    EXPECT_EQ(ParseReal(",", ','), 0);
    EXPECT_EQ(ParseReal(" 1,5e1 ", ','), 15);
    EXPECT_FAILURE(ParseReal("8.5", ','), "'8.5' is not a valid floating point value");
    EXPECT_FAILURE(ParseReal("1.000,5", ','), "'1.000,5' is not a valid floating point value");
}

// The value is held as Extended so that 0.1L keeps the bits that 0.1 lacks; both must still give
// the same text.
struct FormatCase {
    Extended value;
    const char* text;
};

// Fixed form covers magnitudes from 0.0001 to below 1E15, and the choice is made after rounding to
// 15 digits: 999999999999999.5 becomes 1E15, while 999999999999999 stays fixed. Trailing zeros are
// dropped, and negative zero loses its sign.
TEST(FormatGeneral, FifteenSignificantDigitsInFixedOrScientificForm) {
    const FormatCase cases[] = {
        {0.5, "0.5"},
        {0.025, "0.025"},
        {12, "12"},
        {250, "250"},
        {40.0 / 3.0, "13.3333333333333"},
        {0.0001, "0.0001"},
        {0.00009, "9E-5"},
        {1E-11, "1E-11"},
        {1.5E20, "1.5E20"},
        {1E15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {0, "0"},
        {-0.0, "0"},
        {-2.5, "-2.5"},
        {-0.00009, "-9E-5"},
        {0.1, "0.1"},
        {0.1L, "0.1"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {25.4L / 0.6, "42.3333333333333"},
        {9.9999999999999995, "10"},
        {9.9999999999999995L, "10"},
        {999999999999999.5, "1E15"},
        {999999999999999.0, "999999999999999"},
        {100, "100"},
        {1E14, "100000000000000"},
        {2147483647, "2147483647"},
        {1.77635683940025E-14, "1.77635683940025E-14"},
        {0.0250062515628946, "0.0250062515628946"},
        {1E-5, "1E-5"},
        {0.00012, "0.00012"},
        {DBL_MAX, "1.79769313486232E308"},
        {4.9E-324, "4.94065645841247E-324"},
        {std::numeric_limits<Extended>::max(), "1.18973149535723E4932"},
        // Rounded first to 18 digits (…084|4996 becomes …0845|00), then halves up at the 16th.
        {0.1591383271210845, "0.159138327121085"},
        {1855.640420954815, "1855.64042095482"},
    };
    // The failure message narrows the value to double, so 0.1 and 0.1L look alike there; the
    // expected text tells the rows apart.
    for (const auto& c : cases)
        EXPECT_EQ(FormatGeneral(c.value, '.'), c.text) << static_cast<double>(c.value);
}

// Infinity loses its sign, so both infinities give the same text.
TEST(FormatGeneral, InfinityAndNotANumber) {
    EXPECT_EQ(FormatGeneral(std::numeric_limits<long double>::infinity(), '.'), "INF");
    EXPECT_EQ(FormatGeneral(-std::numeric_limits<long double>::infinity(), '.'), "INF");
    EXPECT_EQ(FormatGeneral(std::numeric_limits<long double>::quiet_NaN(), '.'), "NAN");
}

// A stored extended value can hold patterns the arithmetic never makes. A pseudo-denormal (zero
// exponent field, integer bit set) is the number the x87 reads, at the smallest normal exponent;
// an unnormal, a pseudo-NaN and a pseudo-infinity are invalid operands, not numbers.
long double ExtendedPattern(std::uint64_t mantissa, std::uint16_t signExponent) {
    // Through volatile bytes, so that the compiler cannot fold the pattern into its own reading.
    volatile unsigned char stored[10];
    // The lowest mantissa byte goes first: byte i holds bits 8i to 8i+7, which puts the integer
    // bit at the top of byte 7.
    for (int i = 0; i < 8; ++i)
        stored[i] = static_cast<unsigned char>(mantissa >> (8 * i));
    // The top bit of this 16-bit field is the sign and the other 15 are the exponent plus 16383.
    // So 0x3FFF stands for 2^0, and 0x7FFF is the field that infinities and NaNs use.
    stored[8] = static_cast<unsigned char>(signExponent);
    stored[9] = static_cast<unsigned char>(signExponent >> 8);
    // A long double takes more room than its ten value bytes, so the padding is zeroed before the
    // whole object is copied.
    unsigned char bytes[sizeof(long double)] = {};
    for (int i = 0; i < 10; ++i)
        bytes[i] = stored[i];
    long double x;
    // Copying the bytes is the defined way to reinterpret them; reading them through a cast
    // pointer would break the aliasing rules.
    std::memcpy(&x, bytes, sizeof x);
    return x;
}

TEST(FormatGeneral, OddExtendedPatterns) {
    // The mantissa 0xC000000000000000 is 1.5 and the smallest normal exponent is -16382, so the
    // number is 1.5 times LDBL_MIN, about 5.043E-4932.
    EXPECT_EQ(FormatGeneral(ExtendedPattern(0xC000000000000000, 0), '.'), "5.04315471466814E-4932");
    EXPECT_EQ(FormatGeneral(ExtendedPattern(0xC000000000000000, 0x8000), '.'),
              "-5.04315471466814E-4932");
    // The next three are an unnormal, a pseudo-NaN and a pseudo-infinity. All have the integer bit
    // clear, and the last must give NAN, not INF.
    EXPECT_EQ(FormatGeneral(ExtendedPattern(0x4000000000000000, 0x3FFF), '.'), "NAN");
    EXPECT_EQ(FormatGeneral(ExtendedPattern(0x4000000000000000, 0x7FFF), '.'), "NAN");
    EXPECT_EQ(FormatGeneral(ExtendedPattern(0, 0x7FFF), '.'), "NAN");
}

// The ten stored bytes of an extended value, in hexadecimal, last byte first.
std::string Bytes(long double x) {
    // Only ten of these bytes are printed. The rest are padding, whose content is unspecified and
    // would make equal values look different.
    unsigned char bytes[sizeof x];
    std::memcpy(bytes, &x, sizeof x);
    std::string text;
    // Going from the last byte down puts sign and exponent first, so 1.0 reads
    // 3FFF8000000000000000.
    for (int i = 9; i >= 0; --i) {
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

// The extended type's parts: mantissa and binary exponent of normal values only.
TEST(SplitExtended, NormalValuesAsMantissaAndBinaryExponent) {
    // A value equals its mantissa times 2^(binary - 63). For 25.4, 0xCB33333333333333 over 2^63 is
    // about 1.5875, and 1.5875 times 2^4 is 25.4. Where normal is false, mantissa and binary are
    // still expected to be filled in, with the raw mantissa and -16383.
    struct Case {
        long double value;
        bool normal;
        std::uint64_t mantissa;
        int binary;
    };
    const Case cases[] = {
        {1, true, 0x8000000000000000, 0},
        {1.5, true, 0xC000000000000000, 0},
        {-1.5, true, 0xC000000000000000, 0}, // the sign is not the parts' concern
        {25.4L, true, 0xCB33333333333333, 4},
        {0x1p-1000L, true, 0x8000000000000000, -1000},
        {LDBL_MAX, true, 0xFFFFFFFFFFFFFFFF, 16383},
        {LDBL_MIN, true, 0x8000000000000000, -16382},
        {0, false, 0, -16383},
        {LDBL_MIN / 4, false, 0x2000000000000000, -16383}, // a denormal
    };
    for (const Case& c : cases) {
        // No row expects 1 in either output, so a call that leaves one unwritten fails the
        // comparison.
        std::uint64_t mantissa = 1;
        int binary = 1;
        EXPECT_EQ(SplitExtended(c.value, mantissa, binary), c.normal) << Bytes(c.value);
        EXPECT_EQ(mantissa, c.mantissa) << Bytes(c.value);
        EXPECT_EQ(binary, c.binary) << Bytes(c.value);
    }
    std::uint64_t mantissa;
    int binary;
    EXPECT_FALSE(SplitExtended(std::numeric_limits<long double>::infinity(), mantissa, binary));
    EXPECT_FALSE(SplitExtended(std::numeric_limits<long double>::quiet_NaN(), mantissa, binary));
    EXPECT_FALSE(SplitExtended(ExtendedPattern(0x4000000000000000, 0x3FFF), mantissa, binary));
    // A pseudo-denormal: its mantissa, at the exponent field's scale.
    EXPECT_TRUE(SplitExtended(ExtendedPattern(0xC000000000000000, 0), mantissa, binary));
    EXPECT_EQ(mantissa, 0xC000000000000000);
    // This is the exponent field 0 less 16383. The number itself lies at -16382, one higher, which
    // is why its canonical form below has the field 1.
    EXPECT_EQ(binary, -16383);
}

// A pseudo-denormal comes back as the same number in ordinary form; anything else unchanged.
TEST(CanonicalExtended, PseudoDenormalsInOrdinaryForm) {
    const auto pseudo =
        static_cast<long double>(CanonicalExtended(ExtendedPattern(0xC000000000000000, 0)));
    // Both patterns are the same number, so comparing the values would prove nothing; only the
    // bytes show that the form changed.
    EXPECT_EQ(Bytes(pseudo), Bytes(ExtendedPattern(0xC000000000000000, 1)));
    EXPECT_EQ(Bytes(static_cast<long double>(
                  CanonicalExtended(ExtendedPattern(0xC000000000000000, 0x8000)))),
              Bytes(ExtendedPattern(0xC000000000000000, 0x8001)));
    // The bytes also catch a lost sign on -0.0, and LDBL_MIN / 4 checks that a true denormal,
    // whose integer bit is clear, keeps its exponent field of 0.
    for (const long double x : {0.0L, -0.0L, 1.5L, LDBL_MIN / 4, LDBL_MAX, -25.4L})
        EXPECT_EQ(Bytes(static_cast<long double>(CanonicalExtended(x))), Bytes(x));
}

// The decimal conversions behind the number texts, in the C locale's form.
TEST(ReadCDecimal, CorrectlyRoundedToTheExtendedType) {
    // These decimals have no exact binary form, so a reading that went through a double would
    // differ in the low bits.
    EXPECT_EQ(ReadCDecimal("+25.4e0"), 25.4_ext);
    EXPECT_EQ(ReadCDecimal("-1e-9"), -1E-9_ext);
    EXPECT_EQ(ReadCDecimal("+0.001e0"), 0.001_ext);
    // Unlike ParseReal, this reader reports no failure out of range: too large gives infinity, too
    // small a zero that keeps its sign.
    EXPECT_EQ(ReadCDecimal("+1e5000"), std::numeric_limits<long double>::infinity());
    EXPECT_TRUE(std::signbit(ReadCDecimal("-1e-5000")));
    EXPECT_EQ(ReadCDecimal("-1e-5000"), 0);
}

TEST(WriteScientific18, EighteenDigitsTiesToEven) {
    const FormatCase cases[] = {
        {40.0L / 3, "1.33333333333333333e+01"},
        {25.4L, "2.54000000000000000e+01"},
        {0, "0.00000000000000000e+00"},
        {-2.5L, "-2.50000000000000000e+00"},
        // 10^18 + 5 lies exactly between two 18-digit texts: the even one.
        {1000000000000000005.0L, "1.00000000000000000e+18"},
        {1000000000000000015.0L, "1.00000000000000002e+18"},
    };
    for (const FormatCase& c : cases) {
        char text[64];
        // The returned length, not a terminator, decides where the compared text ends.
        const int length = WriteScientific18(c.value, text, sizeof text);
        EXPECT_EQ(std::string(text, static_cast<std::size_t>(length)), c.text);
    }
}

// The separator appears only when a fraction follows, so 40 has none, and the exponent part is not
// affected.
TEST(FormatGeneral, UsesTheDecimalSeparatorGiven) {
    EXPECT_EQ(FormatGeneral(8.5, ','), "8,5");
    EXPECT_EQ(FormatGeneral(0.0001, ','), "0,0001");
    EXPECT_EQ(FormatGeneral(1.5E20, ','), "1,5E20");
    EXPECT_EQ(FormatGeneral(40, ','), "40");
}

// The point counts as a character and an exponent may be lost: 1.77635683940025E-14 becomes 1.776.
// 19.999 cut to four is 19.9, where rounding would give 20.0.
TEST(CutTo, KeepsTheFirstCharactersWithoutRounding) {
    EXPECT_EQ(CutTo("13.3333333333333", 5), "13.33");
    EXPECT_EQ(CutTo("0.0250062515628946", 5), "0.025");
    EXPECT_EQ(CutTo("1.77635683940025E-14", 5), "1.776");
    EXPECT_EQ(CutTo(FormatGeneral(0.00009, '.'), 5), "9E-5");
    EXPECT_EQ(CutTo("19.999", 4), "19.9");
    EXPECT_EQ(CutTo("", 5), "");
}

// The last character's code decides: a stop is added when it is above that of the full stop, 46.
// Letters, digits and the slash (47) get one; the quote (39), the dash (45) and the stop itself do
// not. An empty text stays empty.
TEST(ErrorBoxText, AddsAFullStopAfterCharactersAboveIt) {
    EXPECT_EQ(ErrorBoxText("File not found"), "File not found.");
    EXPECT_EQ(ErrorBoxText("I/O error 112"), "I/O error 112.");
    EXPECT_EQ(ErrorBoxText("'' is not a valid integer value"), "'' is not a valid integer value.");
    EXPECT_EQ(ErrorBoxText("'x' is"), "'x' is.");
    EXPECT_EQ(ErrorBoxText("ends in a quote '"), "ends in a quote '");
    EXPECT_EQ(ErrorBoxText("ends in a stop."), "ends in a stop.");
    EXPECT_EQ(ErrorBoxText("ends in a dash -"), "ends in a dash -");
    EXPECT_EQ(ErrorBoxText("ends in a slash /"), "ends in a slash /.");
    EXPECT_EQ(ErrorBoxText(""), "");
}

} // namespace
} // namespace morrick
