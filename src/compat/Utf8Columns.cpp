#include "Utf8Columns.h"

#include <algorithm>
#include <iterator>

namespace morrick::compat {

namespace {

struct WidthRange {
    std::uint32_t first;
    std::uint32_t last;
    int width;
};

constexpr WidthRange kWidths[] = {
#include "WidthTable.inc"
};

constexpr std::uint32_t kReplacement = 0xFFFD;

bool Continues(std::uint8_t byte) {
    return (byte ^ 0x80) < 0x40;
}

// One character from s (n >= 1 bytes) as u8_width reads it: its code point and the bytes it
// takes. A lead byte and the continuation bytes it wants make a code point, a replacement
// character when that is an overlong form (a surrogate or one beyond U+10FFFF stays as it is,
// their width is 1 either way); a lead byte with fewer of them than it wants, before another byte
// or the end, is one replacement character with those it has; any other byte is one by itself.
int Decode(const std::uint8_t* s, std::size_t n, std::uint32_t& uc) {
    const std::uint8_t c = s[0];
    uc = kReplacement;
    if (c < 0x80) {
        uc = c;
        return 1;
    }
    const int length = c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF8 ? 4 : 1;
    if (length == 1)
        return 1;
    int taken = 1;
    while (taken < length && static_cast<std::size_t>(taken) < n && Continues(s[taken]))
        ++taken;
    if (taken < length)
        return length == 2 ? 1 : taken; // a two-byte lead without its byte stands alone
    uc = c & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        uc = (uc << 6) | std::uint32_t(s[i] ^ 0x80);
    if (length > 2 && uc < (length == 3 ? 0x800u : 0x10000u)) // C2 and on: never overlong
        uc = kReplacement;
    return length;
}

} // namespace

int CharColumns(std::uint32_t uc) {
    const auto after =
        std::upper_bound(std::begin(kWidths), std::end(kWidths), uc,
                         [](std::uint32_t u, const WidthRange& r) { return u < r.first; });
    if (after == std::begin(kWidths))
        return 1;
    const WidthRange& range = *std::prev(after);
    return uc <= range.last ? range.width : 1;
}

int Utf8Columns(const std::uint8_t* s, std::size_t n) {
    int columns = 0;
    const std::uint8_t* end = s + n;
    while (s < end) {
        std::uint32_t uc;
        s += Decode(s, static_cast<std::size_t>(end - s), uc);
        if (uc == 0)
            break;
        const int width = CharColumns(uc);
        if (width > 0)
            columns += width;
    }
    return columns;
}

} // namespace morrick::compat
