#include "cpu/opcode_facts.h"

#include <array>
#include <utility>

#include "cpu/opcode_timing.h"

namespace k8 {

namespace {

using namespace opcode_rows;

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

// An entry's mnemonic and whether the faithful CPU runs it; its length and T-states are copied
// from the timing table when the table is complete (buildFacts).
OpcodeFact instruction(std::string mnemonic, bool faithful) {
    OpcodeFact fact;
    fact.mnemonic = std::move(mnemonic);
    fact.faithful = faithful;
    return fact;
}

OpcodeFact fromRow(const Row& row, std::string mnemonic, bool faithful) {
    OpcodeFact fact = instruction(std::move(mnemonic), faithful);
    fact.mayJump = (row.flags & kMayJump) != 0;
    return fact;
}

// A prefix byte: its mnemonic is the prefix state it leads to.
OpcodeFact prefixByte(Prefix leadsTo) {
    OpcodeFact fact = instruction(prefixText(leadsTo), true);
    fact.kind = OpcodeKind::Prefix;
    return fact;
}

void addUnprefixed(FactTable& facts) {
    for (const Row& row : kUnprefixedRows) {
        entry(facts, Prefix::None, row.opcode) = fromRow(row, row.mnemonic, true);
    }
    // LD r,r' (0x40-0x7F, HALT in the place of LD (HL),(HL)) and the eight ALU operations on a
    // register or (HL) (0x80-0xBF).
    for (int op = 0x40; op < 0xC0; ++op) {
        const int y = (op >> 3) & 7;
        const int z = op & 7;
        OpcodeFact& fact = entry(facts, Prefix::None, op);
        if (op == 0x76) {
            fact = instruction("HALT", true);
            fact.mayJump = true;
        } else if (op < 0x80) {
            fact = instruction(std::string("LD ") + kRegisters[y] + "," + kRegisters[z], true);
        } else {
            fact = instruction(std::string(kAluOperations[y]) + kRegisters[z], true);
        }
    }
    entry(facts, Prefix::None, 0xCB) = prefixByte(Prefix::CB);
    entry(facts, Prefix::None, 0xDD) = prefixByte(Prefix::DD);
    entry(facts, Prefix::None, 0xED) = prefixByte(Prefix::ED);
    entry(facts, Prefix::None, 0xFD) = prefixByte(Prefix::FD);
}

// CB: the rotates and shifts, BIT, RES and SET on a register or on (HL). SLL is unofficial, and
// the faithful CPU passes over it.
void addBitGroup(FactTable& facts) {
    for (int op = 0; op < 256; ++op) {
        const int x = op >> 6;
        const int y = (op >> 3) & 7;
        const int z = op & 7;
        const bool sll = x == 0 && y == 6;
        const std::string mnemonic =
            x == 0 ? std::string(kRotates[y]) + " " + kRegisters[z] + (sll ? "*" : "")
                   : std::string(kBitOperations[x]) + " " + std::to_string(y) + "," + kRegisters[z];
        entry(facts, Prefix::CB, op) = instruction(mnemonic, !sll);
    }
}

// DD CB d op and FD CB d op on the byte at IX + d or IY + d. Official are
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
        const bool official = z == 6 && op != 0x36;
        std::string mnemonic = operation + (official ? "" : "*");
        if (z != 6 && x != 1) {
            mnemonic = std::string("LD ") + kRegisters[z] + "," + mnemonic;
        }
        entry(facts, group, op) = instruction(mnemonic, official);
    }
}

void addEdGroup(FactTable& facts) {
    for (int op = 0; op < 256; ++op) {
        OpcodeFact& fact = entry(facts, Prefix::ED, op);
        fact = instruction("", false);
        fact.kind = OpcodeKind::NoOperation;
    }
    for (const Row& row : kEdRows) {
        entry(facts, Prefix::ED, row.opcode) =
            fromRow(row, row.mnemonic, (row.flags & kNotFaithful) == 0);
    }
}

// The rows' "IX" becomes `index`; CB leads to the indexed bit group.
void addIndexGroup(FactTable& facts, Prefix group, const std::string& index) {
    const bool afterDd = group == Prefix::DD;
    for (int op = 0; op < 256; ++op) {
        OpcodeFact& fact = entry(facts, group, op);
        fact = instruction("", false);
        fact.kind = OpcodeKind::PrefixAlone;
    }
    for (const Row& row : kIndexRows) {
        std::string mnemonic = row.mnemonic;
        for (std::size_t at = mnemonic.find("IX"); at != std::string::npos;
             at = mnemonic.find("IX", at + index.size())) {
            mnemonic.replace(at, 2, index);
        }
        const bool faithful =
            (row.flags & kNotFaithful) == 0 && (afterDd || (row.flags & kFaithfulAfterDdOnly) == 0);
        entry(facts, group, row.opcode) = fromRow(row, mnemonic, faithful);
    }
    entry(facts, group, 0xCB) = prefixByte(afterDd ? Prefix::DDCB : Prefix::FDCB);
}

FactTable buildFacts() {
    FactTable facts;
    addUnprefixed(facts);
    addBitGroup(facts);
    addEdGroup(facts);
    addIndexGroup(facts, Prefix::DD, "IX");
    addIndexGroup(facts, Prefix::FD, "IY");
    addIndexedBitGroup(facts, Prefix::DDCB, "IX");
    addIndexedBitGroup(facts, Prefix::FDCB, "IY");
    for (int k = 0; k < kOpcodeFactCount; ++k) {
        facts[k].group = static_cast<Prefix>(k / 256);
        facts[k].opcode = static_cast<uint8_t>(k % 256);
        facts[k].length = kOpcodeTimings[k].length;
        facts[k].tStates = kOpcodeTimings[k].tStates;
        facts[k].tStatesOtherwise = kOpcodeTimings[k].tStatesOtherwise;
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
