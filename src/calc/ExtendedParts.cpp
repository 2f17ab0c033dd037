/*
 * Converts extended values from and to decimal text, through the soft namespace's routines when
 * MORRICK_SOFT_EXTENDED is set and through the C library's long double functions otherwise.
 */
#include "ExtendedParts.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>

namespace morrick {

#if MORRICK_SOFT_EXTENDED

Extended ReadCDecimal(const char* text) {
    return soft::ReadNumber(text);
}

int WriteScientific18(Extended x, char* buffer, std::size_t size) {
    return soft::WriteScientific18(x, buffer, size);
}

std::string SignedFixedText(Extended x, int decimals) {
    // The point as the C library's printing writes it in the process locale.
    char half[16];
    std::snprintf(half, sizeof half, "%.1f", 0.5);
    // Drops the digit at each end of "0.5" or "0,5", so a point of several bytes stays whole.
    const std::string_view point = std::string_view(half).substr(1, std::strlen(half) - 2);
    return soft::SignedFixedText(x, decimals, point);
}

#else

namespace {

// The "C" locale, whatever the process locale is.
locale_t CLocale() {
    // Created on the first call and kept for the life of the process.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

} // namespace

Extended ReadCDecimal(const char* text) {
    return strtold_l(text, nullptr, CLocale());
}

int WriteScientific18(Extended x, char* buffer, std::size_t size) {
    return std::snprintf(buffer, size, "%.17Le", x);
}

std::string SignedFixedText(Extended x, int decimals) {
    // The first pass only measures: 12.5 with 2 decimals takes 6 characters, "+12.50", plus the
    // terminating null that the resize below drops.
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%+.*Lf", decimals, x)) + 1,
                     '\0');
    text.resize(
        static_cast<std::size_t>(std::snprintf(text.data(), text.size(), "%+.*Lf", decimals, x)));
    return text;
}

#endif

} // namespace morrick
