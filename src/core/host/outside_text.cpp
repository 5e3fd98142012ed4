/*
 * Walks through bytes that may not be UTF-8 and turns them into characters or displayable text.
 * decodeUtf8 and printableText share one loop shape: sequenceAt judges the front of the remaining
 * view, a valid sequence is consumed whole, and a bad byte is replaced and skipped alone, so each
 * pass shortens the view and the loop ends. characterName goes the other way, from a code to text
 * through encodeUtf8.
 */
#include "core/host/outside_text.h"

#include <cstdio>

namespace k8 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// The length of the valid UTF-8 sequence at the start of `text` and its character; 0 when the
// first byte starts none.
std::size_t sequenceAt(std::string_view text, char32_t& c) {
    // Callers pass a non-empty view, since the lead byte is read without a size check. When the
    // result is 0, `c` may hold a partial value and must not be used.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    std::size_t length = 0;
    char32_t lowest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        c = lead & 0x1F;
        lowest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        c = lead & 0x0F;
        lowest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        c = lead & 0x07;
        lowest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            return 0;
        }
        // Each continuation byte adds six bits: C3 A9 starts as 0x03 and becomes 0x03 << 6 | 0x29
        // = 0xE9.
        c = (c << 6) | (byte(k) & 0x3F);
    }
    // `lowest` rejects overlong forms: C0 AF decodes to 0x2F, below the 0x80 where two-byte
    // sequences begin.
    if (c < lowest || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        return 0;
    }
    return length;
}

bool isControl(char32_t c) {
    return (c < 0x20 && c != '\n') || (c >= 0x7F && c <= 0x9F);
}

std::string hexEscape(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", value & 0xFF);
    return text;
}

}  // namespace

std::u32string decodeUtf8(std::string_view text) {
    std::u32string characters;
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t length = sequenceAt(text, c);
        characters += length == 0 ? kReplacement : c;
        // Dropping a single byte on failure lets a valid sequence right after it still be found; a
        // cut-off E2 82 at the end gives two replacements.
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return characters;
}

std::string encodeUtf8(char32_t c) {
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC splits into 0x2, 0x02 and 0x2C and gives E2 82 AC.
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

std::string printableText(std::string_view text) {
    std::string shown;
    while (!text.empty()) {
        char32_t c = 0;
        const std::size_t length = sequenceAt(text, c);
        if (length == 0) {
            shown += hexEscape(static_cast<unsigned char>(text[0]));
            text.remove_prefix(1);
            continue;
        }
        if (isControl(c)) {
            // U+0080-U+009F are two bytes; each is shown.
            for (std::size_t k = 0; k < length; ++k) {
                shown += hexEscape(static_cast<unsigned char>(text[k]));
            }
        } else {
            shown.append(text.substr(0, length));
        }
        text.remove_prefix(length);
    }
    return shown;
}

std::string characterName(char32_t c) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    // isControl lets the line feed through for printableText, so it is named here separately:
    // between the quotes it would break the message's line.
    if (isControl(c) || c == '\n' || c > 0x10FFFF) {
        return code;
    }
    std::string name = "'";
    name.append(encodeUtf8(c)).append("' (").append(code).append(")");
    return name;
}

}  // namespace k8
