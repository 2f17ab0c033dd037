/*
 * Turns typed text into integers and reals, and turns extended-precision values back into short
 * decimal text. Reading a real goes in two stages: a scan splits the text into sign, digits and
 * exponent without judging it, then the parser decides whether that is a number and has it
 * converted. Writing goes the other way, from a magnitude to at most 15 significant digits with a
 * decimal exponent, which are then laid out in plain or exponent form. The separator is passed in
 * by the caller, and text that cannot be read as a number throws Failure.
 */
#include "NumberText.h"
#include "ShownText.h"

#include "ExtendedParts.h"

#include <algorithm>
#include <cstdlib>

namespace morrick {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Returns -1 for a character that is no hex digit, which is what ends the hex loop in
// ParseInteger.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

// The scan compares the separator with one char at a time, so an empty, multi-byte or non-ASCII
// locale point falls back to '.'.
char UsableDecimalSeparator(std::string_view localePoint) {
    const bool singleAscii =
        localePoint.size() == 1 && static_cast<unsigned char>(localePoint[0]) < 128;
    return singleAscii ? localePoint[0] : '.';
}

// Leading spaces are skipped, but trailing ones fail because the digits must reach the end of the
// text. A sign and a hex prefix exclude each other: "-$5" fails at the '$'.
std::int32_t ParseInteger(std::string_view text) {
    const auto fail = [&]() -> std::int32_t {
        throw Failure(QuotedText(text) + " is not a valid integer value");
    };
    const std::size_t n = text.size();
    std::size_t p = 0;
    while (p < n && text[p] == ' ')
        ++p;

    bool negative = false;
    bool hex = false;
    if (p < n && (text[p] == '+' || text[p] == '-')) {
        negative = text[p] == '-';
        ++p;
    } else if (p < n && (text[p] == '$' || text[p] == 'x' || text[p] == 'X')) {
        hex = true;
        ++p;
    } else if (p + 1 < n && text[p] == '0' && (text[p + 1] == 'x' || text[p + 1] == 'X')) {
        hex = true;
        p += 2;
    }

    const std::size_t first = p;
    std::uint64_t value = 0;
    if (hex) {
        for (int digit; p < n && (digit = HexValue(text[p])) >= 0; ++p) {
            value = value * 16 + static_cast<std::uint64_t>(digit);
            // Testing after each digit keeps value far from 64-bit overflow, however long the text
            // is.
            if (value > 0xFFFFFFFFu)
                return fail();
        }
    } else {
        for (; p < n && IsDigit(text[p]); ++p) {
            value = value * 10 + static_cast<std::uint64_t>(text[p] - '0');
            // One more than the largest positive value is let through here, since -2147483648
            // needs it; without a minus sign it is refused further down.
            if (value > 2147483648u)
                return fail();
        }
    }
    if (p == first || p != n)
        return fail();
    // Hex covers all 32 bits and wraps to a signed value: $FFFFFFFF gives -1.
    if (hex)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (negative)
        return static_cast<std::int32_t>(-static_cast<std::int64_t>(value));
    if (value > 2147483647u)
        return fail();
    return static_cast<std::int32_t>(value);
}

// Takes the longest number-like prefix and never fails; length tells the caller where it stopped.
// Spaces are not skipped, and any digit run may be empty, even the one after an exponent mark.
DecimalNumber ScanDecimal(std::string_view text, char separator) {
    DecimalNumber number;
    const std::size_t n = text.size();
    std::size_t p = 0;
    const auto digits = [&] {
        const std::size_t first = p;
        while (p < n && IsDigit(text[p]))
            ++p;
        return text.substr(first, p - first);
    };
    if (p < n && (text[p] == '+' || text[p] == '-'))
        number.negative = text[p++] == '-';
    number.whole = digits();
    if (p < n && text[p] == separator) {
        ++p;
        number.separator = true;
        number.fraction = digits();
    }
    if (p < n && (text[p] == 'E' || text[p] == 'e')) {
        ++p;
        number.exponentMark = true;
        if (p < n && (text[p] == '+' || text[p] == '-'))
            number.exponentNegative = text[p++] == '-';
        number.exponentDigits = digits();
        // Capping at each step keeps a long exponent from overflowing.
        for (char c : number.exponentDigits)
            number.exponent = std::min(number.exponent * 10 + (c - '0'), kExponentCeiling);
    }
    number.length = p;
    return number;
}

Extended DecimalValue(const DecimalNumber& number) {
    // Rebuilt in the C locale's form.
    std::string text;
    text += number.negative ? '-' : '+';
    text += number.whole;
    if (number.separator)
        text.append(".").append(number.fraction);
    text += number.exponentNegative ? "e-" : "e";
    text += std::to_string(number.exponent);
    return ReadCDecimal(text.c_str());
}

double ParseReal(std::string_view text, char separator) {
    const auto fail = [&]() -> double {
        throw Failure(QuotedText(text) + " is not a valid floating point value");
    };
    std::size_t p = 0;
    while (p < text.size() && text[p] == ' ')
        ++p;
    const DecimalNumber number = ScanDecimal(text.substr(p), separator);
    p += number.length;
    while (p < text.size() && text[p] == ' ')
        ++p;
    // A number needs a digit or the separator before its exponent. The digits of an exponent are
    // taken only while it is below 500, so one of 5000 or more leaves a digit unread.
    if (p != text.size() || !(number.HasDigits() || number.separator) || number.exponent >= 5000)
        return fail();
    // With no digits there is nothing to convert, so the zero is made here and keeps its sign.
    if (!number.HasDigits()) // a lone separator
        return number.negative ? -0.0 : 0.0;
    const Extended value = DecimalValue(number);
    if (std::isinf(value))
        return fail(); // beyond the extended range
    return StoreDouble(value);
}

// The result reads as 0.DIGITS times 10 to the exponent: 1234.5 is written as 1.2345e3 and gives
// digits 12345 with exponent 4. Zero returns early with no digits set.
DecimalDigits RoundTo15Digits(Extended magnitude) {
    DecimalDigits d;
    magnitude = CanonicalExtended(magnitude);
    if (magnitude == 0)
        return d;
    // 18 significant digits, correctly rounded with ties to even.
    char buffer[64];
    WriteScientific18(magnitude, buffer, sizeof buffer);
    char eighteen[18];
    int count = 0;
    const char* s = buffer;
    for (; *s && *s != 'e'; ++s)
        if (IsDigit(*s) && count < 18)
            eighteen[count++] = *s;
    int exponent = *s == 'e' ? std::atoi(s + 1) : 0;

    // Then to 15 digits, a half at the 16th digit rounded up.
    if (eighteen[15] >= '5') {
        // The carry runs left through the nines. If all 15 are nines they become 1 followed by
        // zeros, and the exponent goes up by one.
        int i = 14;
        while (i >= 0 && eighteen[i] == '9')
            eighteen[i--] = '0';
        if (i >= 0) {
            ++eighteen[i];
        } else {
            eighteen[0] = '1';
            ++exponent;
        }
    }
    int kept = 15;
    while (kept > 0 && eighteen[kept - 1] == '0')
        --kept;
    for (int i = 0; i < kept; ++i)
        d.digits[i] = eighteen[i];
    d.count = kept;
    d.exponent = exponent + 1;
    return d;
}

// With 1234.5 (digits 12345, e = 4) the separator goes after the fourth digit.
std::string FormatGeneral(Extended x, char separator) {
    if (std::isnan(x))
        return "NAN";
    if (std::isinf(x))
        return "INF";
    const DecimalDigits d = RoundTo15Digits(std::fabs(x));
    // Tested before the sign is written, so a negative zero also shows as "0".
    if (d.count == 0)
        return "0";
    const std::string_view digits(d.digits, static_cast<std::size_t>(d.count));
    const int e = d.exponent;
    std::string text;
    if (x < 0)
        text += '-';
    // Plain form runs from 0.0001 up to 15 whole digits: 0.00012 has e = -3 and gets three zeros
    // after the separator, while 0.000012 has e = -4 and becomes 1.2E-5.
    if (e >= -3 && e <= 15) {
        if (e <= 0) {
            text += '0';
            text += separator;
            text.append(static_cast<std::size_t>(-e), '0');
            text += digits;
        } else if (d.count <= e) {
            text += digits;
            text.append(static_cast<std::size_t>(e - d.count), '0');
        } else {
            text += digits.substr(0, static_cast<std::size_t>(e));
            text += separator;
            text += digits.substr(static_cast<std::size_t>(e));
        }
    } else {
        text += digits[0];
        if (d.count > 1) {
            text += separator;
            text += digits.substr(1);
        }
        text += 'E';
        // One less than e, because here the separator follows the first digit instead of preceding
        // it.
        text += std::to_string(e - 1);
    }
    return text;
}

// n counts bytes; a text shorter than n comes back whole.
std::string CutTo(std::string_view text, std::size_t n) {
    return std::string(text.substr(0, n));
}

} // namespace morrick
