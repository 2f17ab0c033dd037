// ParseReal on any text after the first input byte, which picks the decimal separator ("," when
// it is a comma, else "."): it accepts exactly the texts of the leadscrew, thread and max-error
// field grammar, with the value a separate decimal reading gives, and refuses the rest with the
// field's message or, beyond the 64-bit range, with the overflow message. Every value it gives,
// and every 64-bit value in the input, survives being written by FormatGeneral and read back (see
// RoundTrip).
#include "Failure.h"
#include "FuzzSupport.h"
#include "NumberText.h"
#include "ShownText.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

using morrick::fuzz::Printable;

bool IsDecimal(char c) {
    return c >= '0' && c <= '9';
}

std::string_view StripZeros(std::string_view digits) {
    while (!digits.empty() && digits[0] == '0')
        digits.remove_prefix(1);
    return digits;
}

std::string Show(double x) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17g (%a)", x, x);
    return buffer;
}

// A text split up by the grammar: [spaces][sign][digits][sep digits][(E|e)[sign]digits][spaces].
struct Reading {
    bool valid = false;
    bool negative = false;
    std::string integerDigits;
    std::string fractionDigits;
    long exponent = 0;
};

Reading GrammarReading(std::string_view t, char separator) {
    Reading r;
    std::size_t p = 0;
    const std::size_t n = t.size();
    while (p < n && t[p] == ' ')
        ++p;
    if (p < n && (t[p] == '+' || t[p] == '-'))
        r.negative = t[p++] == '-';
    while (p < n && IsDecimal(t[p]))
        r.integerDigits += t[p++];
    bool separatorSeen = false;
    if (p < n && t[p] == separator) {
        separatorSeen = true;
        ++p;
        while (p < n && IsDecimal(t[p]))
            r.fractionDigits += t[p++];
    }
    if (r.integerDigits.empty() && !separatorSeen)
        return r;
    if (p < n && (t[p] == 'E' || t[p] == 'e')) {
        ++p;
        bool negativeExponent = false;
        if (p < n && (t[p] == '+' || t[p] == '-'))
            negativeExponent = t[p++] == '-';
        const std::size_t first = p;
        while (p < n && IsDecimal(t[p]))
            ++p;
        const std::string_view run = t.substr(first, p - first);
        if (!run.empty()) {
            // A digit is taken only while the exponent read so far is below 500, so the whole
            // run is taken exactly when the run without its last digit is below 500.
            const std::string_view before = StripZeros(run.substr(0, run.size() - 1));
            if (before.size() > 3 || (before.size() == 3 && before >= "500"))
                return r;
            r.exponent = std::strtol(std::string(StripZeros(run)).c_str(), nullptr, 10);
            if (negativeExponent)
                r.exponent = -r.exponent;
        }
    }
    while (p < n && t[p] == ' ')
        ++p;
    r.valid = p == n;
    return r;
}

bool WithinOneStep(double value, double nearest) {
    return value == nearest || value == std::nextafter(nearest, HUGE_VAL) ||
           value == std::nextafter(nearest, -HUGE_VAL);
}

// FormatGeneral's 15 digits do not tell every pair of doubles apart, so a value written and read
// back need not be the same value; what holds is that it is written the same again, and that a
// value whose decimal digits end within 15 digits comes back as itself. The one exception is at
// the top of the range: 15 digits round the largest doubles up to 1.79769313486232E308, which
// lies beyond the 64-bit range and is read back as an overflow.
void RoundTrip(double x, char separator) {
    if (!std::isfinite(x))
        return;
    const std::string text = morrick::FormatGeneral(x, separator);
    double back = 0;
    try {
        back = morrick::ParseReal(text, separator);
    } catch (const morrick::Failure& failure) {
        const std::string top = std::string("1") + separator + "79769313486232E308";
        FUZZ_REQUIRE(
            std::string(failure.what()) == morrick::kOverflow && (text == top || text == "-" + top),
            Show(x) + " written as " + Printable(text) + " and read back: " + failure.what());
        return;
    }
    const std::string again = morrick::FormatGeneral(back, separator);
    FUZZ_REQUIRE(again == text, Show(x) + " written as " + Printable(text) + ", read back as " +
                                    Show(back) + " and written as " + Printable(again));

    // The exact decimal expansion of a double has at most 767 significant digits.
    char exact[800];
    std::snprintf(exact, sizeof exact, "%.770e", std::fabs(x));
    const char* digits = exact + 2; // after the first digit and the point
    const bool exactIn15 = std::strspn(digits + 14, "0") == 770 - 14;
    if (exactIn15 && x != 0)
        FUZZ_REQUIRE(back == x, Show(x) + " written exactly as " + Printable(text) +
                                    " and read back as " + Show(back));
}

