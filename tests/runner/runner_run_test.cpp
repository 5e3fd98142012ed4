// The runner's run commands (run, run until, step, out, in, key, type) and the loop values and
// options that set/print know, through the runner program of this build.

#include <gtest/gtest.h>

#include <string>

#include "support/runner_session.h"

namespace k8 {
namespace {

// RAM in every page (zero bytes are NOPs), PC at 0x1000.
const std::string kRamMachine = "set latch[2]=0xB0 pc=0x1000 sp=0x8000\n";

// At 0x1000: select keyboard row ROW, read it, and OR the held keys into the byte at 0x2000,
// forever: LD A,ROW / OUT (3),A / IN A,(58h) / CPL / OR (HL) / LD (HL),A / JR 0x1000.
std::string keyRecorder(int row) {
    // The code fills 0x1000 to 0x100A. The jump's 0xF5 is -11, counted from 0x100B, which leads
    // back to 0x1000. CPL is needed because a held key reads as a 0 bit, and the OR keeps a key on
    // record after its release. A changed instruction length needs a new jump offset.
    return kRamMachine + "poke 0x1000 0x3E " + std::to_string(row) +
           " 0xD3 0x03 0xDB 0x58 0x2F 0xB6 0x77 0x18 0xF5\nset h=0x20 l=0\n";
}

using RunnerRun = test::RunnerTest;

TEST_F(RunnerRun, RunDoesWholeSlicesAndTheSliceWork) {
    const auto result = run(kRamMachine + "run 3\nprint slicecount slicecycles totalcycles\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A NOP takes 4 cycles. After 31250 of them the count is exactly 125000 and the slice still
    // goes on; one more ends it at 125004. The slice work then sets slicecycles back to 0.
    EXPECT_EQ(result.out,
              "slicecount=3 slicecycles=0 totalcycles=" + std::to_string(3 * 125004) + "\n");
}

TEST_F(RunnerRun, RunUntilStopsWithPcOnTheAddress) {
    const auto result = run(kRamMachine + "run until pc=0x1010\nprint pc slicecycles\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Sixteen NOPs from 0x1000 take 64 cycles, so the instruction at 0x1010 has not been run when
    // the command stops.
    EXPECT_EQ(result.out, "pc=4112 slicecycles=64\n");
}

TEST_F(RunnerRun, RunUntilFailsWhenThePcIsNeverReached) {
    const auto result =
        run(kRamMachine + "poke 0x1000 0x18 0xFE\nrun until pc=0x0500 2\nprint pc\n");
    // Exit 1 means that the script was valid but the machine did not do what it asked; a faulty
    // script gives 2.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("not reached"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "") << "the script ends there";
}

TEST_F(RunnerRun, StepCountsAPrefixedInstructionAsOne) {
    const auto result =
        run(kRamMachine +
            "poke 0x1002 0xDD 0x21 0x34 0x12\nstep 2\nprint pc\nstep\nprint pc ix cycles\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pc=4098\npc=4102 ix=4660 cycles=14\n");
}

TEST_F(RunnerRun, StepDoesTheSliceWorkWhereThePassWould) {
    const auto result =
        run(kRamMachine + "set slicecycles=125001\nstep\nprint slicecount slicecycles pc\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "slicecount=1 slicecycles=4 pc=4097\n");
}

TEST_F(RunnerRun, OutAndInGoThroughThePorts) {
    const auto result =
        run("out 0x33 7\nin 0x33\nkey down 65\nout 3 4\nin 0x58\nkey up 65\nin 0x58\nprint "
            "crtc[18]\nout 0x70 0x2E\nprint crtc[18]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // crtc[18] shows the register index chosen through port 0x70: of 0x2E (46) it keeps 14.
    EXPECT_EQ(result.out, "in=7\nin=191\nin=255\ncrtc[18]=0\ncrtc[18]=14\n");
}

TEST_F(RunnerRun, KeyCommandsSetAndClearTheMatrix) {
    const auto result =
        run("key down 37\nkey down 38\nprint keys[8]\nkey up 37\nprint keys[8]\nkey down "
            "113\nprint keys[8]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Key 37 is bit 6 and key 38 bit 1 of this row, together 66. Key 113 leaves the row unchanged.
    EXPECT_EQ(result.out, "keys[8]=66\nkeys[8]=2\nkeys[8]=2\n");
}

TEST_F(RunnerRun, TypePressesEachKeyForTheGivenSlicesThenReleasesIt) {
    const auto result =
        run(keyRecorder(4) + "type \"aS\" 1\nprint mem[0x2000] keys[4] slicecount\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // 68 is 64 + 4, both letters collected in one byte. Each key is held for one slice and
    // released for one, so two keys take four slices.
    EXPECT_EQ(result.out, "mem[0x2000]=68 keys[4]=0 slicecount=4\n") << "A is bit 6, S bit 2";
}

TEST_F(RunnerRun, TypeKnowsEnterSpaceAndDigitsAndTakesTwoSlicesByDefault) {
    const auto enter = run(keyRecorder(5) + "type \"\\r\"\nprint mem[0x2000] slicecount\n");
    ASSERT_EQ(enter.exitCode, 0) << enter.err;
    // One key takes four slices here: two held and two released.
    EXPECT_EQ(enter.out, "mem[0x2000]=16 slicecount=4\n");
    const auto spaceAndDigit = run(keyRecorder(7) + "type \" 0\" 1\nprint mem[0x2000]\n");
    ASSERT_EQ(spaceAndDigit.exitCode, 0) << spaceAndDigit.err;
    // 32 is bit 5 alone, the space; the recorder sees only the row it selects.
    EXPECT_EQ(spaceAndDigit.out, "mem[0x2000]=32\n") << "space on row 7; 0 is on row 3";
}

TEST_F(RunnerRun, TypeHoldsTheTvcShiftForSmallLettersAndShiftedSymbols) {
    // A recorder watches a single row, so a symbol made of two keys needs one case for each row.
    // The double quote is written as an escape because it would otherwise close the text.
    const struct {
        const char* text;
        int row;
        int recorded;
        const char* what;
    } cases[] = {
        {"a", 6, 0x08, "a small letter is Shift and the letter's key"},
        {"A", 6, 0x00, "a capital is the key alone"},
        {"!", 0, 0x80, "! is Shift and 4 (row 0 bit 7)"},
        {"!", 6, 0x08, "... with Shift (row 6 bit 3)"},
        {"\\x22", 0, 0x04, "\\x22, the double quote, is Shift and 2 (row 0 bit 2)"},
    };
    for (const auto& c : cases) {
        const auto result =
            run(keyRecorder(c.row) + "type \"" + c.text + "\" 1\nprint mem[0x2000] keys[6]\n");
        ASSERT_EQ(result.exitCode, 0) << c.what << result.err;
        // keys[6]=0 checks that Shift is let go as well, not only the key it was held for.
        EXPECT_EQ(result.out, "mem[0x2000]=" + std::to_string(c.recorded) + " keys[6]=0\n")
            << c.what;
    }
}

TEST_F(RunnerRun, TheBackslashIsF9AndOnlyTheFullBuildHasIt) {
    // After the C++ escapes the script holds two backslashes between the quotes, which type reads
    // as one.
    const auto result = run(keyRecorder(4) + "type \"\\\\\" 1\nprint mem[0x2000]\n");
    if constexpr (kFullBuild) {
        ASSERT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "mem[0x2000]=8\n") << "F9 is row 4 bit 3";
    } else {
        EXPECT_EQ(result.exitCode, 2) << result.err;
        EXPECT_NE(result.err.find("no key for '\\'"), std::string::npos) << result.err;
    }
}

TEST_F(RunnerRun, BadArgumentsAreScriptErrors) {
    // Each line gets its own run, since the first script error ends a script. The numbers lie just
    // outside what is accepted or are zero, such as 256 for a port's byte, 0x10000 for an address
    // and 1501 for the slices of type.
    const char* scripts[] = {
        "run\n",
        "run 0\n",
        "run x\n",
        "run until 0x100\n",
        "run until pc=0x10000\n",
        "step 0\n",
        "out 3\n",
        "out 3 256\n",
        "in\n",
        "key press 65\n",
        "key down\n",
        "type abc\n",
        "type \"a$\"\n",
        "type \"a\" 0\n",
        "type \"a\" 1501\n",
        "type \"\\q\"\n",
        "type \"\\x2\"\n",
        "set intrequest=2\n",
        "set crtit=5\n",
    };
    for (const char* script : scripts) {
        const auto result = run(script);
        EXPECT_EQ(result.exitCode, 2) << script << result.err;
    }
}

TEST_F(RunnerRun, LoopValuesAndOptionsCanBeSetAndPrinted) {
    const auto result =
        run("set intrequest=1 forcedintrequest=1 frameperiod=1234 slicecycles=99\n"
            "set crtit=0 nohalt=0 stepbystep=1 breakpoint=1 bpaddr=0x1234 speed=10000 screenbw=1\n"
            "print intrequest forcedintrequest frameperiod slicecycles\n"
            "print crtit nohalt stepbystep breakpoint bpaddr speed screenbw\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "intrequest=1 forcedintrequest=1 frameperiod=1234 slicecycles=99\n"
              "crtit=0 nohalt=0 stepbystep=1 breakpoint=1 bpaddr=4660 speed=10000 screenbw=1\n");
}

TEST_F(RunnerRun, StartsWithTheProgramsSettings) {
    const auto result =
        run("print crtit nohalt stepbystep breakpoint bpaddr speed screenbw frameperiod\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Only crtit starts differently in the two builds.
    EXPECT_EQ(result.out, std::string("crtit=") + (kFullBuild ? "1" : "0") +
                              " nohalt=1 stepbystep=0 breakpoint=0 bpaddr=0 speed=9950 screenbw=0 "
                              "frameperiod=62500\n");
}

TEST_F(RunnerRun, BreakpointStopsTheRunAndTheNextRunEntersTheLoopAgain) {
    const auto result = run(kRamMachine +
                            "set crtit=1 breakpoint=1 bpaddr=0x1004\nrun 5\nprint pc slicecount\n"
                            "set frameperiod=1000 breakpoint=0\nstep\nprint pc frameperiod\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    if constexpr (kFullBuild) {
        EXPECT_EQ(result.out, "stopped pc=4100\npc=4100 slicecount=0\npc=4101 frameperiod=62500\n");
    } else {
        EXPECT_EQ(result.out.find("stopped"), std::string::npos) << "the small build never stops";
        EXPECT_NE(result.out.find("slicecount=5\n"), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("frameperiod=1000\n"), std::string::npos) << result.out;
    }
}

TEST_F(RunnerRun, StepByStepEndsRunAfterOneInstruction) {
    const auto result = run(kRamMachine + "set stepbystep=1\nrun 5\nstep 3\nprint pc slicecount\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    if constexpr (kFullBuild) {
        // run ends after a single NOP at 0x1001 and reports the stop; step 3 then does its three
        // instructions without a report.
        EXPECT_EQ(result.out, "stopped pc=4097\npc=4100 slicecount=0\n");
    } else {
        EXPECT_EQ(result.out,
                  "pc=" + std::to_string((0x1000 + 5 * 31251 + 3) & 0xFFFF) + " slicecount=5\n");
    }
}

TEST_F(RunnerRun, RunUntilReportsAStopOnTheWay) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no breakpoint";
    }
    // The breakpoint at 0x1004 comes before the goal at 0x1008, so the goal counts as not reached
    // and the exit status is 1.
    const auto result = run(kRamMachine + "set breakpoint=1 bpaddr=0x1004\nrun until pc=0x1008\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("stopped at pc=4100"), std::string::npos) << result.err;

    const auto onTheAddress =
        run(kRamMachine + "set breakpoint=1 bpaddr=0x1004\nrun until pc=0x1004\nprint pc\n");
    EXPECT_EQ(onTheAddress.exitCode, 0) << onTheAddress.err;
    // The stop is still reported when goal and breakpoint share an address, but the command
    // succeeds and the script goes on.
    EXPECT_EQ(onTheAddress.out, "stopped pc=4100\npc=4100\n")
        << "a stop on the address itself reaches it";
}

}  // namespace
}  // namespace k8
