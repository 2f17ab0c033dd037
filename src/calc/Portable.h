// Standard library functions a toolchain may lack or get wrong, each filled in here once:
// emscripten's libc++ has no std::bit_cast and no floating-point std::to_chars or
// std::from_chars, and its isatty answers for node's streams wrongly. Where the library has them
// they are used as they are.
#pragma once

#include <bit>
#include <charconv>
#include <string>
#include <string_view>

namespace morrick {

template <class To, class From> constexpr To BitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    return __builtin_bit_cast(To, from);
#endif
}

// The shortest text that reads back as x, as std::to_chars(first, last, x) writes it: fixed or
// scientific notation, whichever is shorter (fixed on a tie): "1.5", "1e+05", "-0", "inf".
std::string ShortestText(double x);
// The same through the C library's printing, for a library without std::to_chars of reals; the
// tests hold it to std::to_chars.
std::string ShortestTextByPrintf(double x);

// Whether the file descriptor is a terminal (isatty). Under node, emscripten's C library takes
// its standard streams for terminals wherever they go; node itself is asked there.
bool IsTerminal(int fd);

// The value of a decimal text in the C locale's form ("12.5", "-1e-3"), correctly rounded, as
// std::from_chars reads it; 0 when the text is no number.
double ReadCDouble(std::string_view text);

} // namespace morrick
