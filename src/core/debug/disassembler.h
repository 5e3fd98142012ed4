#pragma once
// The Zilog Z80's instructions as text, for the debugger: every opcode of every prefix state,
// with its operands read from the bytes after it (the mnemonic table's n, nn, d and e filled in),
// relative jumps resolved to their target, and labels in place of addresses that have one.
// Lengths and names come from the opcode facts (cpu/opcode_facts.h).
//
// Numbers are written as pasmo reads them: hexadecimal with an H after it and a 0 before a
// leading letter ("0C000H", "0FFH"). An opcode with no instruction is written as its bytes
// ("DB 0EDH,077H"), an unofficial one keeps the mnemonic table's star; a DD or FD before an opcode
// with no indexed form as the prefix byte alone, which the Z80 takes as a 4 T-state no-operation.

#include <array>
#include <cstdint>
#include <string>

#include "core/debug/symbols.h"
#include "core/machine.h"

namespace k8 {

inline constexpr int kLongestInstruction = 4;

struct Instruction {
    int32_t address = 0;
    int length = 1;
    std::array<uint8_t, kLongestInstruction> bytes{};
    std::string text;
};

// The instruction whose bytes begin with `bytes`, standing at `address`. `symbols` may be null.
Instruction disassemble(const std::array<uint8_t, kLongestInstruction>& bytes, int32_t address,
                        const SymbolTable* symbols);

// The instruction at `address` as the CPU reads it now (through the paging), read without any
// effect on the machine.
Instruction disassembleAt(const Machine& m, int32_t address, const SymbolTable* symbols);

// A number as the disassembly writes it: "0102H" (four digits) or "0FFH" (two).
std::string hexWordText(int32_t value);
std::string hexByteText(int32_t value);

// The instruction's bytes as upper-case hex pairs without separators ("3E01").
std::string bytesText(const Instruction& instruction);

}  // namespace k8
