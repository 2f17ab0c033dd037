#include "ExtendedParts.h"

#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace morrick {

namespace {

// The "C" locale, whatever the process locale is.
locale_t CLocale() {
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
    std::string text(static_cast<std::size_t>(std::snprintf(nullptr, 0, "%+.*Lf", decimals, x)) + 1,
                     '\0');
    text.resize(
        static_cast<std::size_t>(std::snprintf(text.data(), text.size(), "%+.*Lf", decimals, x)));
    return text;
}

} // namespace morrick
