// The emulation pass: slice end, counting, the frame interrupt, interrupt acceptance, PC overflow
// and the stop tests, on a machine with RAM in every page (zero bytes are NOPs of 4 T-states).

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/run/slice.h"
#include "support/machines.h"

namespace k8 {
namespace {

// Drives the emulation loop at three depths: runStep for one instruction, runPass until the slice
// ends or a stop is met, and runSlice for a pass with its slice work. Tests preset registers or
// loop counters, poke a few opcodes, and then compare registers, counters, stack bytes and the
// message log. sliceCycles and frameCounter grow by the same T-states but end separately, the
// first above 125,000 and the second above framePeriod. A frame end can leave a request in the
// loop state, and IM, IFF1 and settings.fullZ80 decide whether a later step takes it. Expectations
// that depend on the build branch on kFullBuild.
constexpr int kNop = 0x00;
constexpr int kEi = 0xFB;
constexpr int kJr = 0x18;
constexpr int kLdAN = 0x3E;  // 7 T-states

// The paging latch is written directly, so refreshPaging has to follow before memory is used. With
// SP at 0x8000 the first push lands at 0x7FFE and 0x7FFF. Entry resets framePeriod and
// frameCounter, so a test that needs other values sets them after this returns.
std::unique_ptr<Machine> ramMachine() {
    std::unique_ptr<Machine> m = makeMachine();
    m->state.latches[0x02] = 0xB0;  // U0 U1 U2 U3
    refreshPaging(*m);
    m->state.cpu.sp = 0x8000;
    m->state.cpu.pc = 0x1000;
    enterEmulation(*m);
    return m;
}

// Reads a little-endian word, the order in which the Z80 pushes PC: 0x34 at 0x7FFE and 0x12 at
// 0x7FFF give 0x1234.
int peekWord(const Machine& m, int address) {
    return readWrapped(m, address) + 256 * readWrapped(m, address + 1);
}

// The fields start with values unlike their reset values, so a missed reset shows. R12 and
// sliceCycles are the controls. Keeping sliceCycles matters when a stopped run is resumed through
// enterEmulation, because the slice then goes on from where it was.
TEST(EmulationEntry, ResetsCursorRegistersPeriodAndFrameCounterOnly) {
    auto m = ramMachine();
    m->state.crtc[14] = 3;
    m->state.crtc[15] = 4;
    m->state.crtc[12] = 5;
    m->state.loop.framePeriod = 1000;
    m->state.loop.frameCounter = 999;
    m->state.loop.sliceCycles = 777;
    enterEmulation(*m);
    EXPECT_EQ(m->state.crtc[14], 0);
    EXPECT_EQ(m->state.crtc[15], 0);
    EXPECT_EQ(m->state.crtc[12], 5);
    EXPECT_EQ(m->state.loop.framePeriod, 62500);
    EXPECT_EQ(m->state.loop.frameCounter, 0);
    EXPECT_EQ(m->state.loop.sliceCycles, 777);
}

TEST(EmulationCounting, AnInstructionsTStatesGoToSliceFrameAndTotal) {
    auto m = ramMachine();
    test::poke(*m, 0x1000, {kLdAN, 0x42});
    m->state.loop.sliceCycles = 100;
    m->state.loop.frameCounter = 200;
    // If the stale 55 were kept, cycles would end at 62, and the slice, frame and total counts
    // would be wrong by the same amount.
    m->state.cpu.cycles = 55;  // left from an earlier step: the pass starts each step at 0
    runStep(*m);
    EXPECT_EQ(m->state.cpu.a, 0x42);
    EXPECT_EQ(m->state.cpu.cycles, 7);
    EXPECT_EQ(m->state.loop.sliceCycles, 107);
    EXPECT_EQ(m->state.loop.frameCounter, 207);
    EXPECT_EQ(m->state.loop.totalCycles, 7);
}

TEST(EmulationSlice, EndsOnlyWhenSliceCyclesIsAbove125000AtThePassStart) {
    auto m = ramMachine();
    // Four below the limit: the first NOP reaches 125,000, which is not above it, so a second NOP
    // runs and makes 125,004.
    m->state.loop.sliceCycles = 124996;
    EXPECT_EQ(runPass(*m), PassResult::SliceEnded);
    EXPECT_EQ(m->state.cpu.pc, 0x1002)
        << "124,996 and exactly 125,000 run on; 125,004 ends the slice";
    EXPECT_EQ(m->state.loop.sliceCycles, 125004);
    // runPass leaves sliceCycles above the limit; finishSlice is what clears it. Until then
    // another pass ends at once and PC stays put.
    EXPECT_EQ(runPass(*m), PassResult::SliceEnded) << "no instruction before the slice work";
    EXPECT_EQ(m->state.cpu.pc, 0x1002);
}

// 125,000 / 4 = 31,250 NOPs only reach the limit, and one more crosses it. PC ends at 0x8A13, so
// the run does not wrap round memory.
TEST(EmulationSlice, AWholeSliceFromZeroRuns31251Nops) {
    auto m = ramMachine();
    EXPECT_EQ(runPass(*m), PassResult::SliceEnded);
    EXPECT_EQ(m->state.loop.sliceCycles, 125004);
    EXPECT_EQ(m->state.cpu.pc, 0x1000 + 31251);
}

TEST(EmulationSlice, TheSliceWorkCountsTheSliceClearsTheWaveAndTheSliceCycles) {
    auto m = ramMachine();
    m->state.wave.fill(0x11);
    m->state.loop.sliceCycles = 125004;
    m->state.loop.sliceCount = 7;
    SliceHost headless;
    EXPECT_EQ(finishSlice(*m, headless), SliceResult::Ended);
    EXPECT_EQ(m->state.loop.sliceCount, 8);
    // The count is set to 0, not reduced by 125,000, so the 4 T-states of overshoot are not
    // carried into the next slice.
    EXPECT_EQ(m->state.loop.sliceCycles, 0);
    EXPECT_EQ(m->state.wave[kWaveDataOffset], 0x80);
    EXPECT_EQ(m->state.wave[kWaveDataOffset + 500], 0x80);
    EXPECT_EQ(m->state.wave[0], 0x11) << "the header stays";
}

TEST(EmulationFrame, PeriodEndRequestsAnInterruptByCrtItAndBuild) {
    struct Case {
        bool crtIt;
        int expectedRequest;
        int expectedPeriod;
    };
    // With crtIt on, the period end raises a request and keeps the programmed period. With it off,
    // the period goes back to 62,500 and only the small build raises a request.
    const Case cases[] = {
        {true, 1, 1000},
        {false, kFullBuild ? 0 : 1, 62500},
    };
    for (const Case& c : cases) {
        auto m = ramMachine();
        m->settings.crtIt = c.crtIt;
        m->state.loop.framePeriod = 1000;  // as a CRTC write sets it
        // The first NOP gives 996 + 4 = 1000, equal to the period. The second gives 1004, which is
        // above it, so the period ends and the counter restarts at 0 rather than 4.
        m->state.loop.frameCounter = 996;
        runStep(*m);
        EXPECT_EQ(m->state.loop.frameCounter, 1000) << "exactly the period: no end yet";
        EXPECT_EQ(m->state.loop.intRequest, 0);
        runStep(*m);
        EXPECT_EQ(m->state.loop.intRequest, c.expectedRequest) << "crtIt " << c.crtIt;
        EXPECT_EQ(m->state.loop.framePeriod, c.expectedPeriod) << "crtIt " << c.crtIt;
        EXPECT_EQ(m->state.loop.frameCounter, 0) << "the overshoot is dropped";
    }
}

TEST(EmulationFrame, FirstInterruptAfterEntryComesPast62500TStates) {
    auto m = ramMachine();
    m->settings.crtIt = true;
    int steps = 0;
    // The step limit turns a request that never comes into a failed count instead of an endless
    // loop.
    while (m->state.loop.intRequest == 0 && steps < 20000) {
        runStep(*m);
        ++steps;
    }
    EXPECT_EQ(steps, 15626) << "15,625 NOPs reach 62,500 exactly; the next one ends the period";
}

TEST(EmulationFrame, WithCrtItOffAPendingRequestIsDroppedAtThePeriodEndInTheFullBuild) {
    auto m = ramMachine();
    m->settings.crtIt = false;
    // With IFF1 clear the request cannot be accepted, so a 0 afterwards means that the period end
    // dropped it.
    m->state.cpu.iff1 = 0;
    m->state.loop.intRequest = 1;  // the debug window's INT button
    m->state.loop.frameCounter = 62500;
    runStep(*m);
    EXPECT_EQ(m->state.loop.intRequest, kFullBuild ? 0 : 1);
}

TEST(EmulationFrame, WithCrtItOffTheSmallBuildStillInterruptsEvery62500TStates) {
    auto m = ramMachine();
    m->settings.crtIt = false;
    // In the small build this shortens only the first period: 43 NOPs make 172 T-states, above
    // 170. The later ends come 15,626 steps apart, at steps 15,669 and 31,295. A fourth would need
    // step 46,921, but the loop runs 46,878.
    m->state.loop.framePeriod = 17 * 10;  // the CRTC says otherwise
    int requests = 0;
    for (int k = 0; k < 3 * 15626; ++k) {
        runStep(*m);
        requests += m->state.loop.intRequest;
        // Cleared after it is counted, so a request left pending is not added again at the next
        // step.
        m->state.loop.intRequest = 0;
    }
    EXPECT_EQ(requests, kFullBuild ? 0 : 3);
}

// RAM in every page, SP = 0x8000. At 0x1000 the program sets IM 1, points the CRTC cursor
// address at 0x0020 (R15 first, so the period is never 0: 17 * 32 = 544 T-states), enables
// interrupts and waits in JR $; the handler at 0x0038 counts in HL: INC HL / EI / RET.
std::unique_ptr<Machine> cursorInterruptProgram(bool crtIt) {
    auto m = makeMachine();
    m->state.latches[0x02] = 0xB0;
    refreshPaging(*m);
    m->settings.crtIt = crtIt;
    m->state.cpu.sp = 0x8000;
    m->state.cpu.h = 0;
    m->state.cpu.l = 0;
    m->state.cpu.pc = 0x1000;
    test::poke(*m, 0x1000, {0xED, 0x56,              // IM 1
                            0x3E, 0x0F, 0xD3, 0x70,  // select R15
                            0x3E, 0x20, 0xD3, 0x71,  // R15 = 0x20
                            0x3E, 0x0E, 0xD3, 0x70,  // select R14
                            0xAF, 0xD3, 0x71,        // R14 = 0
                            0xFB,                    // EI
                            0x18, 0xFE});            // JR $
    // Accepting an interrupt clears IFF1, so without this EI the handler would run once and the
    // count in HL would stop at 1.
    test::poke(*m, 0x0038, {0x23, 0xFB, 0xC9});
    enterEmulation(*m);
    return m;
}

TEST(EmulationFrame, FollowsTheCursorAddressThatTheProgramWrites) {
    struct Case {
        bool crtIt;
        int fewest;  // interrupts handled in ten slices (1,250,000 T-states and a little)
        int most;
        int periodAfter;
    };
    // With the patch on, a period of 544 T-states plus the overshoot of the instruction that
    // ends it. With it off, the full build never interrupts; the small one interrupts at the end
    // of the first 544 T-states and then every 62,500 (and a few), whatever the CRTC says.
    const Case onCase{true, 1250000 / (544 + 40), 1250100 / 544 + 1, 544};
    // The small build's first interrupt comes after about 544 T-states and 19 more follow at
    // 62,500 each, the last near 1,188,044. The next would fall near 1,250,544, past the end of
    // the ten slices, so the count is exactly 20.
    const Case offCase = kFullBuild ? Case{false, 0, 0, 62500} : Case{false, 20, 20, 62500};
    // With crtIt on the bounds are 1,250,000 / 584 = 2,140, which allows 40 T-states of overshoot
    // per period, and 1,250,100 / 544 + 1 = 2,298. Both fit easily in the 16-bit count kept in HL.
    for (const Case& c : {onCase, offCase}) {
        auto m = cursorInterruptProgram(c.crtIt);
        for (int slice = 0; slice < 10; ++slice) {
            SliceHost headless;
            ASSERT_EQ(runSlice(*m, headless), SliceResult::Ended);
        }
        const int handled = m->state.cpu.h * 256 + m->state.cpu.l;
        EXPECT_GE(handled, c.fewest) << "crtIt " << c.crtIt;
        EXPECT_LE(handled, c.most) << "crtIt " << c.crtIt;
        EXPECT_EQ(m->state.crtc[15], 0x20);
        EXPECT_EQ(m->state.loop.framePeriod, c.periodAfter) << "crtIt " << c.crtIt;
    }
}

TEST(EmulationInterrupt, Im1RequestIsTakenBeforeTheInstructionWhenIff1IsSet) {
    auto m = ramMachine();
    test::setStart(*m, {.pc = 0x1234, .im = 1, .iff1 = 1, .iff2 = 1, .intRequest = 1});
    test::poke(*m, 0x0038, {kLdAN, 0x99});
    runStep(*m);
    EXPECT_EQ(m->state.cpu.a, 0x99) << "the first instruction at 0x0038 ran in the same pass";
    EXPECT_EQ(m->state.cpu.pc, 0x003A);
    // The IM 1 entry costs 11 T-states and LD A,n costs 7. Both happen in one step, so the slice
    // counter receives 18.
    EXPECT_EQ(m->state.cpu.cycles, 11 + 7);
    EXPECT_EQ(m->state.loop.sliceCycles, 18);
    EXPECT_EQ(m->state.cpu.sp, 0x7FFE);
    EXPECT_EQ(peekWord(*m, 0x7FFE), 0x1234);
    EXPECT_EQ(m->state.cpu.iff1, 0);
    EXPECT_EQ(m->state.cpu.iff2, 0);
    EXPECT_EQ(m->state.loop.intRequest, 0);
}

// Outside full Z80 mode there is no delay after EI: the request is taken at the very next step,
// before the NOP at 0x1002, so 0x1002 is the address pushed. That NOP never runs here; the one at
// 0x0038 does, leaving PC at 0x0039.
TEST(EmulationInterrupt, RequestWaitsWhileIff1IsClearAndIsTakenAtTheFirstPassAfterEi) {
    auto m = ramMachine();
    m->state.cpu.im = 1;
    m->state.loop.intRequest = 1;
    test::poke(*m, 0x1000, {kNop, kEi, kNop});
    runStep(*m);
    EXPECT_EQ(m->state.cpu.pc, 0x1001);
    EXPECT_EQ(m->state.loop.intRequest, 1);
    runStep(*m);  // EI
    EXPECT_EQ(m->state.cpu.pc, 0x1002);
    EXPECT_EQ(m->state.loop.intRequest, 1);
    runStep(*m);
    EXPECT_EQ(m->state.loop.intRequest, 0);
    EXPECT_EQ(peekWord(*m, m->state.cpu.sp), 0x1002);
    EXPECT_EQ(m->state.cpu.pc, 0x0039);
}

TEST(EmulationInterrupt, ForcedRequestIsTakenWhateverIff1HoldsInTheFullBuild) {
    auto m = ramMachine();
    // IFF1 and IFF2 start out different, so the test can tell an entry that clears only IFF1 from
    // one that clears both.
    test::setStart(*m, {.im = 1, .iff1 = 0, .iff2 = 1, .forcedIntRequest = 1});
    runStep(*m);
    if constexpr (kFullBuild) {
        EXPECT_EQ(m->state.loop.forcedIntRequest, 0);
        EXPECT_EQ(m->state.cpu.pc, 0x0039);
        EXPECT_EQ(peekWord(*m, m->state.cpu.sp), 0x1000);
        EXPECT_EQ(m->state.cpu.iff1, 0);
        EXPECT_EQ(m->state.cpu.iff2, 1) << "IFF2 unchanged";
        // 11 T-states for the entry and 4 for the NOP at 0x0038.
        EXPECT_EQ(m->state.cpu.cycles, 15);
    } else {
        EXPECT_EQ(m->state.loop.forcedIntRequest, 1) << "the small build never reads it";
        EXPECT_EQ(m->state.cpu.pc, 0x1001);
    }
}

// The forced request is handled first and clears IFF1, which then holds back the ordinary one in
// the same step. Two entries would have left SP at 0x7FFC.
TEST(EmulationInterrupt, ForcedEntryClearsIff1SoAPendingRequestWaits) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no forced interrupt";
    }
    auto m = ramMachine();
    test::setStart(*m, {.im = 1, .iff1 = 1, .intRequest = 1, .forcedIntRequest = 1});
    runStep(*m);
    EXPECT_EQ(m->state.cpu.sp, 0x7FFE) << "one entry only";
    EXPECT_EQ(m->state.loop.intRequest, 1);
    EXPECT_EQ(m->state.cpu.pc, 0x0039);
}

