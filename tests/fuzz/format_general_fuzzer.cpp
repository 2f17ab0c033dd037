// FormatGeneral on any 80-bit pattern, the first ten input bytes (an eleventh byte "," makes ","
// the separator): NaNs, infinities, denormals, pseudo-denormals and unnormals included. The text
// must follow the format's grammar (fixed or scientific, at most 15 significant digits, no
// trailing zero digits), equal the text worked out here from the exact decimal expansion of the
// value, and, for normal values, read back within half a unit of its 15th digit.
#include "FuzzSupport.h"
#include "NumberText.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using morrick::fuzz::Printable;

enum class Kind { Zero, Finite, Infinity, NotANumber };

// What the x87 makes of a bit pattern. An exponent of all ones is an infinity when only the
// integer bit is set and otherwise a NaN (pseudo-infinities and pseudo-NaNs, with the integer bit
// clear, are invalid operands and act as NaNs). A zero exponent is a zero or a denormal; with the
// integer bit set it is a pseudo-denormal, which the x87 reads with the same scale as a denormal.
// Any other exponent with the integer bit clear is an unnormal, an invalid operand.
struct Pattern {
    Kind kind = Kind::Zero;
    bool negative = false;
    long double magnitude = 0; // canonical encoding of the value, for finite patterns
    bool normal = false;
};

Pattern Decode(const std::uint8_t* bytes) {
    std::uint64_t mantissa;
    std::uint16_t signExponent;
    std::memcpy(&mantissa, bytes, 8);
    std::memcpy(&signExponent, bytes + 8, 2);
    Pattern p;
    p.negative = signExponent >> 15;
    const int exponent = signExponent & 0x7FFF;
    const bool integerBit = mantissa >> 63;
    if (exponent == 0x7FFF) {
        p.kind = integerBit && (mantissa << 1) == 0 ? Kind::Infinity : Kind::NotANumber;
    } else if (exponent == 0) {
        p.kind = mantissa == 0 ? Kind::Zero : Kind::Finite;
        p.magnitude = std::ldexp(static_cast<long double>(mantissa), 1 - 16383 - 63);
    } else if (!integerBit) {
        p.kind = Kind::NotANumber;
    } else {
        p.kind = Kind::Finite;
        p.normal = true;
        p.magnitude = std::ldexp(static_cast<long double>(mantissa), exponent - 16383 - 63);
    }
    return p;
}

// Adds one at the last of the digits; true when the carry runs out of the front.
bool RoundUp(std::string& digits) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    return true;
}

// The text the format's rules give for a positive finite value, from 61 correctly rounded
// digits of it (enough to tell a tie at the 19th digit from a near-tie).
std::string ExpectedText(long double magnitude, bool negative, char separator) {
    if (magnitude == 0)
        return "0";
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.60Le", magnitude);
    std::string all;
    const char* s = buffer;
    for (; *s != 'e'; ++s)
        if (*s != '.')
            all += *s;
    int exponent = std::atoi(s + 1); // value = d.ddd x 10^exponent

    // 18 digits, to nearest with ties to even.
    std::string digits = all.substr(0, 18);
    const char next = all[18];
    const bool beyondHalf = all.find_first_not_of('0', 19) != std::string::npos;
    if (next > '5' || (next == '5' && (beyondHalf || (digits[17] - '0') % 2 == 1)))
        exponent += RoundUp(digits);
    // 15 digits, a half at the 16th rounded up.
    const bool up = digits[15] >= '5';
    digits.resize(15);
    if (up)
        exponent += RoundUp(digits);
    digits.erase(digits.find_last_not_of('0') + 1);

    const int e = exponent + 1; // value = 0.ddd x 10^e
    const int n = static_cast<int>(digits.size());
    std::string text = negative ? "-" : "";
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            text += "0";
            text += separator;
            text += std::string(-e, '0') + digits;
        } else if (n <= e) {
            text += digits + std::string(e - n, '0');
        } else {
            text += digits.substr(0, e);
            text += separator;
            text += digits.substr(e);
        }
    } else {
        text += digits[0];
        if (n > 1) {
            text += separator;
            text += digits.substr(1);
        }
        text += "E" + std::to_string(e - 1);
    }
    return text;
}

