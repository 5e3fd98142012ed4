// The debugged pass: a breakpoint stops before its instruction, a watchpoint after the
// instruction that made the access, the steps end where they should, an interrupt entry can be
// stopped at; and none of it changes the machine: the free firmware run with breakpoints,
// watchpoints, interrupt breaks, trace and profile ends in the same state, T-state for T-state,
// as without them (both CPU modes).

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

#include "core/debug/debugger.h"
#include "core/hardware/reset.h"
#include "core/run/emulation.h"
#include "core/run/slice.h"
#include "support/machines.h"
#include "support/test_support.h"

namespace k8 {
namespace {

// RAM in every page, the program at 0x0100, SP at 0x8000, the loop entered.
std::unique_ptr<Machine> programMachine(std::initializer_list<int> program) {
    auto m = test::ramMachine();
    enterEmulation(*m);
    test::poke(*m, 0x0100, program);
    m->state.cpu.pc = 0x0100;
    m->state.cpu.sp = 0x8000;
    return m;
}

// Runs the pass until the debugger holds; false when a slice ended first.
bool runToHold(Machine& m) {
    for (int k = 0; k < 4; ++k) {
        if (runPass(m) == PassResult::DebuggerStopped) {
            return true;
        }
        m.state.loop.sliceCycles = 0;
    }
    return false;
}

constexpr int kLdA1 = 0x3E;

TEST(DebuggedPass, ABreakpointStopsBeforeItsInstructionAndResumingRunsIt) {
    // LD A,1; LD A,2; LD A,3; JR $
    auto m = programMachine({kLdA1, 1, kLdA1, 2, kLdA1, 3, 0x18, 0xFE});
    Debugger& d = debuggerOf(*m);
    addBreakpoint(d, 0x0102, {});
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0102);
    EXPECT_EQ(m->state.cpu.a, 1);
    EXPECT_EQ(d.stop.reason, StopReason::Breakpoint);
    EXPECT_EQ(d.breakpoints[0].hits, 1);
    // Held: the pass runs nothing.
    EXPECT_EQ(runPass(*m), PassResult::DebuggerStopped);
    EXPECT_EQ(m->state.cpu.a, 1);
    stepInto(d);
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0104);
    EXPECT_EQ(m->state.cpu.a, 2);
    EXPECT_EQ(d.stop.reason, StopReason::Step);
}

TEST(DebuggedPass, AConditionalBreakpointStopsOnlyWhenItsConditionHolds) {
    // LD B,3; loop: DEC B; JR NZ,loop; JR $
    auto m = programMachine({0x06, 3, 0x05, 0x20, 0xFD, 0x18, 0xFE});
    Debugger& d = debuggerOf(*m);
    Expression condition;
    std::string problem;
    ASSERT_TRUE(parseExpression("b == 1", d.symbols, condition, problem));
    addBreakpoint(d, 0x0102, condition);
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0102);
    EXPECT_EQ(m->state.cpu.b, 1);
    // Disabled, it stops nothing more.
    enableById(d, d.breakpoints[0].id, false);
    continueRunning(d);
    EXPECT_FALSE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.b, 0);
}

TEST(DebuggedPass, AWatchpointStopsAfterTheAccessNamingAddressAndValue) {
    // LD A,5Ah; LD (5000h),A; OUT (07h),A; JR $
    auto m = programMachine({kLdA1, 0x5A, 0x32, 0x00, 0x50, 0xD3, 0x07, 0x18, 0xFE});
    Debugger& d = debuggerOf(*m);
    Watchpoint memory;
    memory.first = 0x4FFF;
    memory.last = 0x5001;
    memory.onWrite = true;
    const int memoryId = addWatchpoint(d, memory);
    Watchpoint port;
    port.port = true;
    port.first = port.last = 0x07;
    port.onWrite = true;
    const int portId = addWatchpoint(d, port);
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0105);
    EXPECT_EQ(d.stop.reason, StopReason::Watchpoint);
    EXPECT_EQ(d.stop.id, memoryId);
    EXPECT_TRUE(d.stop.access.write);
    EXPECT_FALSE(d.stop.access.port);
    EXPECT_EQ(d.stop.access.address, 0x5000);
    EXPECT_EQ(d.stop.access.value, 0x5A);
    EXPECT_EQ(stopLine(d, *m), "watch 1 write 5000H=5AH pc=0105H OUT (07H),A");
    continueRunning(d);
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0107);
    EXPECT_EQ(d.stop.id, portId);
    EXPECT_TRUE(d.stop.access.port);
    EXPECT_EQ(d.stop.access.address, 0x07);
    // A read watch sees the fetches too: watching the JR stops after it.
    removeById(d, memoryId);
    removeById(d, portId);
    Watchpoint code;
    code.first = code.last = 0x0108;
    code.onRead = true;
    addWatchpoint(d, code);
    continueRunning(d);
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(d.stop.access.address, 0x0108);
    EXPECT_EQ(d.stop.access.value, 0xFE);
}

