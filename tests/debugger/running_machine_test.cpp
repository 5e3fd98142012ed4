// The debugger's pieces on a running machine: an unemulated opcode passed over by the CPU, and
// the views after real instructions and after a cold start.

#include <gtest/gtest.h>

#include <initializer_list>

#include "core/emulation.h"
#include "core/memory.h"
#include "core/reset.h"
#include "debugger/debug_view.h"
#include "debugger/mnemonics.h"
#include "debugger/monitor_view.h"
#include "support/test_support.h"

namespace k8 {
namespace {

std::unique_ptr<Machine> flatMachine(int pc, std::initializer_list<int> program) {
    auto m = makeMachine();
    m->state.latches[0x02] = 0xB0;   // RAM in every page
    refreshPaging(*m);
    int address = pc;
    for (int byte : program) {
        writeWrapped(*m, address++, byte);
    }
    m->state.cpu.pc = pc;
    m->state.cpu.r = 0;
    return m;
}

TEST(UnemulatedOpcode, ED77IsReportedAndTheNextByteStartsAnInstruction) {
    auto m = flatMachine(0x0100, {0xED, 0x77, 0x3C});
    m->state.cpu.a = 0x41;
    runStep(*m);
    ASSERT_EQ(m->logs.message.lines.size(), 1u);
    EXPECT_EQ(m->logs.message.lines.back(), "OPCODE: ED77 [119] NO VALID!");
    EXPECT_EQ(m->state.cpu.pc, 0x0102);
    EXPECT_EQ(m->state.cpu.prefix, Prefix::None);
    EXPECT_EQ(m->state.cpu.r, 2);
    runStep(*m);
    EXPECT_EQ(m->state.cpu.a, 0x42);   // 3C, INC A, decoded unprefixed
    EXPECT_EQ(m->state.cpu.pc, 0x0103);
    EXPECT_EQ(m->logs.message.lines.size(), 1u);
}

TEST(MonitorAfterInstructions, LastFetchedByteNamesTheLine) {
    auto m = flatMachine(0x0100, {0xCB, 0x11, 0x00});
    runStep(*m);
    EXPECT_EQ(monitorLines(*m)[3], "0102   LD DE,nn");
    DebugView view;
    refreshDebugView(view, *m);
    EXPECT_EQ(view.mnemonic.text, "LD DE,nn");
    EXPECT_EQ(view.pc.text, "258");
    runStep(*m);
    EXPECT_EQ(monitorLines(*m)[3], "0103   NOP");
}

TEST(MonitorAfterColdStart, ShowsPcZeroAndNop) {
    test::TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    EXPECT_EQ(monitorLines(*m)[3], "0000   NOP");
    EXPECT_EQ(mnemonicOf(embeddedMnemonicTable(), 0x08, ""), "EX AF,AF\u2019");
}

TEST(LogsOverColdStart, ColdStartKeepsEveryLog) {
    test::TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    addLine(m->logs.message, "OPCODE: ED77 [119] NO VALID!");
    addLine(m->logs.portWrite, "out:7 - 1");
    addLine(m->logs.portRead, "in: 7 - 0");
    addLine(m->logs.floppy, "Restore");
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_EQ(m->logs.message.lines.size(), 1u);
    EXPECT_EQ(m->logs.portWrite.lines.size(), 1u);
    EXPECT_EQ(m->logs.portRead.lines.size(), 1u);
    EXPECT_EQ(m->logs.floppy.lines.size(), 1u);
}

}  // namespace
}  // namespace k8
