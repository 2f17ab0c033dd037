// libunistring's u8_width for a build without libunistring (the web build), so that the chart's
// code is the same in both.
#pragma once

#include "../Utf8Columns.h"

#include <cstddef>
#include <cstdint>

inline int u8_width(const std::uint8_t* s, std::size_t n, const char* /*encoding: UTF-8*/) {
    return morrick::compat::Utf8Columns(s, n);
}
