#include "core/log/mnemonics.h"

#include <algorithm>

#include "resources/resources.h"

namespace k8 {

namespace {

constexpr std::string_view kNoValid = "NO VALID!";
// Where the mnemonic search starts, counted from the ">" of the key, and how much it takes.
constexpr std::size_t kTextOffset = 7;
constexpr std::size_t kTextLength = 50;

std::string_view trimSpaces(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The mnemonic of the line whose ">" is at `start`: at most 50 characters from 7 past the ">",
// cut before the first CR, trimmed.
std::string_view textAt(std::string_view table, std::size_t start) {
    std::string_view piece = table.substr(std::min(start + kTextOffset, table.size()), kTextLength);
    const std::size_t cr = piece.find('\r');
    if (cr != std::string_view::npos) {
        piece = piece.substr(0, cr);
    }
    return trimSpaces(piece);
}

}  // namespace

std::string_view mnemonicTableText() {
    const std::span<const uint8_t> bytes = resource("mnemonic_table.txt");
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

const MnemonicTable& embeddedMnemonicTable() {
    static const MnemonicTable table = [] {
        MnemonicTable loaded;
        loadMnemonicTable(loaded);
        return loaded;
    }();
    return table;
}

void loadMnemonicTable(MnemonicTable& table) {
    loadMnemonicTable(table, mnemonicTableText());
}

bool isUpperHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// The substring search finds the first ">" + key + " " in the text. Every key a lookup forms ends
// in the hexadecimal digits of its opcode, so each ">" gives one entry for every run of its line
// (up to the CR) that ends in two such digits and is followed by a space: the key "A B01" of the
// line ">A B01  X" as well as the ordinary "DDCB36". Visited in text order, the first occurrence
// wins, as it does in the search. A key with a CR in it is in no entry; no prefix text has one.
void loadMnemonicTable(MnemonicTable& table, std::string_view source) {
    table.text = std::string(source);
    table.byKey.clear();
    const std::string_view text = table.text;
    for (std::size_t start = text.find('>'); start != std::string_view::npos;
         start = text.find('>', start + 1)) {
        for (std::size_t end = start + 3; end < text.size() && text[end] != '\r'; ++end) {
            if (text[end] == ' ' && isUpperHexDigit(text[end - 1]) &&
                isUpperHexDigit(text[end - 2])) {
                table.byKey.try_emplace(std::string(text.substr(start + 1, end - start - 1)),
                                        textAt(text, start));
            }
        }
    }
}

// The map holds every key the search could find, so a key it lacks is answered at once: an
// unemulated opcode run over and over costs a hash lookup each time, not a scan of the text.
std::string mnemonicOf(const MnemonicTable& table, int opcode, std::string_view prefixText) {
    std::string key(prefixText);
    key += hexByte(opcode);
    const auto found = table.byKey.find(key);
    if (found != table.byKey.end()) {
        return found->second;
    }
    // The map holds every key that the text has, but none with a space or CR in it: only such a
    // key can still be found by the plain search.
    if (key.find_first_of(" \r") == std::string::npos) {
        return std::string(kNoValid);
    }
    const std::size_t start = std::string_view(table.text).find(">" + key + " ");
    if (start == std::string_view::npos) {
        return std::string(kNoValid);
    }
    return std::string(textAt(table.text, start));
}

std::string mnemonicOf(const MnemonicTable& table, int opcode, Prefix prefix) {
    return mnemonicOf(table, opcode, k8::prefixText(prefix));
}

namespace {

// The value's 32 bits in upper-case hexadecimal, with "0" in front up to `minimum` digits.
std::string hexDigits(unsigned value, std::size_t minimum) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kDigits[value & 15]);
        value >>= 4;
    } while (value != 0);
    if (text.size() < minimum) {
        text.insert(0, minimum - text.size(), '0');
    }
    return text;
}

}  // namespace

std::string hexByte(int value) {
    return hexDigits(static_cast<unsigned>(value), 2);
}

std::string hexWord(int value) {
    return hexDigits(static_cast<unsigned>(value), 4);
}

}  // namespace k8
