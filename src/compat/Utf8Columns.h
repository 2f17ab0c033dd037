// The columns a UTF-8 text takes on a terminal, counted as libunistring's u8_width counts them
// for the "UTF-8" encoding, for a build without libunistring (the web build; uniwidth/uniwidth.h).
// The native build uses libunistring itself and tests these against it.
#pragma once

#include <cstddef>
#include <cstdint>

namespace morrick::compat {

// The width of one code point as uc_width gives it: -1 for a control, 0 for a combining mark or
// another character of no width, 2 for a wide one (CJK ideographs, full-width forms), else 1.
int CharColumns(std::uint32_t uc);

// The columns of the first n bytes of s: the widths of its characters, controls counted as none;
// a byte that does not start a valid sequence is one replacement character (width 1) with the
// bytes of a valid start of a sequence it begins; a zero byte ends the text.
int Utf8Columns(const std::uint8_t* s, std::size_t n);

} // namespace morrick::compat