TEST(DebuggedPass, StepOverRunsCallsAndLoopsToTheNextInstructionAndStepOutReturns) {
    // 0100 CALL 0110h; 0103 LD B,4; 0105 DJNZ 0105h; 0107 LD HL,0200h; 010A LD DE,0300h;
    // 010D LD BC,5; 0110 ... wait: the routine at 0110: INC A; INC A; RET
    auto m = programMachine({0xCD, 0x10, 0x01, 0x06, 0x04, 0x10, 0xFE, 0x21, 0x00, 0x02, 0x11, 0x00,
                             0x03, 0xED, 0xB0, 0x18, 0xFE});
    test::poke(*m, 0x0110, {0x3C, 0x3C, 0xC9});
    m->state.cpu.a = 0;
    m->state.cpu.b = 0;
    m->state.cpu.c = 3;
    Debugger& d = debuggerOf(*m);
    stepOver(d, *m);
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0103);
    EXPECT_EQ(m->state.cpu.a, 2);
    EXPECT_EQ(m->state.cpu.sp, 0x8000);
    EXPECT_EQ(d.stop.reason, StopReason::StepOver);
    stepOver(d, *m);  // LD B,4: one instruction
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0105);
    stepOver(d, *m);  // the DJNZ loop to its end
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0107);
    EXPECT_EQ(m->state.cpu.b, 0);
    for (int k = 0; k < 2; ++k) {
        stepOver(d, *m);
        ASSERT_TRUE(runToHold(*m));
    }
    stepOver(d, *m);  // LDIR of BC = 3 bytes (B is 0) to its end
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x010F);
    EXPECT_EQ(m->state.cpu.c, 0);
    // Into the routine, then out of it.
    m->state.cpu.pc = 0x0100;
    stepInto(d);
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0110);
    stepOut(d, *m);
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0103);
    EXPECT_EQ(m->state.cpu.sp, 0x8000);
    EXPECT_EQ(d.stop.reason, StopReason::StepOut);
}

TEST(DebuggedPass, StopsAtAnInterruptEntryAndCountsItWithTheRoutinesFirstInstruction) {
    // IM 1; EI; NOP; JR $-1, the routine at 0038h: NOP; RET (never reached here).
    for (const bool breakOnEntry : {true, false}) {
        auto m = programMachine({0xED, 0x56, 0xFB, 0x00, 0x18, 0xFD});
        test::poke(*m, 0x0038, {0x00, 0xC9});
        Debugger& d = debuggerOf(*m);
        if (breakOnEntry) {
            d.breakOnInterrupt = true;
            refreshDebugger(d);
        } else {
            addBreakpoint(d, 0x0038, {});
        }
        for (int k = 0; k < 3; ++k) {
            stepInto(d);
            ASSERT_TRUE(runToHold(*m));
        }
        m->state.loop.intRequest = 1;
        const int32_t sliceBefore = m->state.loop.sliceCycles;
        continueRunning(d);
        ASSERT_TRUE(runToHold(*m));
        EXPECT_EQ(m->state.cpu.pc, 0x0038);
        EXPECT_EQ(m->state.cpu.iff1, 0);
        EXPECT_EQ(d.stop.reason, breakOnEntry ? StopReason::Interrupt : StopReason::Breakpoint);
        EXPECT_EQ(m->state.loop.sliceCycles, sliceBefore);  // the entry waits to be counted
        stepInto(d);
        ASSERT_TRUE(runToHold(*m));
        EXPECT_EQ(m->state.cpu.pc, 0x0039);
        EXPECT_EQ(m->state.cpu.cycles, 11 + 4);  // as a plain step leaves it
        EXPECT_EQ(m->state.loop.sliceCycles, sliceBefore + 15);
    }
}

