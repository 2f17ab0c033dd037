#include "ShownText.h"

namespace morrick {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The length of the UTF-8 character at the start of the text, its code point in code; 0 when
// the bytes there are none (a lone continuation byte, a lead byte cut short or followed by no
// continuation, an overlong form, a surrogate, beyond U+10FFFF).
std::size_t CharacterAt(std::string_view text, char32_t& code) {
    const auto byte = static_cast<unsigned char>(text[0]);
    std::size_t length = byte < 0x80                   ? 1
                         : byte >= 0xC2 && byte < 0xE0 ? 2
                         : byte >= 0xE0 && byte < 0xF0 ? 3
                         : byte >= 0xF0 && byte < 0xF5 ? 4
                                                       : 0;
    code = length == 1 ? byte : length == 2 ? byte & 0x1F : length == 3 ? byte & 0x0F : byte & 0x07;
    for (std::size_t k = 1; k < length; ++k) {
        const auto next = k < text.size() ? static_cast<unsigned char>(text[k]) : 0;
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3F);
    }
    if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) ||
        (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
        return 0;
    return length;
}

// Whether a character, shown as it is, would act on the text around it or not show at all.
bool Hidden(char32_t code) {
    return (code >= 0x80 && code < 0xA0) || code == 0x61C || code == 0x200E || code == 0x200F ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
           code == 0xFEFF;
}

} // namespace

std::string ReadableText(std::string_view text) {
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char32_t code = 0;
        const std::size_t length = CharacterAt(text.substr(i), code);
        if (length == 0 || byte < 32 || byte == 127) {
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
            ++i;
        } else if (Hidden(code)) {
            shown += {'\\',
                      'u',
                      kHex[code >> 12],
                      kHex[(code >> 8) & 15],
                      kHex[(code >> 4) & 15],
                      kHex[code & 15]};
            i += length;
        } else {
            shown.append(text.substr(i, length));
            i += length;
        }
    }
    return shown;
}

std::string QuotedText(std::string_view text) {
    return "'" + ReadableText(text) + "'";
}

} // namespace morrick
