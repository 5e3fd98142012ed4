// The debugger's disassembler: operands read from the bytes of every prefix state, relative
// jumps resolved, labels in place of addresses, lengths from the opcode facts, and the bytes that
// make no instruction.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "core/debug/disassembler.h"
#include "cpu/opcode_facts.h"
#include "support/machines.h"

namespace k8 {
namespace {

using Bytes = std::array<uint8_t, kLongestInstruction>;

// Each row is decoded without symbols, so operands must come out as numbers. Bytes a row leaves
// out are zero, and the length check shows that this filling is not taken for part of the
// instruction.
TEST(Disassembler, FillsInTheOperandsOfEveryPrefixState) {
    struct Case {
        Bytes bytes;
        // Address of the first byte. Relative jumps count from the byte after the instruction: 10
        // FB at 19F7H gives 19F7H + 2 - 5 = 19F4H, and 20 7F at FFF0H gives 10071H, which folds to
        // 0071H.
        int32_t address;
        int length;
        const char* text;
    };
    // Word operands are low byte first, so 34 12 reads as 1234H. A number whose first digit is a
    // letter gets a leading zero (0C0H), which keeps it apart from a name. Index displacements are
    // signed: FE prints as -02H and 80 as -80H. After DD CB or FD CB the displacement comes before
    // the opcode, so DD CB 80 46 is opcode 46 with displacement 80.
    const Case cases[] = {
        {{0x00}, 0x0100, 1, "NOP"},
        {{0x3E, 0x2A}, 0x0100, 2, "LD A,2AH"},
        {{0x3E, 0xC0}, 0x0100, 2, "LD A,0C0H"},
        {{0x21, 0x34, 0x12}, 0x0100, 3, "LD HL,1234H"},
        {{0x32, 0x00, 0xC0}, 0x0100, 3, "LD (0C000H),A"},
        {{0xC3, 0x00, 0x01}, 0x0200, 3, "JP 0100H"},
        {{0xCC, 0x05, 0x00}, 0x0200, 3, "CALL Z,0005H"},
        {{0xE9}, 0x0200, 1, "JP (HL)"},
        {{0x18, 0xFE}, 0x0100, 2, "JR 0100H"},
        {{0x10, 0xFB}, 0x19F7, 2, "DJNZ 19F4H"},
        {{0x20, 0x7F}, 0xFFF0, 2, "JR NZ,0071H"},  // wraps past 0xFFFF
        {{0xD3, 0x06}, 0x0100, 2, "OUT (06H),A"},
        {{0xDB, 0x58}, 0x0100, 2, "IN A,(58H)"},
        {{0x08}, 0x0100, 1, "EX AF,AF'"},
        {{0xFF}, 0x0100, 1, "RST 38H"},
        {{0xCB, 0x7E}, 0x0100, 2, "BIT 7,(HL)"},
        {{0xCB, 0x30}, 0x0100, 2, "SLL B*"},
        {{0xED, 0xB0}, 0x0100, 2, "LDIR"},
        {{0xED, 0x43, 0x00, 0x80}, 0x0100, 4, "LD (8000H),BC"},
        {{0xED, 0x77}, 0x0100, 2, "DB 0EDH,77H"},
        {{0xDD, 0x21, 0xCD, 0xAB}, 0x0100, 4, "LD IX,0ABCDH"},
        {{0xDD, 0x7E, 0x05}, 0x0100, 3, "LD A,(IX+05H)"},
        {{0xFD, 0x36, 0xFE, 0x99}, 0x0100, 4, "LD (IY-02H),99H"},
        {{0xDD, 0xCB, 0x80, 0x46}, 0x0100, 4, "BIT 0,(IX-80H)"},
        {{0xFD, 0xCB, 0x03, 0xFB}, 0x0100, 4, "LD E,SET 7,(IY+03H)*"},
        {{0xDD, 0x00}, 0x0100, 1, "DB 0DDH"},  // no indexed form: the prefix alone
    };
    for (const Case& c : cases) {
        const Instruction instruction = disassemble(c.bytes, c.address, nullptr);
        EXPECT_EQ(instruction.text, c.text) << hexWordText(c.bytes[0]);
        EXPECT_EQ(instruction.length, c.length) << c.text;
    }
}

TEST(Disassembler, WritesLabelsForTargetsAndAddresses) {
    SymbolTable symbols;
    std::string problem;
    ASSERT_TRUE(readPasmoSymbols("loop\t\tEQU 00100H\ndata\t\tEQU 0C000H\n", symbols, problem));
    // FE is -2, so the jump goes to 0100H + 2 - 2 = 0100H, the value of loop.
    EXPECT_EQ(disassemble({0x10, 0xFE}, 0x0100, &symbols).text, "DJNZ loop");
    EXPECT_EQ(disassemble({0xCD, 0x00, 0x01}, 0x0300, &symbols).text, "CALL loop");
    EXPECT_EQ(disassemble({0x3A, 0x00, 0xC0}, 0x0300, &symbols).text, "LD A,(data)");
    // A byte operand is a number, never a label.
    EXPECT_EQ(disassemble({0x3E, 0x00}, 0x0300, &symbols).text, "LD A,00H");
}

// Every opcode of every prefix state: the length is the facts' length (the prefix alone is one
// byte), and no placeholder of the mnemonic table is left in the text.
TEST(Disassembler, EveryOpcodeHasItsLengthAndNoPlaceholderLeft) {
    // Indexed by group, whose order has to match the Prefix values it is cast to below. Entry 0 is
    // a filler, since group 0 has no prefix byte; the last two are the first bytes of DD CB and FD
    // CB.
    const std::array<uint8_t, 7> prefixBytes = {0x00, 0xCB, 0xED, 0xDD, 0xFD, 0xDD, 0xFD};
    for (int group = 0; group < 7; ++group) {
        for (int op = 0; op < 256; ++op) {
            Bytes bytes{};
            if (group == 0) {
                bytes = {static_cast<uint8_t>(op), 0x12, 0x34, 0x56};
            } else if (group <= 4) {
                bytes = {prefixBytes[group], static_cast<uint8_t>(op), 0x12, 0x34};
            } else {
                bytes = {prefixBytes[group], 0xCB, 0x12, static_cast<uint8_t>(op)};
            }
            const OpcodeFact& fact = opcodeFact(static_cast<Prefix>(group), op);
            if (fact.kind == OpcodeKind::Prefix) {
                continue;
            }
            const Instruction instruction = disassemble(bytes, 0x8000, nullptr);
            const int expected = fact.kind == OpcodeKind::PrefixAlone ? 1 : fact.length;
            EXPECT_EQ(instruction.length, expected) << group << " " << op;
            // Placeholders such as nn, n, e and d are lower case, while hex digits and registers
            // are capitals. The null symbol table matters here, since a label like loop would
            // bring lower case into the text.
            for (const char ch : instruction.text) {
                EXPECT_FALSE(ch >= 'a' && ch <= 'z') << instruction.text;
            }
        }
    }
}

TEST(Disassembler, ReadsThroughThePagingWithoutChangingTheMachine) {
    auto m = test::ramMachine();
    test::poke(*m, 0x4000, {0xCD, 0x00, 0x50});
    // Copied after the poke, so the comparison below covers the disassembly alone.
    const MachineState before = m->state;
    const Instruction instruction = disassembleAt(*m, 0x4000, nullptr);
    EXPECT_EQ(instruction.text, "CALL 5000H");
    EXPECT_EQ(bytesText(instruction), "CD0050");
    EXPECT_EQ(std::memcmp(&before, &m->state, sizeof before), 0);
}

}  // namespace
}  // namespace k8
