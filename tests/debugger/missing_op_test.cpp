// The report and completion of an opcode that the CPU does not emulate.

#include <gtest/gtest.h>

#include "core/machine.h"
#include "core/tvc_bus.h"
#include "cpu/z80_ops.h"
#include "debugger/missing_op.h"
#include "debugger/mnemonics.h"

namespace k8 {
namespace {

struct MissingCase {
    Prefix prefix;
    uint8_t opcode;
    const char* line;
};

class MissingOp : public ::testing::Test {
protected:
    void SetUp() override {
        m = makeMachine();
    }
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
        passOverUnemulated(TvcBus{*m});
        ASSERT_FALSE(m->logs.message.lines.empty());
        EXPECT_EQ(m->logs.message.lines.back(), c.line);
    }
    EXPECT_EQ(m->logs.message.lines.size(), std::size(cases));
    EXPECT_TRUE(m->logs.portWrite.lines.empty());
    EXPECT_TRUE(m->logs.portRead.lines.empty());
    EXPECT_TRUE(m->logs.floppy.lines.empty());
}

TEST_F(MissingOp, CompletesAsATwoStateNoOperation) {
    m->state.cpu.prefix = Prefix::ED;
    m->state.cpu.opcode = 0x77;
    m->state.cpu.pc = 0x1235;
    m->state.cpu.cycles = 4;
    m->state.cpu.r = 0x10;
    m->state.cpu.a = 0x42;
    m->state.cpu.sp = 0x8000;
    passOverUnemulated(TvcBus{*m});
    EXPECT_EQ(m->state.cpu.pc, 0x1236);
    EXPECT_EQ(m->state.cpu.cycles, 6);
    EXPECT_EQ(m->state.cpu.r, 0x11);
    EXPECT_EQ(m->state.cpu.prefix, Prefix::None);
    EXPECT_EQ(m->state.cpu.a, 0x42);
    EXPECT_EQ(m->state.cpu.sp, 0x8000);
}

TEST_F(MissingOp, RefreshCountWrapsInSevenBitsAndKeepsBit7) {
    const std::pair<int, int> cases[] = {{0x00, 0x01}, {0x7F, 0x00}, {0xFF, 0x80}, {0x80, 0x81}, {0xA5, 0xA6}};
    for (const auto& [before, after] : cases) {
        m->state.cpu.r = before;
        m->state.cpu.prefix = Prefix::ED;
        passOverUnemulated(TvcBus{*m});
        EXPECT_EQ(m->state.cpu.r, after) << "R before " << before;
    }
}

TEST_F(MissingOp, ProgramCounterAtTheTopOfMemoryIsLeftForThePassToFold) {
    m->state.cpu.pc = 0xFFFF;
    m->state.cpu.prefix = Prefix::ED;
    passOverUnemulated(TvcBus{*m});
    EXPECT_EQ(m->state.cpu.pc, 0x10000) << "plain addition, as every executor moves PC";
}

}  // namespace
}  // namespace k8