// In these modes the request is neither taken nor dropped, so each step meets it again. The report
// is not added while it is already the log's last line; once another line follows it, the next
// step logs it again.
TEST(EmulationInterrupt, Im0AndIm2AreReportedAndLeftPendingWithOneLogLinePerRun) {
    struct Case {
        int im;
        const char* line;
    };
    for (const Case c : {Case{0, "IM0 mode !!!"}, Case{2, "IM2 mode !!!"}}) {
        auto m = ramMachine();
        test::setStart(*m, {.im = c.im, .iff1 = 1, .intRequest = 1});
        for (int k = 0; k < 5; ++k) {
            runStep(*m);
        }
        EXPECT_EQ(m->state.cpu.pc, 0x1005) << "not taken";
        EXPECT_EQ(m->state.cpu.sp, 0x8000);
        EXPECT_EQ(m->state.loop.intRequest, 1) << "still pending";
        ASSERT_EQ(m->logs.message.lines.size(), 1u) << c.line;
        EXPECT_EQ(m->logs.message.lines[0], c.line);

        addLine(m->logs.message, "something else");
        runStep(*m);
        EXPECT_EQ(m->logs.message.lines.back(), c.line) << "reported again after another line";

        m->state.cpu.iff1 = 0;
        // The log is emptied first so that the earlier reports cannot hide a new one or be
        // mistaken for it.
        clearLog(m->logs.message);
        runStep(*m);
        EXPECT_TRUE(m->logs.message.lines.empty()) << "no report while IFF1 is clear";
    }
}

