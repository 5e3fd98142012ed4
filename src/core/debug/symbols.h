#pragma once
// Labels of a program, as pasmo writes them with its third file argument
// (`pasmo --bin prog.asm prog.bin prog.sym`): one line per symbol, "NAME<tabs>EQU 0102H". The
// debugger shows them in the disassembly and in stop lines, and accepts them wherever an address
// or a number goes.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace k8 {

struct SymbolTable {
    std::map<std::string, int32_t> byName;
    std::multimap<int32_t, std::string> byAddress;  // 0..0xFFFF only: the labels of code and data
};

// Reads pasmo's symbol text into `table` (its symbols added to those already there). Blank
// lines are skipped; any other line that is not NAME EQU VALUE makes it return false with
// `problem` naming the line, and leaves `table` unchanged.
bool readPasmoSymbols(std::string_view text, SymbolTable& table, std::string& problem);

// The same from a file; `problem` also says when the file cannot be read.
bool loadPasmoSymbols(const std::string& path, SymbolTable& table, std::string& problem);

// The value of a symbol: the exact name first, then the name with its case ignored.
std::optional<int32_t> symbolValue(const SymbolTable& table, std::string_view name);

// The first label (in name order) at exactly `address`, or empty.
std::string labelAt(const SymbolTable& table, int32_t address);

// `address` as a label: "loop" on it, "loop+3" a little past the nearest label below it (within
// 256 bytes), empty when there is none.
std::string labelNear(const SymbolTable& table, int32_t address);

}  // namespace k8
