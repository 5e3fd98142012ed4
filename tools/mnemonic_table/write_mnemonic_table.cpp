// Writes the mnemonic table that the programs embed, from the opcode facts (cpu/opcode_facts.h).
// Run at build time; the text is then embedded beside the files of src/resources/data.
//
// Format: one line per key, ">" + key, spaces up to column 13 (counting from 0 at the ">"), then
// the mnemonic; CR LF between lines; the last line is ">end of file" with nothing after it. The
// six prefix lines (CB, ED, DD, FD, DDCB, FDCB, each with its own key as its mnemonic) come
// first, every other line follows in ascending order of its key text. A key is the prefix text
// and the opcode in two upper-case hexadecimal digits.
//
// Usage: write_mnemonic_table OUTPUT

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cpu/opcode_facts.h"

namespace {

constexpr std::size_t kMnemonicColumn = 13;
constexpr std::size_t kLongestMnemonic = 19;  // characters; the apostrophe of 08 is 3 bytes

std::string keyOf(const k8::OpcodeFact& fact) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(fact.opcode));
    return std::string(k8::prefixText(fact.group)) + digits;
}

std::string line(const std::string& key, const std::string& mnemonic) {
    std::string text = ">" + key;
    text.resize(kMnemonicColumn, ' ');
    return text + mnemonic;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: write_mnemonic_table OUTPUT\n";
        return 2;
    }
    std::vector<std::string> lines;
    for (const k8::Prefix prefix : {k8::Prefix::CB, k8::Prefix::ED, k8::Prefix::DD, k8::Prefix::FD,
                                    k8::Prefix::DDCB, k8::Prefix::FDCB}) {
        lines.push_back(line(k8::prefixText(prefix), k8::prefixText(prefix)));
    }
    std::vector<std::pair<std::string, std::string>> keyed;
    const k8::OpcodeFact* facts = k8::allOpcodeFacts();
    for (int k = 0; k < k8::kOpcodeFactCount; ++k) {
        const k8::OpcodeFact& fact = facts[k];
        if (fact.kind == k8::OpcodeKind::Prefix || fact.mnemonic.empty()) {
            continue;  // the prefix bytes are the prefix lines above
        }
        const std::size_t apostrophe = fact.mnemonic.find("\u2019") != std::string::npos ? 2 : 0;
        if (fact.mnemonic.size() > kLongestMnemonic + apostrophe) {
            std::cerr << keyOf(fact) << ": mnemonic too long: " << fact.mnemonic << "\n";
            return 1;
        }
        keyed.emplace_back(keyOf(fact), fact.mnemonic);
    }
    std::sort(keyed.begin(), keyed.end());
    for (const auto& [key, mnemonic] : keyed) {
        lines.push_back(line(key, mnemonic));
    }
    lines.emplace_back(">end of file");

    std::ofstream out(argv[1], std::ios::binary);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        out << lines[k] << (k + 1 < lines.size() ? "\r\n" : "");
    }
    return out ? 0 : 1;
}