TEST(EmulationInterrupt, FullZ80ModeTakesIm2ThroughItsVectorWithoutAReport) {
    auto m = ramMachine();
    m->settings.fullZ80 = true;
    m->state.cpu.im = 2;
    m->state.cpu.i = 0x20;
    m->state.cpu.iff1 = 1;
    m->state.loop.intRequest = 1;
    // The vector is read at I * 256 + 0xFF = 0x20FF. Its low byte 0x00 is there and its high byte
    // 0x30 is at 0x2100, so the handler starts at 0x3000.
    test::poke(*m, 0x20FF, {0x00, 0x30});
    runStep(*m);
    EXPECT_EQ(m->state.cpu.pc, 0x3001) << "the NOP at the vector's target ran";
    EXPECT_EQ(peekWord(*m, m->state.cpu.sp), 0x1000);
    // 19 T-states for the IM 2 entry and 4 for the NOP at its target.
    EXPECT_EQ(m->state.cpu.cycles, 19 + 4);
    EXPECT_EQ(m->state.loop.intRequest, 0);
    EXPECT_TRUE(m->logs.message.lines.empty());
}

// The same request would be taken at the second step outside this mode. Here the NOP at 0x1001
// runs first, and the third step pushes 0x1002 and goes to 0x0038.
TEST(EmulationInterrupt, FullZ80ModeAcceptsNoInterruptRightAfterEi) {
    auto m = ramMachine();
    m->settings.fullZ80 = true;
    m->state.cpu.im = 1;
    m->state.loop.intRequest = 1;
    test::poke(*m, 0x1000, {kEi, kNop, kNop});
    runStep(*m);
    runStep(*m);
    EXPECT_EQ(m->state.cpu.pc, 0x1002) << "the instruction after EI runs first";
    EXPECT_EQ(m->state.loop.intRequest, 1);
    runStep(*m);
    EXPECT_EQ(peekWord(*m, m->state.cpu.sp), 0x1002);
    EXPECT_EQ(m->state.cpu.pc, 0x0039);
}

