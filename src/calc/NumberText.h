// The text rules for numbers: typed field texts to integers and reals, and reals to the one
// general format of the result lines.
#pragma once

#include "Extended.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace morrick {

// The decimal separator a user may have, from the locale's (its bytes in UTF-8): the locale's
// when it is a single ASCII character, else ".". Both programs take the user's separator by this
// rule.
char UsableDecimalSeparator(std::string_view localePoint);

// Reads a gear or count field. Leading spaces; then "+" or "-" with decimal digits, or (unsigned)
// "$", "x", "X", "0x", "0X" with hexadecimal digits read as a 32-bit two's-complement pattern.
// Nothing may follow. "  30" gives 30, "$1E" gives 30, "$FFFFFFFF" gives -1; "30 " and "-$1E"
// fail with "'30 ' is not a valid integer value".
std::int32_t ParseInteger(std::string_view text);

// Reads a leadscrew, thread or max-error field typed with the user's decimal separator:
// [spaces][sign][digits][sep digits][(E|e)[sign]digits][spaces]. "1e" is 1, a lone separator
// is 0, "1e5000" is not a number (exponent digits are taken only while the exponent is below
// 500). The value is built at extended precision (overflow there: not a number) and stored as a
// 64-bit real ("1E400" fails with "Floating point overflow"). With ',' as separator "8,5" is
// 8.5 and "8.5" fails with "'8.5' is not a valid floating point value".
double ParseReal(std::string_view text, char separator);

// A decimal number as typed, in the grammar the fields and the ratio file share:
// [sign][digits][separator digits][(E|e)[sign][digits]], read from the start of a text for as
// long as the text follows it. Which parts a reader requires, what may stand around the number
// and what a number without digits is worth are each reader's own rules.
struct DecimalNumber {
    bool negative = false;
    std::string_view whole; // the digits before the separator
    bool separator = false;
    std::string_view fraction; // the digits after the separator
    bool exponentMark = false; // "E" or "e"
    bool exponentNegative = false;
    std::string_view exponentDigits;
    long exponent = 0;      // the exponent digits' value, at most kExponentCeiling
    std::size_t length = 0; // characters read
    bool HasDigits() const { return !whole.empty() || !fraction.empty(); }
};

// Far beyond any exponent that leaves a finite, non-zero extended value.
inline constexpr long kExponentCeiling = 100000;

// "-2.5e3x" with "." as separator reads "-2.5e3" (length 6); "1,5" with "," reads all three.
DecimalNumber ScanDecimal(std::string_view text, char separator);

// The value of a number with digits, converted under the C locale whatever the process locale
// is, at extended precision: infinite beyond the extended range, 0 (with its sign) below it.
Extended DecimalValue(const DecimalNumber& number);

// General format with 15 significant digits and the separator given (the user's, or "." where
// the output's format fixes it, as CSV does): 40/3 gives "13.3333333333333", 0.0001 gives
// "0.0001", 0.00009 gives "9E-5", 1E15 gives "1E15".
std::string FormatGeneral(Extended x, char separator);

// The first n characters of the text; nothing is rounded.
std::string CutTo(std::string_view text, std::size_t n);

// The 15 significant digits FormatGeneral writes: |x| = 0.d1d2..dn x 10^exponent, trailing zero
// digits dropped; zero has no digits. Exposed for the fast formatter and the tests.
struct DecimalDigits {
    char digits[16];
    int count = 0;
    int exponent = 0;
};
DecimalDigits RoundTo15Digits(Extended magnitude);

} // namespace morrick
