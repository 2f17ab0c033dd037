// How messages show a text the user typed or a file holds: every byte readable, none acted on.
#include "ShownText.h"

#include <gtest/gtest.h>

#include <string>

namespace morrick {
namespace {

TEST(ReadableText, ShowsWhatATerminalWouldActOnAsEscapes) {
    struct Case {
        std::string text;
        const char* shown;
    };
    const Case cases[] = {
        {"M10x1.25, 1/4-20 UNC \\ \u00d7 \u00e9 \u4e2d \U0001F527", // printable, kept
         "M10x1.25, 1/4-20 UNC \\ \u00d7 \u00e9 \u4e2d \U0001F527"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[2J\t\r\n\x7f", "\\x1B[2J\\x09\\x0D\\x0A\\x7F"},
        {"\u0085\u009f\u00a0", "\\u0085\\u009F\u00a0"}, // C1 controls; no-break space kept
        {"\u061c\u200e\u200f\u202a\u202e\u2066\u2069\ufeff",
         "\\u061C\\u200E\\u200F\\u202A\\u202E\\u2066\\u2069\\uFEFF"},
        {"\u200d\u202f\u206a", "\u200d\u202f\u206a"}, // neighbours of the marks, kept
        {"\xff\xfe", "\\xFF\\xFE"},
        {"\x80"
         "a",
         "\\x80a"},                                   // a lone continuation byte
        {"\xc0\xaf", "\\xC0\\xAF"},                   // an overlong "/"
        {"\xe0\x80\xaf", "\\xE0\\x80\\xAF"},          // an overlong "/" of three bytes
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},          // a surrogate
        {"\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf"},     // U+10FFFF, the last code point
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"}, // beyond it
        {"x\xe2\x82", "x\\xE2\\x82"},                 // cut short at the end
        {"\xe2\x82"
         "a",
         "\\xE2\\x82a"}, // cut short by a plain byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadableText(c.text), c.shown) << c.shown;
        // A text already shown shows the same again: a message quoting a message stays readable.
        EXPECT_EQ(ReadableText(c.shown), c.shown) << c.shown;
    }
    EXPECT_EQ(QuotedText("mod\x1b"
                         "ule"),
              "'mod\\x1Bule'");
    EXPECT_EQ(QuotedText(""), "''");
}

} // namespace
} // namespace morrick