TEST(EmulationOverflow, PcPastFFFFIsReportedAndFolded) {
    auto m = ramMachine();
    m->state.cpu.pc = 0xFFFF;  // a NOP there leaves PC at 0x10000
    runStep(*m);
    // The fold waits for the start of the next step, so code that looks at PC between steps can
    // see 0x10000.
    EXPECT_EQ(m->state.cpu.pc, 0x10000);
    EXPECT_TRUE(m->logs.message.lines.empty());
    test::poke(*m, 0x0000, {kLdAN, 0x21});
    runStep(*m);
    ASSERT_EQ(m->logs.message.lines.size(), 1u);
    EXPECT_EQ(m->logs.message.lines[0], "Overflow:PC!");
    EXPECT_EQ(m->state.cpu.a, 0x21);
    EXPECT_EQ(m->state.cpu.pc, 0x0002);
}

TEST(EmulationOverflow, FoldedPcIsPushedInRangeByAnInterrupt) {
    auto m = ramMachine();
    // PC starts past the 16-bit range, and the return address on the stack must be 0x10005 -
    // 0x10000 = 0x0005.
    test::setStart(*m, {.pc = 0x10005, .im = 1, .iff1 = 1, .intRequest = 1});
    runStep(*m);
    EXPECT_EQ(peekWord(*m, m->state.cpu.sp), 0x0005);
}

