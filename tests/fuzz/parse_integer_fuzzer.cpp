// ParseInteger on any text: it accepts exactly the texts of the gear and count field grammar, with
// the value a plain reading of the digits gives, and refuses the rest with the field's message.
#include "Failure.h"
#include "FuzzSupport.h"
#include "NumberText.h"
#include "ShownText.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using morrick::fuzz::Printable;

bool IsDecimal(char c) {
    return c >= '0' && c <= '9';
}

bool IsHex(char c) {
    return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

unsigned HexDigit(char c) {
    if (IsDecimal(c))
        return static_cast<unsigned>(c - '0');
    return static_cast<unsigned>((c | 0x20) - 'a' + 10);
}

// The reading the grammar gives, worked out on the digit string itself: leading zeros are
// dropped and what is left is compared with the limits as text, so no arithmetic can wrap.
std::optional<std::int32_t> GrammarReading(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool hex = false;
    bool negative = false;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        hex = true;
        text.remove_prefix(2);
    } else if (!text.empty() && (text[0] == '$' || text[0] == 'x' || text[0] == 'X')) {
        hex = true;
        text.remove_prefix(1);
    } else if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (const char c : text)
        if (hex ? !IsHex(c) : !IsDecimal(c))
            return std::nullopt;
    while (text.size() > 1 && text[0] == '0')
        text.remove_prefix(1);

    if (hex) {
        if (text.size() > 8)
            return std::nullopt;
        std::uint32_t pattern = 0;
        for (const char c : text)
            pattern = pattern << 4 | HexDigit(c);
        return static_cast<std::int32_t>(pattern);
    }
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    if (text.size() > limit.size() || (text.size() == limit.size() && text > limit))
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text)
        value = value * 10 + (c - '0');
    return static_cast<std::int32_t>(negative ? -value : value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = GrammarReading(text);
    try {
        const std::int32_t value = morrick::ParseInteger(text);
        FUZZ_REQUIRE(expected.has_value(), "accepted " + Printable(text) + " as " +
                                               std::to_string(value) + "; the grammar refuses it");
        FUZZ_REQUIRE(value == *expected, Printable(text) + " read as " + std::to_string(value) +
                                             ", expected " + std::to_string(*expected));
    } catch (const morrick::Failure& failure) {
        FUZZ_REQUIRE(!expected.has_value(), "refused " + Printable(text) + "; expected " +
                                                std::to_string(expected.value_or(0)));
        // The text as the message quotes it: every byte readable, controls and NUL escaped.
        const std::string message = morrick::QuotedText(text) + " is not a valid integer value";
        FUZZ_REQUIRE(failure.what() == message,
                     "message " + Printable(failure.what()) + " for " + Printable(text));
    }
    return 0;
}