bool AllDigits(std::string_view s) {
    return s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The format's grammar alone, without the value: "NAN", "INF", or
//   [-] ("0" | [1-9][0-9]*) [sep [0-9]*[1-9]]       fixed, magnitudes 0.0001 up to below 1E15
//   [-] [1-9] [sep [0-9]*[1-9]] "E" [-] exponent    scientific, exponents from 15 or to -5
// with at most 15 significant digits.
bool FollowsGrammar(std::string_view text, char separator) {
    if (text == "NAN" || text == "INF")
        return true;
    if (text.starts_with('-'))
        text.remove_prefix(1);
    std::string_view exponent;
    bool scientific = false;
    if (const auto at = text.find('E'); at != std::string_view::npos) {
        scientific = true;
        exponent = text.substr(at + 1);
        text = text.substr(0, at);
    }
    std::string_view integer = text;
    std::string_view fraction;
    bool hasFraction = false;
    if (const auto at = text.find(separator); at != std::string_view::npos) {
        hasFraction = true;
        integer = text.substr(0, at);
        fraction = text.substr(at + 1);
    }
    if (integer.empty() || !AllDigits(integer) || !AllDigits(fraction))
        return false;
    if (hasFraction && (fraction.empty() || fraction.back() == '0'))
        return false;
    if (scientific) {
        const bool negativeExponent = exponent.starts_with('-');
        if (negativeExponent)
            exponent.remove_prefix(1);
        if (exponent.empty() || !AllDigits(exponent) ||
            (exponent.size() > 1 && exponent[0] == '0') || exponent.size() > 4)
            return false;
        const int value = std::atoi(std::string(exponent).c_str());
        return integer.size() == 1 && integer[0] != '0' && fraction.size() <= 14 &&
               (negativeExponent ? value >= 5 : value >= 15);
    }
    if (integer == "0") {
        const std::size_t zeros = fraction.find_first_not_of('0');
        return !hasFraction || (zeros <= 3 && fraction.size() - zeros <= 15);
    }
    return integer[0] != '0' && integer.size() + fraction.size() <= 15;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::uint8_t bytes[11] = {};
    std::memcpy(bytes, data, size < sizeof bytes ? size : sizeof bytes);
    const char separator = bytes[10] == ',' ? ',' : '.';
    long double x = 0;
    std::memcpy(&x, bytes, 10);

    const Pattern p = Decode(bytes);
    const std::string text = morrick::FormatGeneral(x, separator);
    char hex[64];
    std::snprintf(hex, sizeof hex, "pattern %02X%02X %02X%02X%02X%02X%02X%02X%02X%02X", bytes[9],
                  bytes[8], bytes[7], bytes[6], bytes[5], bytes[4], bytes[3], bytes[2], bytes[1],
                  bytes[0]);

    FUZZ_REQUIRE(FollowsGrammar(text, separator),
                 std::string(hex) + " written as " + Printable(text));
    std::string expected;
    switch (p.kind) {
    case Kind::NotANumber:
        expected = "NAN";
        break;
    case Kind::Infinity:
        expected = "INF";
        break;
    case Kind::Zero:
        expected = "0";
        break;
    case Kind::Finite:
        expected = ExpectedText(p.magnitude, p.negative, separator);
        break;
    }
    FUZZ_REQUIRE(text == expected,
                 std::string(hex) + " written as " + Printable(text) + ", expected " + expected);

    if (p.kind == Kind::Finite && p.normal) {
        // Read back, the text lies within half a unit of its 15th digit of the value (plus the
        // little the first rounding to 18 digits can add).
        std::string c(text);
        for (char& ch : c)
            if (ch == separator)
                ch = '.';
        const long double back = std::fabs(std::strtold(c.c_str(), nullptr));
        char scale[64];
        std::snprintf(scale, sizeof scale, "%.20Le", p.magnitude);
        const int e = std::atoi(std::strchr(scale, 'e') + 1) + 1;
        if (e > -4900) {
            const long double unit = std::pow(10.0L, e - 15);
            FUZZ_REQUIRE(std::fabs(back - p.magnitude) <= unit * 0.5011L,
                         std::string(hex) + " written as " + Printable(text) +
                             ", more than half a unit of the 15th digit away");
        }
    }
    return 0;
}
