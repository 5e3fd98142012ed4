// Text from outside shown safely: UTF-8 decoded with a replacement for what is not UTF-8,
// control characters and stray bytes escaped, characters named for messages, and a session
// file's program field never printed raw.

#include <gtest/gtest.h>

#include "core/host/outside_text.h"
#include "core/session/recording.h"
#include "core/session/session_file.h"
#include "support/machines.h"

namespace k8 {
namespace {

// Byte strings go through the escaping, decoding and naming helpers and are compared with exact
// results. Escaping works per byte: a well-formed two-byte C1 control becomes two escapes, and a
// newline passes while tab and carriage return do not. The last test follows the escaping into a
// real message, by planting control characters in a recorded session and reading the refusal that
// decoding returns.
TEST(OutsideText, PrintableTextEscapesControlsAndStrayBytesAndKeepsCharacters) {
    const struct {
        // Both columns are std::string so that the row with an embedded zero keeps its three
        // bytes; a plain char pointer would end at the zero.
        std::string in;
        std::string out;
    } rows[] = {
        {"plain <b>x</b>", "plain <b>x</b>"},
        {"\x1b[31mred\x1b[0m", "\\x1B[31mred\\x1B[0m"},
        {"bell\x07 nul", "bell\\x07 nul"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"two\nlines\r", "two\nlines\\x0D"},
        {"tab\there", "tab\\x09here"},
        {"del\x7f", "del\\x7F"},
        {"c1 \xc2\x9b"
         "2J",
         "c1 \\xC2\\x9B2J"},
        {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80",
         "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"cut \xc3", "cut \\xC3"},
        {"overlong \xc0\xaf", "overlong \\xC0\\xAF"},
        {"surrogate \xed\xa0\x80", "surrogate \\xED\\xA0\\x80"},
        {"stray \xff\xfe", "stray \\xFF\\xFE"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(printableText(row.in), row.out) << row.out;
    }
}

TEST(OutsideText, Utf8DecodesWithOneReplacementPerBadByte) {
    EXPECT_EQ(decodeUtf8("A\xc3\xa9\xe2\x82\xac"), std::u32string(U"A\u00e9\u20ac"));
    EXPECT_EQ(decodeUtf8("\xc3"), std::u32string(U"\ufffd"));
    EXPECT_EQ(decodeUtf8("\xc0\xaf!"), std::u32string(U"\ufffd\ufffd!"));
    // These bytes would decode to 0x110000, one past the last code point, so each of the four gets
    // its own U+FFFD.
    EXPECT_EQ(decodeUtf8("\xf4\x90\x80\x80"), std::u32string(U"\ufffd\ufffd\ufffd\ufffd"))
        << "past U+10FFFF";
    // One character for each encoded length, from one byte to four.
    for (const char32_t c : {U'\u0041', U'\u00e9', U'\u20ac', U'\U0001F600'}) {
        EXPECT_EQ(decodeUtf8(encodeUtf8(c)), std::u32string(1, c));
    }
}

TEST(OutsideText, CharactersAreNamedWithTheirCode) {
    EXPECT_EQ(characterName(U'\u00e9'), "'\xc3\xa9' (U+00E9)");
    EXPECT_EQ(characterName(U'$'), "'$' (U+0024)");
    // A control character gets its code alone, as quoting it would put the raw byte into the
    // message.
    EXPECT_EQ(characterName(U'\u001b'), "U+001B");
    EXPECT_EQ(characterName(U'\U0001F600'), "'\xf0\x9f\x98\x80' (U+1F600)");
}

TEST(OutsideText, ASessionsProgramFieldIsShownEscapedInTheRefusal) {
    auto m = test::ramMachine();
    ASSERT_TRUE(startRecording(*m));
    SessionFile session = finishRecording(*m);
    // Changed after the recording is finished, so this field alone differs from what was recorded.
    session.program = "\x1b]0;owned\x07<img src=\"/dev/zero\">";
    const SessionReadResult read = decodeSession(encodeSession(session));
    ASSERT_FALSE(read.ok);
    EXPECT_EQ(read.problem.find('\x1b'), std::string::npos) << read.problem;
    EXPECT_EQ(read.problem.find('\x07'), std::string::npos);
    EXPECT_NE(read.problem.find("\\x1B]0;owned\\x07<img src=\"/dev/zero\">"), std::string::npos)
        << read.problem;
}

}  // namespace
}  // namespace k8
