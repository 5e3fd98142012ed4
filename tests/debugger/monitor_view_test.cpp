// The monitor window's four lines.

#include <gtest/gtest.h>

#include "core/log/mnemonics.h"
#include "core/machine.h"
#include "debugger/monitor_view.h"

namespace k8 {
namespace {

// Each test gets a fresh machine, writes CPU fields directly and compares the text of
// monitorLines; no instruction runs.
class MonitorLinesTest : public ::testing::Test {
protected:
    void SetUp() override {
        m = makeMachine();
        // Start from all flags clear, so a test that sets only some of them knows the whole F
        // byte.
        m->state.cpu.f = Flags{0, 0, 0, 0, 0, 0, 0, 0};
    }
    std::unique_ptr<Machine> m;
};

TEST_F(MonitorLinesTest, RegistersAndFlagsUnderTheirCaption) {
    CpuState& cpu = m->state.cpu;
    cpu.a = 0x12;
    // Z is 0x40 and C is 0x01, so F reads 41 behind A's 12 in "AF:1241".
    cpu.f.z = 1;
    cpu.f.c = 1;
    cpu.b = 0x01;
    cpu.c = 0x02;
    cpu.d = 0xAB;
    cpu.e = 0x0C;
    cpu.h = 0x00;
    cpu.l = 0x0F;
    cpu.ix = 0x1F;
    cpu.iy = 0xFFFF;
    cpu.sp = 0x8000;
    cpu.i = 0x0A;
    const MonitorLines lines = monitorLines(*m);
    EXPECT_EQ(lines[0], "AF:1241,BC:0102,DE:AB0C,HL:000F|SZ-H-PNC");
    EXPECT_EQ(lines[1], "IX:001F,IY:FFFF,SP:8000,I:0A    01x0x001");
    EXPECT_EQ(lines[2], std::string(65, '-'));
    // Both strings must start at the same column, or the digits would not stand under their flag
    // letters.
    EXPECT_EQ(lines[0].find("SZ-H-PNC"), 32u);
    EXPECT_EQ(lines[1].find("01x0x001"), 32u);
}

TEST_F(MonitorLinesTest, FlagsByteLeavesBits5And3Out) {
    // All eight flags set give D7, which is FF less 0x28 (bits 5 and 3); the second case sets just
    // those two and expects 00.
    const std::pair<Flags, std::pair<const char*, const char*>> cases[] = {
        {Flags{1, 1, 1, 1, 1, 1, 1, 1}, {"AF:00D7", "11x1x111"}},
        {Flags{0, 0, 1, 0, 1, 0, 0, 0}, {"AF:0000", "00x0x000"}},
        {Flags{1, 0, 0, 0, 0, 1, 0, 0}, {"AF:0084", "10x0x100"}},
        {Flags{0, 0, 0, 1, 0, 0, 1, 0}, {"AF:0012", "00x1x010"}},
    };
    m->state.cpu.a = 0;
    for (const auto& [flags, expected] : cases) {
        m->state.cpu.f = flags;
        const MonitorLines lines = monitorLines(*m);
        EXPECT_EQ(lines[0].substr(0, 7), expected.first);
        // With no length given, this also checks that nothing follows the digits.
        EXPECT_EQ(lines[1].substr(32), expected.second);
    }
}

TEST_F(MonitorLinesTest, ProgramCounterAndLastFetchedOpcode) {
    const std::tuple<int, uint8_t, const char*> cases[] = {
        {0x0000, 0x00, "0000   NOP"},
        {0x0102, 0x11, "0102   LD DE,nn"},
        {0xFFFF, 0xCB, "FFFF   CB"},
        {0x0ABC, 0x08, "0ABC   EX AF,AF\u2019"},
    };
    for (const auto& [pc, opcode, line] : cases) {
        m->state.cpu.pc = pc;
        // The name follows this field; no program bytes are written at pc.
        m->state.cpu.opcode = opcode;
        EXPECT_EQ(monitorLines(*m)[3], line);
    }
}

// With the CB prefix, 0x30 would look up as "SLL B*"; the monitor line keeps the unprefixed name.
TEST_F(MonitorLinesTest, PrefixStateDoesNotChangeTheName) {
    m->state.cpu.opcode = 0x30;
    m->state.cpu.prefix = Prefix::CB;
    m->state.cpu.pc = 0x0102;
    EXPECT_EQ(monitorLines(*m)[3], "0102   JR NC,(PC+e)");
}

}  // namespace
}  // namespace k8
