#pragma once
// The table of Z80 mnemonic names (one embedded text, read once) and its lookup,
// plus the two hexadecimal helpers that the debug views use.
//
// The text is written from the opcode facts (cpu/opcode_facts.h) at build time by
// tools/mnemonic_table: lines ">" + key + spaces to column 13 + mnemonic, CR LF between them,
// ">end of file" last. A lookup finds the first ">" + prefix + hexByte(opcode) + " " in the text
// and takes at most 50 characters from 7 past the ">", cut at CR and trimmed. The map built at load
// time gives the same for every key without a space or CR, in constant time; only a prefix text
// holding one of those needs the search through the text.

#include <string>
#include <string_view>
#include <unordered_map>

#include "cpu/cpu_state.h"

namespace k8 {

struct MnemonicTable {
    std::string text;                                    // the whole embedded table, CR LF lines
    std::unordered_map<std::string, std::string> byKey;  // key text ("DDCB36") -> mnemonic
};

// The embedded table text exactly as stored.
std::string_view mnemonicTableText();

// The table of the embedded text, built once on first use and constant after that.
const MnemonicTable& embeddedMnemonicTable();

// Fills the table from the embedded text.
void loadMnemonicTable(MnemonicTable& table);
// Fills the table from any text of the same format (tests use small ones).
void loadMnemonicTable(MnemonicTable& table, std::string_view text);

// The mnemonic of opcode after prefix, or "NO VALID!" when the table has no line for the pair.
std::string mnemonicOf(const MnemonicTable& table, int opcode, Prefix prefix);
std::string mnemonicOf(const MnemonicTable& table, int opcode, std::string_view prefixText);

// Upper-case hexadecimal: at least two digits, and at least four digits.
std::string hexByte(int value);
std::string hexWord(int value);

}  // namespace k8
