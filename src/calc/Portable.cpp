#include "Portable.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <unistd.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
// clang-format off
EM_JS(int, NodeIsTerminal, (int fd), { return require('tty').isatty(fd) ? 1 : 0; });
// clang-format on
#endif

namespace morrick {

namespace {

// The "C" locale, whatever the process locale is.
locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

double StrtodC(const std::string& text) {
    return strtod_l(text.c_str(), nullptr, CLocale());
}

} // namespace

std::string ShortestTextByPrintf(double x) {
    if (std::isnan(x))
        return std::signbit(x) ? "-nan" : "nan";
    if (std::isinf(x))
        return x < 0 ? "-inf" : "inf";
    if (x == 0)
        return std::signbit(x) ? "-0" : "0";
    // The fewest significant digits that read back as x; "%.*e" rounds to the nearest, which is
    // the nearest of those digits to x.
    std::array<char, 40> text{};
    int digits = 1;
    for (; digits < 17; ++digits) {
        std::snprintf(text.data(), text.size(), "%.*e", digits - 1, x);
        if (StrtodC(text.data()) == x)
            break;
    }
    std::snprintf(text.data(), text.size(), "%.*e", digits - 1, x);
    const std::string scientific = text.data();
    // The same digits in fixed notation.
    const std::size_t e = scientific.find('e');
    const int exponent = std::atoi(scientific.c_str() + e + 1);
    std::string figures;
    for (std::size_t i = 0; i < e; ++i)
        if (scientific[i] >= '0' && scientific[i] <= '9')
            figures += scientific[i];
    std::string fixed = x < 0 ? "-" : "";
    if (exponent < 0) {
        fixed += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + figures;
    } else if (static_cast<std::size_t>(exponent) + 1 >= figures.size()) {
        // A whole number has its exact digits ("%.0f"), not the shortest ones and zeros; it takes
        // as many, so only where fixed notation can still be the shorter.
        if (fixed.size() + static_cast<std::size_t>(exponent) + 1 > scientific.size())
            return scientific;
        std::snprintf(text.data(), text.size(), "%.0f", std::fabs(x));
        fixed += text.data();
    } else {
        const auto whole = static_cast<std::size_t>(exponent) + 1;
        fixed += figures.substr(0, whole) + "." + figures.substr(whole);
    }
    return fixed.size() <= scientific.size() ? fixed : scientific;
}

std::string ShortestText(double x) {
#if defined(__cpp_lib_to_chars)
    std::array<char, 32> text;
    const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), x);
    return std::string(text.data(), error == std::errc() ? end : text.data());
#else
    return ShortestTextByPrintf(x);
#endif
}

bool IsTerminal(int fd) {
#ifdef __EMSCRIPTEN__
    return NodeIsTerminal(fd) != 0;
#else
    return ::isatty(fd) == 1;
#endif
}

double ReadCDouble(std::string_view text) {
#if defined(__cpp_lib_to_chars)
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
#else
    return StrtodC(std::string(text));
#endif
}

} // namespace morrick
