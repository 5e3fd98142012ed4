#pragma once
// The length and T-states of every opcode, written once and known at compile time: the
// executors take them from here (timingOf), and the opcode facts (opcode_facts.h) copy them
// beside each opcode's mnemonic. For a prefix state G and opcode op the entry stands for G's
// prefix bytes followed by op (for DDCB and FDCB: DD or FD, CB, the displacement, then op), so
// its length counts the prefixes, the displacement and the operands, and its T-states those of
// the prefixes too. A prefix byte alone is 1 byte of 0 T-states.
//
// Conditional instructions take tStates when the jump, call or return happens or the block step
// repeats, and tStatesOtherwise when not (0 when both counts are the same: see notTaken).

#include <array>
#include <cstdint>

#include "cpu/cpu_state.h"

namespace k8 {

// Every entry: the groups in the order of Prefix (None, CB, ED, DD, FD, DDCB, FDCB), each by
// opcode 0..255, entry 256 * group + opcode.
inline constexpr int kOpcodeFactCount = 7 * 256;

struct OpcodeTiming {
    uint8_t length = 0;
    uint8_t tStates = 0;
    uint8_t tStatesOtherwise = 0;

    // The T-states when the jump, call, return or repeat does not happen.
    constexpr int notTaken() const { return tStatesOtherwise != 0 ? tStatesOtherwise : tStates; }
};

// The written rows, shared with the opcode facts, which add each opcode's other facts.
namespace opcode_rows {

// A written row: the opcode, its mnemonic, length, T-states (when taken or repeating, and
// otherwise) and how it differs from a plain instruction that the faithful CPU runs.
inline constexpr uint8_t kMayJump = 1;
inline constexpr uint8_t kNotFaithful = 2;  // the faithful CPU passes over it
inline constexpr uint8_t kFaithfulAfterDdOnly =
    4;  // the faithful CPU runs it after DD, not after FD

struct Row {
    uint8_t opcode;
    const char* mnemonic;
    uint8_t length;
    uint8_t tStates;
    uint8_t tStatesOtherwise = 0;
    uint8_t flags = 0;
};

// The unprefixed instructions outside the block 0x40-0xBF (the prefix bytes CB, DD, ED and FD
// have no row).
inline constexpr Row kUnprefixedRows[] = {
    {0x00, "NOP", 1, 4},
    {0x01, "LD BC,nn", 3, 10},
    {0x02, "LD (BC),A", 1, 7},
    {0x03, "INC BC", 1, 6},
    {0x04, "INC B", 1, 4},
    {0x05, "DEC B", 1, 4},
    {0x06, "LD B,n", 2, 7},
    {0x07, "RLCA", 1, 4},
    {0x08, "EX AF,AF\u2019", 1, 4},
    {0x09, "ADD HL,BC", 1, 11},
    {0x0A, "LD A,(BC)", 1, 7},
    {0x0B, "DEC BC", 1, 6},
    {0x0C, "INC C", 1, 4},
    {0x0D, "DEC C", 1, 4},
    {0x0E, "LD C,n", 2, 7},
    {0x0F, "RRCA", 1, 4},
    {0x10, "DJNZ (PC+e)", 2, 13, 8, kMayJump},
    {0x11, "LD DE,nn", 3, 10},
    {0x12, "LD (DE),A", 1, 7},
    {0x13, "INC DE", 1, 6},
    {0x14, "INC D", 1, 4},
    {0x15, "DEC D", 1, 4},
    {0x16, "LD D,n", 2, 7},
    {0x17, "RLA", 1, 4},
    {0x18, "JR (PC+e)", 2, 12, 0, kMayJump},
    {0x19, "ADD HL,DE", 1, 11},
    {0x1A, "LD A,(DE)", 1, 7},
    {0x1B, "DEC DE", 1, 6},
    {0x1C, "INC E", 1, 4},
    {0x1D, "DEC E", 1, 4},
    {0x1E, "LD E,n", 2, 7},
    {0x1F, "RRA", 1, 4},
    {0x20, "JR NZ,(PC+e)", 2, 12, 7, kMayJump},
    {0x21, "LD HL,nn", 3, 10},
    {0x22, "LD (nn),HL", 3, 16},
    {0x23, "INC HL", 1, 6},
    {0x24, "INC H", 1, 4},
    {0x25, "DEC H", 1, 4},
    {0x26, "LD H,n", 2, 7},
    {0x27, "DAA", 1, 4},
    {0x28, "JR Z,(PC+e)", 2, 12, 7, kMayJump},
    {0x29, "ADD HL,HL", 1, 11},
    {0x2A, "LD HL,(nn)", 3, 16},
    {0x2B, "DEC HL", 1, 6},
    {0x2C, "INC L", 1, 4},
    {0x2D, "DEC L", 1, 4},
    {0x2E, "LD L,n", 2, 7},
    {0x2F, "CPL", 1, 4},
    {0x30, "JR NC,(PC+e)", 2, 12, 7, kMayJump},
    {0x31, "LD SP,nn", 3, 10},
    {0x32, "LD (nn),A", 3, 13},
    {0x33, "INC SP", 1, 6},
    {0x34, "INC (HL)", 1, 11},
    {0x35, "DEC (HL)", 1, 11},
    {0x36, "LD (HL),n", 2, 10},
    {0x37, "SCF", 1, 4},
    {0x38, "JR C,(PC+e)", 2, 12, 7, kMayJump},
    {0x39, "ADD HL,SP", 1, 11},
    {0x3A, "LD A,(nn)", 3, 13},
    {0x3B, "DEC SP", 1, 6},
    {0x3C, "INC A", 1, 4},
    {0x3D, "DEC A", 1, 4},
    {0x3E, "LD A,n", 2, 7},
    {0x3F, "CCF", 1, 4},
    {0xC0, "RET NZ", 1, 11, 5, kMayJump},
    {0xC1, "POP BC", 1, 10},
    {0xC2, "JP NZ,(nn)", 3, 10, 0, kMayJump},
    {0xC3, "JP (nn)", 3, 10, 0, kMayJump},
    {0xC4, "CALL NZ,(nn)", 3, 17, 10, kMayJump},
    {0xC5, "PUSH BC", 1, 11},
    {0xC6, "ADD A,n", 2, 7},
    {0xC7, "RST 0H", 1, 11, 0, kMayJump},
    {0xC8, "RET Z", 1, 11, 5, kMayJump},
    {0xC9, "RET", 1, 10, 0, kMayJump},
    {0xCA, "JP Z,(nn)", 3, 10, 0, kMayJump},
    {0xCC, "CALL Z,(nn)", 3, 17, 10, kMayJump},
    {0xCD, "CALL (nn)", 3, 17, 0, kMayJump},
    {0xCE, "ADC A,n", 2, 7},
    {0xCF, "RST 8H", 1, 11, 0, kMayJump},
    {0xD0, "RET NC", 1, 11, 5, kMayJump},
    {0xD1, "POP DE", 1, 10},
    {0xD2, "JP NC,(nn)", 3, 10, 0, kMayJump},
    {0xD3, "OUT (n),A", 2, 11},
    {0xD4, "CALL NC,(nn)", 3, 17, 10, kMayJump},
    {0xD5, "PUSH DE", 1, 11},
    {0xD6, "SUB n", 2, 7},
    {0xD7, "RST 10H", 1, 11, 0, kMayJump},
    {0xD8, "RET C", 1, 11, 5, kMayJump},
    {0xD9, "EXX", 1, 4},
    {0xDA, "JP C,(nn)", 3, 10, 0, kMayJump},
    {0xDB, "IN A,(n)", 2, 11},
    {0xDC, "CALL C,(nn)", 3, 17, 10, kMayJump},
    {0xDE, "SBC A,n", 2, 7},
    {0xDF, "RST 18H", 1, 11, 0, kMayJump},
    {0xE0, "RET PO", 1, 11, 5, kMayJump},
    {0xE1, "POP HL", 1, 10},
    {0xE2, "JP PO,(nn)", 3, 10, 0, kMayJump},
    {0xE3, "EX (SP),HL", 1, 19},
    {0xE4, "CALL PO,(nn)", 3, 17, 10, kMayJump},
    {0xE5, "PUSH HL", 1, 11},
    {0xE6, "AND n", 2, 7},
    {0xE7, "RST 20H", 1, 11, 0, kMayJump},
    {0xE8, "RET PE", 1, 11, 5, kMayJump},
    {0xE9, "JP (HL)", 1, 4, 0, kMayJump},
    {0xEA, "JP PE,(nn)", 3, 10, 0, kMayJump},
    {0xEB, "EX DE,HL", 1, 4},
    {0xEC, "CALL PE,(nn)", 3, 17, 10, kMayJump},
    {0xEE, "XOR n", 2, 7},
    {0xEF, "RST 28H", 1, 11, 0, kMayJump},
    {0xF0, "RET P", 1, 11, 5, kMayJump},
    {0xF1, "POP AF", 1, 10},
    {0xF2, "JP P,(nn)", 3, 10, 0, kMayJump},
    {0xF3, "DI", 1, 4},
    {0xF4, "CALL P,(nn)", 3, 17, 10, kMayJump},
    {0xF5, "PUSH AF", 1, 11},
    {0xF6, "OR n", 2, 7},
    {0xF7, "RST 30H", 1, 11, 0, kMayJump},
    {0xF8, "RET M", 1, 11, 5, kMayJump},
    {0xF9, "LD SP,HL", 1, 6},
    {0xFA, "JP M,(nn)", 3, 10, 0, kMayJump},
    {0xFB, "EI", 1, 4},
    {0xFC, "CALL M,(nn)", 3, 17, 10, kMayJump},
    {0xFE, "CP n", 2, 7},
    {0xFF, "RST 38H", 1, 11, 0, kMayJump},
};

// The ED group's instructions. Every other ED opcode is a no-operation without a mnemonic.
inline constexpr Row kEdRows[] = {
    {0x40, "IN B,(C)", 2, 12},
    {0x41, "OUT (C),B", 2, 12},
    {0x42, "SBC HL,BC", 2, 15},
    {0x43, "LD (nn),BC", 4, 20},
    {0x44, "NEG", 2, 8},
    {0x45, "RETN", 2, 14, 0, kMayJump},
    {0x46, "IM 0", 2, 8},
    {0x47, "LD I,A", 2, 9},
    {0x48, "IN C,(C)", 2, 12},
    {0x49, "OUT (C),C", 2, 12},
    {0x4A, "ADC HL,BC", 2, 15},
    {0x4B, "LD BC,(nn)", 4, 20},
    {0x4C, "NEG*", 2, 8, 0, kNotFaithful},
    {0x4D, "RETI", 2, 14, 0, kMayJump},
    {0x4E, "IM 0/1*", 2, 8, 0, kNotFaithful},
    {0x4F, "LD R,A", 2, 9},
    {0x50, "IN D,(C)", 2, 12},
    {0x51, "OUT (C),D", 2, 12},
    {0x52, "SBC HL,DE", 2, 15},
    {0x53, "LD (nn),DE", 4, 20},
    {0x54, "NEG*", 2, 8, 0, kNotFaithful},
    {0x55, "RETN*", 2, 14, 0, kMayJump | kNotFaithful},
    {0x56, "IM 1", 2, 8},
    {0x57, "LD A,I", 2, 9},
    {0x58, "IN E,(C)", 2, 12},
    {0x59, "OUT (C),E", 2, 12},
    {0x5A, "ADC HL,DE", 2, 15},
    {0x5B, "LD DE,(nn)", 4, 20},
    {0x5C, "NEG*", 2, 8, 0, kNotFaithful},
    {0x5D, "RETN*", 2, 14, 0, kMayJump | kNotFaithful},
    {0x5E, "IM 2", 2, 8},
    {0x5F, "LD A,R", 2, 9},
    {0x60, "IN H,(C)", 2, 12},
    {0x61, "OUT (C),H", 2, 12},
    {0x62, "SBC HL,HL", 2, 15},
    {0x63, "LD (nn),HL", 4, 20},
    {0x64, "NEG*", 2, 8, 0, kNotFaithful},
    {0x65, "RETN*", 2, 14, 0, kMayJump | kNotFaithful},
    {0x66, "IM 0*", 2, 8, 0, kNotFaithful},
    {0x67, "RRD", 2, 18},
    {0x68, "IN L,(C)", 2, 12},
    {0x69, "OUT (C),L", 2, 12},
    {0x6A, "ADC HL,HL", 2, 15},
    {0x6B, "LD HL,(nn)", 4, 20},
    {0x6C, "NEG*", 2, 8, 0, kNotFaithful},
    {0x6D, "RETN*", 2, 14, 0, kMayJump | kNotFaithful},
    {0x6E, "IM 0/1*", 2, 8, 0, kNotFaithful},
    {0x6F, "RLD", 2, 18},
    {0x70, "IN F,(C)* / IN (C)*", 2, 12, 0, kNotFaithful},
    {0x71, "OUT (C),0*", 2, 12, 0, kNotFaithful},
    {0x72, "SBC HL,SP", 2, 15},
    {0x73, "LD (nn),SP", 4, 20},
    {0x74, "NEG*", 2, 8, 0, kNotFaithful},
    {0x75, "RETN*", 2, 14, 0, kMayJump | kNotFaithful},
    {0x76, "IM 1*", 2, 8, 0, kNotFaithful},
    {0x78, "IN A,(C)", 2, 12},
    {0x79, "OUT (C),A", 2, 12},
    {0x7A, "ADC HL,SP", 2, 15},
    {0x7B, "LD SP,(nn)", 4, 20},
    {0x7C, "NEG*", 2, 8, 0, kNotFaithful},
    {0x7D, "RETN*", 2, 14, 0, kMayJump | kNotFaithful},
    {0x7E, "IM 2*", 2, 8, 0, kNotFaithful},
    {0xA0, "LDI", 2, 16},
    {0xA1, "CPI", 2, 16},
    {0xA2, "INI", 2, 16, 0, kNotFaithful},
    {0xA3, "OUTI", 2, 16},
    {0xA8, "LDD", 2, 16},
    {0xA9, "CPD", 2, 16, 0, kNotFaithful},
    {0xAA, "IND", 2, 16, 0, kNotFaithful},
    {0xAB, "OUTD", 2, 16, 0, kNotFaithful},
    {0xB0, "LDIR", 2, 21, 16, kMayJump},
    {0xB1, "CPIR", 2, 21, 16, kMayJump},
    {0xB2, "INIR", 2, 21, 16, kMayJump | kNotFaithful},
    {0xB3, "OTIR", 2, 21, 16, kMayJump | kNotFaithful},
    {0xB8, "LDDR", 2, 21, 16, kMayJump},
    {0xB9, "CPDR", 2, 21, 16, kMayJump | kNotFaithful},
    {0xBA, "INDR", 2, 21, 16, kMayJump | kNotFaithful},
    {0xBB, "OTDR", 2, 21, 16, kMayJump | kNotFaithful},
};

// The DD group's instructions, written with IX; the FD group has the same ones with IY. Every
// other opcode after DD or FD has no indexed form.
inline constexpr Row kIndexRows[] = {
    {0x09, "ADD IX,BC", 2, 15},
    {0x19, "ADD IX,DE", 2, 15},
    {0x21, "LD IX,nn", 4, 14},
    {0x22, "LD (nn),IX", 4, 20},
    {0x23, "INC IX", 2, 10},
    {0x24, "INC IXH*", 2, 8, 0, kNotFaithful},
    {0x25, "DEC IXH*", 2, 8, 0, kNotFaithful},
    {0x26, "LD IXH,n*", 3, 11, 0, kFaithfulAfterDdOnly},
    {0x29, "ADD IX,IX", 2, 15},
    {0x2A, "LD IX,(nn)", 4, 20},
    {0x2B, "DEC IX", 2, 10},
    {0x2C, "INC IXL*", 2, 8, 0, kNotFaithful},
    {0x2D, "DEC IXL*", 2, 8, 0, kNotFaithful},
    {0x2E, "LD IXL,n*", 3, 11, 0, kNotFaithful},
    {0x34, "INC (IX+d)", 3, 23},
    {0x35, "DEC (IX+d)", 3, 23},
    {0x36, "LD (IX+d),n", 4, 19},
    {0x39, "ADD IX,SP", 2, 15},
    {0x44, "LD B,IXH*", 2, 8, 0, kNotFaithful},
    {0x45, "LD B,IXL*", 2, 8, 0, kNotFaithful},
    {0x46, "LD B,(IX+d)", 3, 19},
    {0x4C, "LD C,IXH*", 2, 8, 0, kNotFaithful},
    {0x4D, "LD C,IXL*", 2, 8, 0, kNotFaithful},
    {0x4E, "LD C,(IX+d)", 3, 19},
    {0x54, "LD D,IXH*", 2, 8, 0, kNotFaithful},
    {0x55, "LD D,IXL*", 2, 8, 0, kNotFaithful},
    {0x56, "LD D,(IX+d)", 3, 19},
    {0x5C, "LD E,IXH*", 2, 8, 0, kFaithfulAfterDdOnly},
    {0x5D, "LD E,IXL*", 2, 8, 0, kNotFaithful},
    {0x5E, "LD E,(IX+d)", 3, 19},
    {0x60, "LD IXH,B*", 2, 8, 0, kNotFaithful},
    {0x61, "LD IXH,C*", 2, 8, 0, kNotFaithful},
    {0x62, "LD IXH,D*", 2, 8, 0, kFaithfulAfterDdOnly},
    {0x63, "LD IXH,E*", 2, 8, 0, kNotFaithful},
    {0x64, "LD IXH,IXH*", 2, 8, 0, kNotFaithful},
    {0x65, "LD IXH,IXL*", 2, 8, 0, kNotFaithful},
    {0x66, "LD H,(IX+d)", 3, 19},
    {0x67, "LD IXH,A*", 2, 8, 0, kNotFaithful},
    {0x68, "LD IXL,B*", 2, 8, 0, kNotFaithful},
    {0x69, "LD IXL,C*", 2, 8, 0, kNotFaithful},
    {0x6A, "LD IXL,D*", 2, 8, 0, kNotFaithful},
    {0x6B, "LD IXL,E*", 2, 8, 0, kNotFaithful},
    {0x6C, "LD IXL,IXH*", 2, 8, 0, kNotFaithful},
    {0x6D, "LD IXL,IXL*", 2, 8, 0, kNotFaithful},
    {0x6E, "LD L,(IX+d)", 3, 19},
    {0x6F, "LD IXL,A*", 2, 8, 0, kFaithfulAfterDdOnly},
    {0x70, "LD (IX+d),B", 3, 19},
    {0x71, "LD (IX+d),C", 3, 19},
    {0x72, "LD (IX+d),D", 3, 19},
    {0x73, "LD (IX+d),E", 3, 19},
    {0x74, "LD (IX+d),H", 3, 19},
    {0x75, "LD (IX+d),L", 3, 19},
    {0x77, "LD (IX+d),A", 3, 19},
    {0x7C, "LD A,IXH*", 2, 8, 0, kFaithfulAfterDdOnly},
    {0x7D, "LD A,IXL*", 2, 8, 0, kNotFaithful},
    {0x7E, "LD A,(IX+d)", 3, 19},
    {0x84, "ADD A,IXH*", 2, 8, 0, kNotFaithful},
    {0x85, "ADD A,IXL*", 2, 8, 0, kNotFaithful},
    {0x86, "ADD A,(IX+d)", 3, 19},
    {0x8C, "ADC A,IXH*", 2, 8, 0, kNotFaithful},
    {0x8D, "ADC A,IXL*", 2, 8, 0, kNotFaithful},
    {0x8E, "ADC A,(IX+d)", 3, 19},
    {0x94, "SUB IXH*", 2, 8, 0, kNotFaithful},
    {0x95, "SUB IXL*", 2, 8, 0, kNotFaithful},
    {0x96, "SUB (IX+d)", 3, 19},
    {0x9C, "SBC A,IXH*", 2, 8, 0, kNotFaithful},
    {0x9D, "SBC A,IXL*", 2, 8, 0, kNotFaithful},
    {0x9E, "SBC A,(IX+d)", 3, 19},
    {0xA4, "AND IXH*", 2, 8, 0, kNotFaithful},
    {0xA5, "AND IXL*", 2, 8, 0, kNotFaithful},
    {0xA6, "AND (IX+d)", 3, 19},
    {0xAC, "XOR IXH*", 2, 8, 0, kNotFaithful},
    {0xAD, "XOR IXL*", 2, 8, 0, kNotFaithful},
    {0xAE, "XOR (IX+d)", 3, 19},
    {0xB4, "OR IXH*", 2, 8, 0, kNotFaithful},
    {0xB5, "OR IXL*", 2, 8, 0, kNotFaithful},
    {0xB6, "OR (IX+d)", 3, 19},
    {0xBC, "CP IXH*", 2, 8, 0, kNotFaithful},
    {0xBD, "CP IXL*", 2, 8, 0, kNotFaithful},
    {0xBE, "CP (IX+d)", 3, 19},
    {0xE1, "POP IX", 2, 14},
    {0xE3, "EX (SP),IX", 2, 23},
    {0xE5, "PUSH IX", 2, 15},
    {0xE9, "JP (IX)", 2, 8, 0, kMayJump},
    {0xF9, "LD SP,IX", 2, 10},
};

}  // namespace opcode_rows

namespace opcode_timing_detail {

using Timings = std::array<OpcodeTiming, kOpcodeFactCount>;

constexpr OpcodeTiming& entry(Timings& t, Prefix group, int opcode) {
    return t[static_cast<int>(group) * 256 + opcode];
}

constexpr void addRows(Timings& t, Prefix group, const opcode_rows::Row* rows, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        entry(t, group, rows[k].opcode) = {rows[k].length, rows[k].tStates,
                                           rows[k].tStatesOtherwise};
    }
}

constexpr Timings buildTimings() {
    using namespace opcode_rows;
    Timings t{};
    // Unprefixed: the rows, then LD r,r' (0x40-0x7F, HALT in the place of LD (HL),(HL)) and the
    // eight ALU operations (0x80-0xBF) on a register (4 T-states) or on (HL) (7).
    addRows(t, Prefix::None, kUnprefixedRows, std::size(kUnprefixedRows));
    for (int op = 0x40; op < 0xC0; ++op) {
        const bool memory = (op & 7) == 6 || (op < 0x80 && ((op >> 3) & 7) == 6);
        entry(t, Prefix::None, op) = {1, static_cast<uint8_t>(op != 0x76 && memory ? 7 : 4), 0};
    }
    for (int prefix : {0xCB, 0xDD, 0xED, 0xFD}) {
        entry(t, Prefix::None, prefix) = {1, 0, 0};
    }
    // CB: on a register 8 T-states, on (HL) 15 (BIT 12). DD CB d op and FD CB d op: 23 (BIT 20).
    for (int op = 0; op < 256; ++op) {
        const bool bit = (op >> 6) == 1;
        const uint8_t onHl = bit ? 12 : 15;
        entry(t, Prefix::CB, op) = {2, (op & 7) == 6 ? onHl : uint8_t{8}, 0};
        entry(t, Prefix::DDCB, op) = {4, static_cast<uint8_t>(bit ? 20 : 23), 0};
        entry(t, Prefix::FDCB, op) = {4, static_cast<uint8_t>(bit ? 20 : 23), 0};
    }
    // ED: an opcode without a row is a 2-byte, 8 T-state no-operation on the full Z80.
    for (int op = 0; op < 256; ++op) {
        entry(t, Prefix::ED, op) = {2, 8, 0};
    }
    addRows(t, Prefix::ED, kEdRows, std::size(kEdRows));
    // DD and FD: the rows, the same for both; an opcode without one has no indexed form (the
    // prefix alone, then the opcode: no entry of its own). CB after them is a prefix byte.
    addRows(t, Prefix::DD, kIndexRows, std::size(kIndexRows));
    addRows(t, Prefix::FD, kIndexRows, std::size(kIndexRows));
    entry(t, Prefix::DD, 0xCB) = {1, 0, 0};
    entry(t, Prefix::FD, 0xCB) = {1, 0, 0};
    return t;
}

}  // namespace opcode_timing_detail

inline constexpr opcode_timing_detail::Timings kOpcodeTimings =
    opcode_timing_detail::buildTimings();

// The length and T-states of a prefix state's opcode (0..255).
constexpr const OpcodeTiming& timingOf(Prefix group, int opcode) {
    return kOpcodeTimings[static_cast<int>(group) * 256 + opcode];
}

}  // namespace k8
