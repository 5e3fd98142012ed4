// The debugger's pieces on a running machine: the views after real instructions (the last
// fetched opcode after every kind of prefixed instruction), unemulated opcodes passed over by
// the CPU (also at the top of memory), and the views and logs over a cold start.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/hardware/memory.h"
#include "core/hardware/reset.h"
#include "core/log/mnemonics.h"
#include "core/run/emulation.h"
#include "debugger/debug_view.h"
#include "debugger/monitor_view.h"
#include "support/test_support.h"

namespace k8 {
namespace {

// RAM in every page, the program at `pc`.
std::unique_ptr<Machine> ramMachine(int pc, std::initializer_list<int> program) {
    auto m = makeMachine();
    m->state.latches[0x02] = 0xB0;
    refreshPaging(*m);
    enterEmulation(*m);
    int32_t address = pc;
    for (int byte : program) {
        writeByte(*m, address, byte);
        ++address;
    }
    m->state.cpu.pc = pc;
    m->state.cpu.sp = 0x8000;
    m->state.cpu.ix = 0x9000;
    m->state.cpu.iy = 0x9000;
    return m;
}

// Between instructions the current opcode is the final byte of the instruction just run: the byte
// after the prefix, and for the indexed bit instructions the byte after the displacement. Both
// views name it without its prefix.
TEST(MonitorAfterInstructions, NamesTheFinalByteOfTheInstructionJustRun) {
    struct Case {
        std::vector<int> program;
        const char* line4;
        const char* mnemonicCell;
    };
    const Case cases[] = {
        {{0xCB, 0x11}, "0102   LD DE,nn", "LD DE,nn"},
        {{0xDD, 0x21, 0x34, 0x12}, "0104   LD HL,nn", "LD HL,nn"},
        {{0xFD, 0xCB, 0x05, 0x06}, "0104   LD B,n", "LD B,n"},
        {{0xDD, 0xCB, 0x05, 0xFB}, "0104   EI", "EI"},
        {{0xED, 0x44}, "0102   LD B,H", "LD B,H"},
        {{0xED, 0x77}, "0102   LD (HL),A", "LD (HL),A"},
        {{0x3E, 0x08}, "0102   LD A,n", "LD A,n"},
    };
    for (const Case& c : cases) {
        auto m = ramMachine(0x0100, {});
        for (std::size_t k = 0; k < c.program.size(); ++k) {
            writeWrapped(*m, 0x0100 + static_cast<int>(k), c.program[k]);
        }
        runStep(*m);
        EXPECT_EQ(monitorLines(*m)[3], c.line4);
        DebugView view;
        refreshDebugView(view, *m);
        EXPECT_EQ(view.mnemonic.text, c.mnemonicCell);
        EXPECT_EQ(view.pc.text, std::to_string(m->state.cpu.pc));
    }
}

TEST(UnemulatedOpcode, AtTheTopOfMemoryIsReportedThenThePassFoldsPc) {
    auto m = ramMachine(0xFFFE, {0xED, 0x77});
    writeWrapped(*m, 0x0000, 0x3C);  // INC A
    m->state.cpu.a = 0x10;
    runStep(*m);
    EXPECT_EQ(m->state.cpu.pc, 0x10000) << "left for the pass to fold";
    runStep(*m);
    EXPECT_EQ(m->state.cpu.a, 0x11) << "the instruction at 0x0000 ran";
    EXPECT_EQ(m->state.cpu.pc, 0x0001);
    ASSERT_EQ(m->logs.message.lines.size(), 2u);
    EXPECT_EQ(m->logs.message.lines[0], "OPCODE: ED77 [119] NO VALID!");
    EXPECT_EQ(m->logs.message.lines[1], "Overflow:PC!");
}

// Every unemulated form is one report and one 2 T-state step that passes over the prefix bytes
// and the reported byte; R counts the prefix fetch and the completion.
TEST(UnemulatedOpcode, EachFormIsOneReportAndOneTwoStateStep) {
    struct Case {
        std::vector<int> program;
        int length;
        const char* report;
    };
    const Case cases[] = {
        {{0xED, 0x77}, 2, "OPCODE: ED77 [119] NO VALID!"},
        {{0xED, 0x00}, 2, "OPCODE: ED00 [0] NO VALID!"},
        {{0xED, 0x70}, 2, "OPCODE: ED70 [112] IN F,(C)* / IN (C)*"},
        {{0xCB, 0x30}, 2, "OPCODE: CB30 [48] SLL B*"},
        {{0xDD, 0x00}, 2, "OPCODE: DD00 [0] NO VALID!"},
        {{0xFD, 0xDD}, 2, "OPCODE: FDDD [221] NO VALID!"},
        {{0xDD, 0xCB, 0x02, 0x07}, 4, "OPCODE: DDCB07 [7] LD A,RLC (IX+d)*"},
    };
    for (const Case& c : cases) {
        auto m = ramMachine(0x0100, {});
        for (std::size_t k = 0; k < c.program.size(); ++k) {
            writeWrapped(*m, 0x0100 + static_cast<int>(k), c.program[k]);
        }
        writeWrapped(*m, 0x0100 + c.length, 0x3C);  // INC A
        m->state.cpu.r = 0;
        m->state.cpu.a = 0x20;
        runStep(*m);
        EXPECT_EQ(m->state.cpu.pc, 0x0100 + c.length) << c.report;
        EXPECT_EQ(m->state.cpu.cycles, 2) << c.report;
        EXPECT_EQ(m->state.cpu.r, 2) << c.report;
        EXPECT_EQ(m->state.cpu.prefix, Prefix::None) << c.report;
        ASSERT_EQ(m->logs.message.lines.size(), 1u) << c.report;
        EXPECT_EQ(m->logs.message.lines[0], c.report);
        runStep(*m);
        EXPECT_EQ(m->state.cpu.a, 0x21) << "the next byte starts a new instruction: " << c.report;
        EXPECT_EQ(m->logs.message.lines.size(), 1u) << c.report;
    }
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
