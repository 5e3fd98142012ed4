#pragma once
// Text that comes from outside the program (a field of a file, a file name, a script's words),
// made fit to show in a box or print on a terminal. Such text is UTF-8 when it is text at all:
// its characters are kept, while a control character (an escape code, a bell, a carriage return)
// and a byte that is not UTF-8 are written as \xNN, so that nothing a file holds can move a
// terminal's cursor, change its colours or hide the rest of a message.

#include <string>
#include <string_view>

namespace k8 {

// The characters of UTF-8 text; a byte that does not start or continue a valid sequence
// (an overlong form, a surrogate, a code past U+10FFFF included) is one U+FFFD.
std::u32string decodeUtf8(std::string_view text);

// `c` as UTF-8.
std::string encodeUtf8(char32_t c);

// `text` with its control characters (U+0000-U+001F but the line feed, U+007F-U+009F) and its
// bytes that are not UTF-8 written as \xNN.
std::string printableText(std::string_view text);

// A character for a message: 'é' (U+00E9), or only U+0007 for a control character.
std::string characterName(char32_t c);

}  // namespace k8
