/*
 * Builds a table with one fact for each opcode of each prefix group and hands out read-only
 * references into it. The table is built on the first request and then kept; a fact stands at
 * group * 256 + opcode, so a lookup is plain indexing. Irregular instructions come from written
 * rows, while the regular blocks are composed from the bit fields of the opcode. Where a group has
 * gaps, the filler first gives every opcode a default fact and then lets the rows replace it, so
 * that order must be kept. Group and opcode are stamped on last, from the position, because the
 * fillers assign whole facts.
 */
#include "cpu/opcode_facts.h"

#include <array>
#include <utility>

namespace k8 {

namespace {

// A written row: the opcode, its mnemonic, length, T-states (when taken or repeating, and
// otherwise) and how it differs from a plain instruction that the faithful CPU runs.
constexpr uint8_t kMayJump = 1;
// The flags are single bits joined with |, so RETN* at ED 0x55 carries 1 | 2 = 3. In an index row
// this one holds after DD and after FD alike.
constexpr uint8_t kNotFaithful = 2;          // the faithful CPU passes over it
// Read by addIndexGroup only; addEdGroup does not test it, so in an ED row it would change
// nothing.
constexpr uint8_t kFaithfulAfterDdOnly = 4;  // the faithful CPU runs it after DD, not after FD

// The last two fields have defaults, so a plain instruction needs four values. A row with flags
// must still write tStatesOtherwise, which is why 0 stands before kMayJump in rows such as JP.
struct Row {
    uint8_t opcode;
    const char* mnemonic;
    // Prefix, displacement and operand bytes all count: LD IX,nn is 4, for DD, 0x21 and the two
    // bytes of nn.
    uint8_t length;
    // The time of the whole instruction with its prefix: INC HL takes 6, INC IX 10.
    uint8_t tStates;
    // 0 means that there is no second time, not that the other case is free: JP NZ has 0 because
    // it takes 10 either way, while RET NZ has 11 and 5.
    uint8_t tStatesOtherwise = 0;
    uint8_t flags = 0;
};

// The unprefixed instructions outside the block 0x40-0xBF (the prefix bytes CB, DD, ED and FD
// have no row).
constexpr Row kUnprefixedRows[] = {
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
constexpr Row kEdRows[] = {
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
constexpr Row kIndexRows[] = {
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

// The operand and operation names by the fields of an opcode: bits 2-0 (z), bits 5-3 (y) and
// bits 7-6 (x).
constexpr const char* kRegisters[8] = {"B", "C", "D", "E", "H", "L", "(HL)", "A"};
// Each text ends in its own separator, a comma after an explicit A and otherwise a space, so the
// operand is appended directly: "SUB " + "B", "ADC A," + "B".
constexpr const char* kAluOperations[8] = {"ADD A,", "ADC A,", "SUB ", "SBC A,",
                                           "AND ",   "XOR ",   "OR ",  "CP "};
// Index 6 is SLL, the one entry of the eight that the bit groups mark as unofficial.
constexpr const char* kRotates[8] = {"RLC", "RRC", "RL", "RR", "SLA", "SRA", "SLL", "SRL"};
// Indexed by x. Entry 0 only keeps the numbering straight: with x = 0 the name is taken from
// kRotates instead.
constexpr const char* kBitOperations[4] = {"", "BIT", "RES", "SET"};

using FactTable = std::array<OpcodeFact, kOpcodeFactCount>;

// The numeric value of the group selects a block of 256 facts. The opcode is not masked here, so
// callers must pass 0 to 255; a larger one would land in the next group's block.
OpcodeFact& entry(FactTable& facts, Prefix group, int opcode) {
    return facts[static_cast<int>(group) * 256 + opcode];
}

// Starts from a fresh OpcodeFact, so the fields not set here (kind, mayJump, tStatesOtherwise,
// group, opcode) keep the defaults of that type, and callers change them afterwards. The lengths
// and times passed in this table, at most 4 and 23, fit the byte-wide fields.
OpcodeFact instruction(std::string mnemonic, int length, int tStates, bool faithful) {
    OpcodeFact fact;
    fact.mnemonic = std::move(mnemonic);
    fact.length = static_cast<uint8_t>(length);
    fact.tStates = static_cast<uint8_t>(tStates);
    fact.faithful = faithful;
    return fact;
}

// Mnemonic and faithfulness are passed in rather than taken from the row, since one index row
// serves both IX and IY and can differ between them in both. Of the row's flags only kMayJump is
// read here.
OpcodeFact fromRow(const Row& row, std::string mnemonic, bool faithful) {
    OpcodeFact fact = instruction(std::move(mnemonic), row.length, row.tStates, faithful);
    fact.tStatesOtherwise = row.tStatesOtherwise;
    fact.mayJump = (row.flags & kMayJump) != 0;
    return fact;
}

// A prefix byte: its mnemonic is the prefix state it leads to.
OpcodeFact prefixByte(Prefix leadsTo) {
    // Length 1 and no T-states: the facts of the group it leads to already include the prefix
    // bytes and their time, so a figure here would count them twice.
    OpcodeFact fact = instruction(prefixText(leadsTo), 1, 0, true);
    fact.kind = OpcodeKind::Prefix;
    return fact;
}

// Three sources fill the 256 entries without overlap: the rows cover 0x00-0x3F and 0xC0-0xFF
// except the four prefix bytes, the loop covers 0x40-0xBF, and the prefix bytes are set at the
// end.
void addUnprefixed(FactTable& facts) {
    for (const Row& row : kUnprefixedRows) {
        entry(facts, Prefix::None, row.opcode) = fromRow(row, row.mnemonic, true);
    }
    // LD r,r' (0x40-0x7F, HALT in the place of LD (HL),(HL)) and the eight ALU operations on a
    // register or (HL) (0x80-0xBF): 4 T-states, 7 with (HL).
    for (int op = 0x40; op < 0xC0; ++op) {
        // y is the destination of a load or the ALU operation, z the source. 0x78 gives y = 7, z =
        // 0, "LD A,B"; 0x96 gives y = 2, z = 6, "SUB (HL)" with 7 T-states.
        const int y = (op >> 3) & 7;
        const int z = op & 7;
        OpcodeFact& fact = entry(facts, Prefix::None, op);
        // Tested before the loads: 0x76 has y = z = 6 and would otherwise become "LD (HL),(HL)"
        // with 7 T-states.
        if (op == 0x76) {
            fact = instruction("HALT", 1, 4, true);
            // The instruction after a HALT need not be the one at the next byte: executeHalt can
            // leave PC on the HALT, so that it runs again. Set after the assignment above, which
            // replaces the whole fact.
            fact.mayJump = true;
        } else if (op < 0x80) {
            fact = instruction(std::string("LD ") + kRegisters[y] + "," + kRegisters[z], 1,
                               y == 6 || z == 6 ? 7 : 4, true);
        } else {
            fact = instruction(std::string(kAluOperations[y]) + kRegisters[z], 1, z == 6 ? 7 : 4,
                               true);
        }
    }
    entry(facts, Prefix::None, 0xCB) = prefixByte(Prefix::CB);
    entry(facts, Prefix::None, 0xDD) = prefixByte(Prefix::DD);
    entry(facts, Prefix::None, 0xED) = prefixByte(Prefix::ED);
    entry(facts, Prefix::None, 0xFD) = prefixByte(Prefix::FD);
}

// CB: the rotates and shifts, BIT, RES and SET on a register (8 T-states) or on (HL) (15, BIT
// 12). SLL is unofficial, and the faithful CPU passes over it.
void addBitGroup(FactTable& facts) {
    for (int op = 0; op < 256; ++op) {
        const int x = op >> 6;
        const int y = (op >> 3) & 7;
        const int z = op & 7;
        // Opcodes 0x30-0x37. The test of x is needed because y = 6 in the other three quarters is
        // merely bit number 6, as in BIT 6,B.
        const bool sll = x == 0 && y == 6;
        // 0x37 (x = 0, y = 6, z = 7) gives "SLL A*"; 0x7E (x = 1, y = 7, z = 6) gives "BIT
        // 7,(HL)".
        const std::string mnemonic =
            x == 0 ? std::string(kRotates[y]) + " " + kRegisters[z] + (sll ? "*" : "")
                   : std::string(kBitOperations[x]) + " " + std::to_string(y) + "," + kRegisters[z];
        // The register forms are settled first, so the test for BIT matters only with (HL). BIT is
        // shorter there because it reads the byte without writing it back.
        const int tStates = z != 6 ? 8 : x == 1 ? 12 : 15;
        entry(facts, Prefix::CB, op) = instruction(mnemonic, 2, tStates, !sll);
    }
}

// DD CB d op and FD CB d op on the byte at IX + d or IY + d: 23 T-states, BIT 20. Official are
// the forms with operand code 6 but SLL; the others (SLL, BIT with another operand code, and the
// rotates, RES and SET that also copy the result into a register) are unofficial, and the
// faithful CPU passes over them.
void addIndexedBitGroup(FactTable& facts, Prefix group, const std::string& index) {
    const std::string operand = "(" + index + "+d)";
    for (int op = 0; op < 256; ++op) {
        const int x = op >> 6;
        const int y = (op >> 3) & 7;
        const int z = op & 7;
        const std::string operation =
            x == 0 ? std::string(kRotates[y]) + " " + operand
                   : std::string(kBitOperations[x]) + " " + std::to_string(y) + "," + operand;
        // The same condition under which indexedBitInstruction runs an opcode on the faithful CPU;
        // 0x36 is SLL with operand code 6. The two must be changed together. The value serves both
        // for the asterisk and as the faithful flag.
        const bool official = z == 6 && op != 0x36;
        std::string mnemonic = operation + (official ? "" : "*");
        // BIT produces no result to copy, so its other operand codes get the asterisk alone: 0x40
        // is "BIT 0,(IX+d)*", while 0xC7 is "LD A,SET 0,(IX+d)*". Codes 4 and 5 name the real H
        // and L here, not the halves of the index register, as reg8 is used for the copy.
        if (z != 6 && x != 1) {
            mnemonic = std::string("LD ") + kRegisters[z] + "," + mnemonic;
        }
        // Four bytes: two prefixes, the displacement, then the opcode. The times are those that
        // indexedBitInstruction passes to complete.
        entry(facts, group, op) = instruction(mnemonic, 4, x == 1 ? 20 : 23, official);
    }
}

// Defaults first, rows second. Run the other way round, the loop would wipe out every written
// instruction.
void addEdGroup(FactTable& facts) {
    for (int op = 0; op < 256; ++op) {
        OpcodeFact& fact = entry(facts, Prefix::ED, op);
        // Unlike an opcode without an indexed form, an unused ED opcode is a complete instruction,
        // so it has a real length and time: 2 bytes, 8 T-states.
        fact = instruction("", 2, 8, false);
        fact.kind = OpcodeKind::NoOperation;
    }
    for (const Row& row : kEdRows) {
        // The whole fact is replaced, so the NoOperation kind set above goes back to the default
        // of OpcodeFact.
        entry(facts, Prefix::ED, row.opcode) =
            fromRow(row, row.mnemonic, (row.flags & kNotFaithful) == 0);
    }
}

// The rows' "IX" becomes `index`; CB leads to the indexed bit group.
void addIndexGroup(FactTable& facts, Prefix group, const std::string& index) {
    const bool afterDd = group == Prefix::DD;
    for (int op = 0; op < 256; ++op) {
        OpcodeFact& fact = entry(facts, group, op);
        // Length and time are 0 because prefix and opcode form no single instruction here:
        // indexedFullZ80 spends 4 T-states on the prefix and then treats the opcode as unprefixed.
        // Code that advances by length must look at the kind first, or it would stand still.
        fact = instruction("", 0, 0, false);
        fact.kind = OpcodeKind::PrefixAlone;
    }
    for (const Row& row : kIndexRows) {
        std::string mnemonic = row.mnemonic;
        // Replaces every occurrence, since some rows name the register twice: "LD IXH,IXL*"
        // becomes "LD IYH,IYL*". The search resumes behind the inserted text; for DD, where "IX"
        // replaces itself, resuming at the same place would never end.
        for (std::size_t at = mnemonic.find("IX"); at != std::string::npos;
             at = mnemonic.find("IX", at + index.size())) {
            mnemonic.replace(at, 2, index);
        }
        // 0x26 carries kFaithfulAfterDdOnly, so it is faithful as LD IXH,n* but not as LD IYH,n*;
        // 0x2E carries kNotFaithful and is faithful in neither group.
        const bool faithful =
            (row.flags & kNotFaithful) == 0 && (afterDd || (row.flags & kFaithfulAfterDdOnly) == 0);
        entry(facts, group, row.opcode) = fromRow(row, mnemonic, faithful);
    }
    // Must follow the default loop, which has marked 0xCB as a prefix alone like the rest. No row
    // covers it.
    entry(facts, group, 0xCB) = prefixByte(afterDd ? Prefix::DDCB : Prefix::FDCB);
}

// Each filler writes only to its own group, so the order of these calls is free; what matters is
// that all of them precede the stamping loop.
FactTable buildFacts() {
    FactTable facts;
    addUnprefixed(facts);
    addBitGroup(facts);
    addEdGroup(facts);
    addIndexGroup(facts, Prefix::DD, "IX");
    addIndexGroup(facts, Prefix::FD, "IY");
    addIndexedBitGroup(facts, Prefix::DDCB, "IX");
    addIndexedBitGroup(facts, Prefix::FDCB, "IY");
    // Reverses the index calculation: k = 345 is 1 * 256 + 89, so the group with value 1 and
    // opcode 0x59. Done any earlier, the values would be lost when a filler assigns a new fact
    // over the entry.
    for (int k = 0; k < kOpcodeFactCount; ++k) {
        facts[k].group = static_cast<Prefix>(k / 256);
        facts[k].opcode = static_cast<uint8_t>(k % 256);
    }
    return facts;
}

// A function-local static is built once, on the first call, even if several threads arrive
// together. It also does not depend on the order in which globals of other source files are
// initialised. References into it stay valid until the program's static objects are destroyed.
const FactTable& facts() {
    static const FactTable table = buildFacts();
    return table;
}

}  // namespace

// Only the low eight bits of the opcode count, so 0x1CB finds the fact of 0xCB. The group is not
// checked and must be one that the table holds.
const OpcodeFact& opcodeFact(Prefix group, int opcode) {
    return facts()[static_cast<int>(group) * 256 + (opcode & 0xFF)];
}

// Points to kOpcodeFactCount consecutive facts, ordered by group and then by opcode. The table
// keeps ownership, so the caller must not free the pointer.
const OpcodeFact* allOpcodeFacts() {
    return facts().data();
}

}  // namespace k8
