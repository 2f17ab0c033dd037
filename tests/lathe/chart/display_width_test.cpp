// The columns a text takes on a terminal, by which the text chart aligns the user's gearbox
// settings: the same in every build (libunistring natively, src/compat on the web; the native
// tests also hold the two to each other for every character).
#include "chart/ChartText.h"

#include <gtest/gtest.h>

#include <string_view>

namespace morrick {
namespace {

TEST(DisplayWidth, CountsWideCombiningControlAndIllFormedTextAsLibunistring) {
    using namespace std::string_view_literals;
    const struct {
        std::string_view text;
        std::size_t columns;
    } cases[] = {
        {"", 0},
        {"Gearbox 3", 9},
        {"\xE4\xBD\x8E\xE9\x80\x9F", 4}, // two CJK ideographs
        {"\xEA\xB0\x80", 2},             // a Hangul syllable
        {"\xE1\x84\x80", 2},             // a leading Hangul jamo
        {"\xE1\x85\xA0", 0},             // a medial one
        {"\xEF\xBC\xA1", 2},             // full-width A
        {"\xE3\x80\x80", 2},             // the ideographic space
        {"\xF0\x9F\x98\x80", 2},         // an emoji
        {"\xE2\x8C\x9A", 2},             // a watch, wide among the symbols
        {"e\xCC\x81", 1},                // e and a combining acute accent
        {"\xD7\x90\xD6\xB8", 1},         // a Hebrew letter and its vowel point
        {"\xE0\xA4\x95\xE0\xA5\x8D", 1}, // a Devanagari consonant and virama
        {"\xC3\xA9t\xC3\xA9", 3},        // precomposed accents
        {"\xCE\xB1\xCE\xB2", 2},         // Greek, narrow outside the CJK encodings
        {"\xC2\xA0", 1},                 // no-break space
        {"\xC2\xAD", 0},                 // soft hyphen
        {"\xE2\x80\x8B", 0},             // zero width space
        {"\xE2\x80\x8D", 0},             // zero width joiner
        {"\xEF\xBB\xBF", 0},             // byte order mark
        {"\xF3\xA0\x80\x81", 0},         // language tag
        {"\xEF\xBF\xBD", 1},             // the replacement character
        {"\t", 0},                       // controls take none
        {"a\x01z", 2},
        {"\x7F", 0},
        {"\xC2\x85", 0},
        {"a\0b"sv, 1}, // a zero byte ends the text
        {"\xFF", 1},   // a byte that starts nothing is one replacement
        {"\x80\x80", 2},
        {"\xC0\x80", 2},
        {"\xC3", 1}, // a sequence cut short is one
        {"\xE4\xBD", 1},
        {"\xF0\x9F\x98", 1},
        {"\xF0\x90\x80", 1},
        {"\xE0\x80\x80", 1},     // an overlong form is one
        {"\xED\xA0\x80", 1},     // a surrogate
        {"\xF4\x90\x80\x80", 1}, // beyond U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(DisplayWidth(c.text), c.columns) << testing::PrintToString(std::string(c.text));
}

} // namespace
} // namespace morrick