// The debug window's own Step by step and BreakPoint stop the loop as before while the debugger
// is engaged (the full build has them).
TEST(DebuggedPass, TheDebugWindowsBreakPointStillEndsTheLoop) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no BreakPoint";
    }
    auto m = programMachine({kLdA1, 1, kLdA1, 2, kLdA1, 3, 0x18, 0xFE});
    Debugger& d = debuggerOf(*m);
    startTrace(d.trace, "");
    refreshDebugger(d);
    m->settings.breakpoint = true;
    m->settings.breakpointAddress = 0x0104;
    EXPECT_EQ(runPass(*m), PassResult::Stopped);
    EXPECT_EQ(m->state.cpu.pc, 0x0104);
    EXPECT_FALSE(d.held);
    EXPECT_EQ(d.trace.count, 2u);
}

// A machine put elsewhere while held at an entry (a reset, a snapshot, a new PC) stands at an
// ordinary boundary: the entry's T-states are not counted with what runs next.
TEST(DebuggedPass, AnEntryHeldAtIsDroppedWhenTheMachineIsPutElsewhere) {
    auto m = programMachine({0xED, 0x56, 0xFB, 0x00, 0x18, 0xFD});
    test::poke(*m, 0x0038, {0x00, 0xC9});
    Debugger& d = debuggerOf(*m);
    d.breakOnInterrupt = true;
    refreshDebugger(d);
    for (int k = 0; k < 3; ++k) {
        stepInto(d);
        ASSERT_TRUE(runToHold(*m));
    }
    m->state.loop.intRequest = 1;
    continueRunning(d);
    ASSERT_TRUE(runToHold(*m));
    ASSERT_EQ(m->state.cpu.pc, 0x0038);
    const int32_t sliceBefore = m->state.loop.sliceCycles;
    m->state.cpu.pc = 0x0003;  // the NOP
    m->state.cpu.sp = 0x8000;
    stepInto(d);
    ASSERT_TRUE(runToHold(*m));
    EXPECT_EQ(m->state.cpu.pc, 0x0004);
    EXPECT_EQ(m->state.loop.sliceCycles, sliceBefore + 4);
}

// The free firmware, cold-started in `fullZ80` mode, run for `slices` slices; every stop of the
// debugger is resumed at once. Returns the number of stops.
int runFirmware(Machine& m, int slices) {
    SliceHost host;
    int stops = 0;
    for (int ended = 0; ended < slices;) {
        const SliceResult result = runSlice(m, host);
        if (result == SliceResult::Ended) {
            ++ended;
        } else if (result == SliceResult::DebuggerStopped) {
            ++stops;
            continueRunning(*m.debugger);
        } else {
            ADD_FAILURE() << "slice result " << static_cast<int>(result);
            return stops;
        }
    }
    return stops;
}

std::unique_ptr<Machine> firmwareMachine(bool fullZ80) {
    auto m = makeMachine();
    m->directory = test::firmwareDirectory().string();
    m->settings.fullZ80 = fullZ80;
    EXPECT_TRUE(coldStart(*m).ok);
    enterEmulation(*m);
    return m;
}

TEST(DebuggedPass, TheMachineEndsTheSameWithEverythingSetAsWithNothing) {
    for (const bool fullZ80 : {false, true}) {
        SCOPED_TRACE(fullZ80 ? "full Z80" : "faithful CPU");
        auto plain = firmwareMachine(fullZ80);
        runFirmware(*plain, 40);

        auto watched = firmwareMachine(fullZ80);
        Debugger& d = debuggerOf(*watched);
        addBreakpoint(d, 0x0038, {});
        addBreakpoint(d, 0x0039, {});
        d.breakOnInterrupt = true;
        Watchpoint stack;
        stack.first = 0x1600;
        stack.last = 0x17FF;
        stack.onRead = stack.onWrite = true;
        addWatchpoint(d, stack);
        Watchpoint rowSelect;
        rowSelect.port = true;
        rowSelect.first = rowSelect.last = 0x03;
        rowSelect.onWrite = true;
        addWatchpoint(d, rowSelect);
        startTrace(d.trace, "");
        startProfile(d.profile, "");
        refreshDebugger(d);
        const int stops = runFirmware(*watched, 40);

        EXPECT_GT(stops, 100);
        EXPECT_GT(d.trace.count, 1000u);
        EXPECT_EQ(watched->state.loop.totalCycles, plain->state.loop.totalCycles);
        EXPECT_EQ(watched->state.cpu.pc, plain->state.cpu.pc);
        EXPECT_EQ(std::memcmp(&watched->state, &plain->state, sizeof(MachineState)), 0);
    }
}

}  // namespace
}  // namespace k8