TEST(EmulationStop, StepByStepStopsAfterEveryInstructionInTheFullBuild) {
    auto m = ramMachine();
    m->settings.stepByStep = true;
    const PassResult result = runPass(*m);
    if constexpr (kFullBuild) {
        EXPECT_EQ(result, PassResult::Stopped);
        // The stop test comes after the instruction, so a step always makes progress: one NOP has
        // run and PC has moved by one.
        EXPECT_EQ(m->state.cpu.pc, 0x1001);
        EXPECT_TRUE(stopRequested(*m));
    } else {
        EXPECT_EQ(result, PassResult::SliceEnded) << "the small build never stops";
        EXPECT_FALSE(stopRequested(*m));
    }
}

TEST(EmulationStop, BreakpointStopsBeforeItsInstructionAndResumingRunsIt) {
    auto m = ramMachine();
    // The displacement 0xFD is -3, counted from the byte after the jump: 0x1004 - 3 = 0x1001.
    test::poke(*m, 0x1000, {kNop, kNop, kJr, 0xFD});  // 0x1001: NOP; 0x1002: JR 0x1001
    m->settings.breakpoint = true;
    m->settings.breakpointAddress = 0x1001;
    if constexpr (!kFullBuild) {
        EXPECT_EQ(runPass(*m), PassResult::SliceEnded);
        return;
    }
    EXPECT_EQ(runPass(*m), PassResult::Stopped);
    EXPECT_EQ(m->state.cpu.pc, 0x1001);
    EXPECT_EQ(m->state.loop.sliceCycles, 4);
    // Resuming does not stop at once on the same address, because the instruction at PC runs
    // before the stop test. The loop then comes back to 0x1001 and stops there again. Entry keeps
    // sliceCycles, so the new 4 + 12 T-states add to the first 4.
    enterEmulation(*m);
    EXPECT_EQ(runPass(*m), PassResult::Stopped);
    EXPECT_EQ(m->state.cpu.pc, 0x1001);
    EXPECT_EQ(m->state.loop.sliceCycles, 4 + 4 + 12)
        << "the NOP at the breakpoint and the jump back";
}

// The run passes through 0x1001 on its way, so it would stop there if the address alone were
// enough.
TEST(EmulationStop, BreakpointAddressIsIgnoredWhileTheBoxIsOff) {
    auto m = ramMachine();
    m->settings.breakpointAddress = 0x1001;
    EXPECT_FALSE(stopRequested(*m));
    EXPECT_EQ(runPass(*m), PassResult::SliceEnded);
}

TEST(EmulationStop, RunUntilPcReturnsWhenPcReachesTheAddress) {
    auto m = ramMachine();
    EXPECT_EQ(runPassUntilPc(*m, 0x1010), PassResult::ReachedPc);
    EXPECT_EQ(m->state.cpu.pc, 0x1010);
    EXPECT_EQ(m->state.loop.sliceCycles, 16 * 4);
    // 0x0500 lies behind PC. The rest of the slice carries PC only from 0x1010 up to 0x8A13, so
    // the slice limit ends the pass before the address can be reached.
    EXPECT_EQ(runPassUntilPc(*m, 0x0500), PassResult::SliceEnded);
}

}  // namespace
}  // namespace k8