void CheckParse(std::string_view text, char separator) {
    const Reading r = GrammarReading(text, separator);
    // The text as the message quotes it: every byte readable, controls and NUL escaped.
    const std::string invalid = morrick::QuotedText(text) + " is not a valid floating point value";
    double value = 0;
    try {
        value = morrick::ParseReal(text, separator);
    } catch (const morrick::Failure& failure) {
        const std::string message = failure.what();
        if (!r.valid) {
            FUZZ_REQUIRE(message == invalid,
                         "message " + Printable(message) + " for " + Printable(text));
            return;
        }
        // Valid text fails only beyond the extended range (as text) or the 64-bit range.
        const std::string_view significant = StripZeros(r.integerDigits + r.fractionDigits);
        const long e10 = static_cast<long>(significant.size()) - 1 + r.exponent -
                         static_cast<long>(r.fractionDigits.size());
        const bool tooBigForExtended = !significant.empty() && e10 >= 4932 && message == invalid;
        const bool tooBigForDouble =
            !significant.empty() && e10 >= 308 && message == morrick::kOverflow;
        FUZZ_REQUIRE(tooBigForExtended || tooBigForDouble,
                     "refused " + Printable(text) + " with " + Printable(message));
        FUZZ_REQUIRE(e10 < 4933 || tooBigForExtended,
                     Printable(text) + " is beyond the extended range, refused with " +
                         Printable(message));
        if (tooBigForDouble && e10 < 4932 && e10 == 308) {
            const std::string canonical = (r.negative ? "-0" : "0") + r.integerDigits + "." +
                                          r.fractionDigits + "e" + std::to_string(r.exponent);
            const double nearest = std::strtod(canonical.c_str(), nullptr);
            FUZZ_REQUIRE(!std::isfinite(nearest) || std::fabs(nearest) == DBL_MAX,
                         Printable(text) + " overflows, but its nearest double is " +
                             Show(nearest));
        }
        return;
    }
    FUZZ_REQUIRE(r.valid, "accepted " + Printable(text) + " as " + Show(value));

    const std::string_view significant = StripZeros(r.integerDigits + r.fractionDigits);
    if (significant.empty()) {
        FUZZ_REQUIRE(value == 0 && std::signbit(value) == r.negative,
                     Printable(text) + " read as " + Show(value));
    } else {
        const long e10 = static_cast<long>(significant.size()) - 1 + r.exponent -
                         static_cast<long>(r.fractionDigits.size());
        FUZZ_REQUIRE(e10 <= 308,
                     Printable(text) + " is beyond the 64-bit range, read as " + Show(value));
        const std::string canonical = (r.negative ? "-0" : "0") + r.integerDigits + "." +
                                      r.fractionDigits + "e" + std::to_string(r.exponent);
        const double nearest = std::strtod(canonical.c_str(), nullptr);
        // Rounding first to extended and then to 64 bits may land one step from the nearest
        // double, on a tie of the second rounding.
        FUZZ_REQUIRE(
            std::isfinite(nearest) ? WithinOneStep(value, nearest) : std::fabs(value) == DBL_MAX,
            Printable(text) + " read as " + Show(value) + ", nearest double " + Show(nearest));
    }
    RoundTrip(value, separator);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const char separator = data[0] == ',' ? ',' : '.';
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckParse(text, separator);
    if (text.size() >= sizeof(double)) {
        double x;
        std::memcpy(&x, text.data(), sizeof x);
        RoundTrip(x, separator);
    }
    return 0;
}
