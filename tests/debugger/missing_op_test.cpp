// The report and completion of an opcode that the CPU does not emulate.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include "core/machine.h"

#include "core/buses/tvc_bus.h"
#include "core/log/missing_op.h"
#include "core/log/mnemonics.h"
#include "cpu/opcode_facts.h"
#include "cpu/z80_ops.h"

namespace k8 {
namespace {

// A prefixed executor passing over the opcode in the machine's CPU record (any prefix state but
// None empties the state alike).
void passOver(Machine& m) {
    Counters run{m.state.cpu.pc, m.state.cpu.cycles};
    passOverUnemulated<Prefix::ED>(TvcBus{m}, run);
    showCounters(m.state.cpu, run);
}

struct MissingCase {
    Prefix prefix;
    uint8_t opcode;
    const char* line;
};

class MissingOp : public ::testing::Test {
protected:
    void SetUp() override { m = makeMachine(); }
    std::unique_ptr<Machine> m;
};

TEST_F(MissingOp, ReportsPrefixOpcodeDecimalAndMnemonic) {
    const MissingCase cases[] = {
        {Prefix::ED, 0x77, "OPCODE: ED77 [119] NO VALID!"},
        {Prefix::ED, 0x00, "OPCODE: ED00 [0] NO VALID!"},
        {Prefix::CB, 0x30, "OPCODE: CB30 [48] SLL B*"},
        {Prefix::DDCB, 0x36, "OPCODE: DDCB36 [54] SLL (IX+d)*"},
        {Prefix::FD, 0x0A, "OPCODE: FD0A [10] NO VALID!"},
        {Prefix::None, 0x76, "OPCODE: 76 [118] HALT"},
    };
    for (const MissingCase& c : cases) {
        m->state.cpu.prefix = c.prefix;
        m->state.cpu.opcode = c.opcode;
        passOver(*m);
        ASSERT_FALSE(m->logs.message.lines.empty());
        EXPECT_EQ(m->logs.message.lines.back(), c.line);
    }
    EXPECT_EQ(m->logs.message.lines.size(), std::size(cases));
    EXPECT_TRUE(m->logs.portWrite.lines.empty());
    EXPECT_TRUE(m->logs.portRead.lines.empty());
    EXPECT_TRUE(m->logs.floppy.lines.empty());
}

// The lookup as the table text defines it: the first ">" + key + " ", then at most 50 characters
// from 7 past the ">", cut before a CR and trimmed; "NO VALID!" when the text has no such key.
std::string searchTableText(std::string_view text, const std::string& key) {
    const std::size_t start = text.find(">" + key + " ");
    if (start == std::string_view::npos) {
        return "NO VALID!";
    }
    std::string_view piece = text.substr(start + 7, 50);
    piece = piece.substr(0, piece.find('\r'));
    const std::size_t first = piece.find_first_not_of(' ');
    const std::size_t last = piece.find_last_not_of(' ');
    return std::string(piece.substr(first, last - first + 1));
}

TEST_F(MissingOp, NamesEveryPairAsASearchOfTheTableTextDoes) {
    static const char* digits = "0123456789ABCDEF";
    for (int group = 0; group < 7; ++group) {
        const Prefix prefix = static_cast<Prefix>(group);
        for (int opcode = 0; opcode < 256; ++opcode) {
            const std::string key =
                std::string(prefixText(prefix)) + digits[opcode >> 4] + digits[opcode & 15];
            EXPECT_EQ(missingOpcodeLine(prefix, opcode),
                      "OPCODE: " + key + " [" + std::to_string(opcode) + "] " +
                          searchTableText(mnemonicTableText(), key));
        }
    }
}

// The report takes the mnemonic from the opcode's own entry, found by its index: no pair falls
// back on a search through the table text, not even one that has no line there (ED ED, DD FD),
// which is what memory full of such bytes reports over and over.
TEST_F(MissingOp, EveryPrefixStateAndOpcodeHasAnEntryAtItsIndex) {
    const OpcodeFact* all = allOpcodeFacts();
    for (int group = 0; group < 7; ++group) {
        const Prefix prefix = static_cast<Prefix>(group);
        for (int opcode = 0; opcode < 256; ++opcode) {
            const OpcodeFact& fact = opcodeFact(prefix, opcode);
            EXPECT_EQ(&fact, all + 256 * group + opcode);
            EXPECT_EQ(fact.group, prefix);
            EXPECT_EQ(fact.opcode, opcode);
        }
    }
    EXPECT_EQ(missingOpcodeLine(Prefix::ED, 0xED), "OPCODE: EDED [237] NO VALID!");
    EXPECT_EQ(missingOpcodeLine(Prefix::DD, 0xFD), "OPCODE: DDFD [253] NO VALID!");
}

TEST_F(MissingOp, CompletesAsATwoStateNoOperation) {
    m->state.cpu.prefix = Prefix::ED;
    m->state.cpu.opcode = 0x77;
    m->state.cpu.pc = 0x1235;
    m->state.cpu.cycles = 4;
    m->state.cpu.r = 0x10;
    m->state.cpu.a = 0x42;
    m->state.cpu.sp = 0x8000;
    passOver(*m);
    EXPECT_EQ(m->state.cpu.pc, 0x1236);
    EXPECT_EQ(m->state.cpu.cycles, 6);
    EXPECT_EQ(registerR(m->state.cpu), 0x11);
    EXPECT_EQ(m->state.cpu.prefix, Prefix::None);
    EXPECT_EQ(m->state.cpu.a, 0x42);
    EXPECT_EQ(m->state.cpu.sp, 0x8000);
}

TEST_F(MissingOp, RefreshCountWrapsInSevenBitsAndKeepsBit7) {
    const std::pair<int, int> cases[] = {
        {0x00, 0x01}, {0x7F, 0x00}, {0xFF, 0x80}, {0x80, 0x81}, {0xA5, 0xA6}};
    for (const auto& [before, after] : cases) {
        m->state.cpu.r = before;
        m->state.cpu.fetches = 0;
        m->state.cpu.prefix = Prefix::ED;
        passOver(*m);
        EXPECT_EQ(registerR(m->state.cpu), after) << "R before " << before;
    }
}

TEST_F(MissingOp, ProgramCounterAtTheTopOfMemoryIsLeftForThePassToFold) {
    m->state.cpu.pc = 0xFFFF;
    m->state.cpu.prefix = Prefix::ED;
    passOver(*m);
    EXPECT_EQ(m->state.cpu.pc, 0x10000) << "plain addition, as every executor moves PC";
}

}  // namespace
}  // namespace k8
