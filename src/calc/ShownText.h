// How a message shows a text the user typed or a file holds, so that the terminal or the error
// box shows every byte of it and acts on none.
#pragma once

#include <string>
#include <string_view>

namespace morrick {

// The text with what the terminal or the error box would act on shown as an escape: a control
// byte, C0 or DEL, as \xNN ("\x1B"), which also keeps a NUL from cutting the message; a C1
// control, a mark that reorders text (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to
// U+2069) or the invisible byte-order mark U+FEFF as \uXXXX ("\u202E"); and a byte that is not
// part of any UTF-8 character (an overlong form, a surrogate, beyond U+10FFFF, cut short) as
// \xNN. Every other character, "\" included, stays as it is, so a text already shown reads the
// same shown again.
std::string ReadableText(std::string_view text);

// A message's quotation of such a text: 'mod\x1Bule'.
std::string QuotedText(std::string_view text);

} // namespace morrick
