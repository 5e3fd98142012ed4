#include "debugger/mnemonics.h"

#include <algorithm>
#include <cstdio>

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

// Every ">" followed by a key and a space, visited in text order, gives that key the text the
// substring search would find: the search finds the first occurrence, so the first visit wins.
void loadMnemonicTable(MnemonicTable& table, std::string_view source) {
    table.text = std::string(source);
    table.byKey.clear();
    const std::string_view text = table.text;
    for (std::size_t start = text.find('>'); start != std::string_view::npos;
         start = text.find('>', start + 1)) {
        const std::size_t keyEnd = text.find_first_of(" \r", start + 1);
        if (keyEnd == std::string_view::npos) {
            break;
        }
        if (text[keyEnd] == ' ') {
            table.byKey.try_emplace(std::string(text.substr(start + 1, keyEnd - start - 1)),
                                    textAt(text, start));
        }
    }
}

std::string mnemonicOf(const MnemonicTable& table, int opcode, std::string_view prefixText) {
    std::string key(prefixText);
    key += hex2(opcode);
    const auto found = table.byKey.find(key);
    if (found != table.byKey.end()) {
        return found->second;
    }
    // The map holds no key with a space or CR in it; the plain search answers such a prefix text
    // exactly.
    const std::size_t start = std::string_view(table.text).find(">" + key + " ");
    if (start == std::string_view::npos) {
        return std::string(kNoValid);
    }
    return std::string(textAt(table.text, start));
}

std::string mnemonicOf(const MnemonicTable& table, int opcode, Prefix prefix) {
    return mnemonicOf(table, opcode, k8::prefixText(prefix));
}

std::string hex2(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value));
    return digits;
}

std::string hex4(int value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(value));
    return digits;
}

}  // namespace k8
