// The runner's debug commands on a small pasmo program (tests/fixtures/debug_target.asm, loaded
// as a cassette file beside the free firmware, with the symbol file pasmo wrote for it), in both
// CPU modes: a conditional break at a label, watches on a write and on a port, step over a CALL
// and a DJNZ loop, step out, a break at interrupt entry, trace and profile files, labels where
// addresses go, the errors of bad commands, and a session recorded with breakpoints set that
// replays the same.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/runner_session.h"

namespace k8 {
namespace {

class RunnerDebug : public ::testing::Test {
protected:
    RunnerDebug() : session_(test::Roms::FirmwareCopy) {
        for (const char* name : {"debug_target.bin", "debug_target.sym"}) {
            std::filesystem::copy_file(std::filesystem::path(K8_TEST_DATA_DIR) / name,
                                       session_ / name);
        }
        std::filesystem::copy_file(test::firmwareDirectory() / "TVC12_D4.sym",
                                   session_ / "TVC12_D4.sym");
    }

    // The program loaded after the firmware's start, its symbols read, and run from start to
    // main (a full Z80 waiting at the firmware's HALT gets there after the next interrupt).
    // Prints two lines.
    static std::string loaded() {
        return "run 25\nload-cas debug_target.bin\nsymbols debug_target.sym\nset pc=start\n"
               "break main\ncontinue\ndelete 1\n";
    }
    static constexpr const char* kLoadedLines =
        "break 1 at 19F0H (main)\nbreakpoint 1 pc=19F0H (main) DI\n";

    test::ProcessResult run(const std::string& script, bool fullZ80) const {
        return session_.run(
            script, fullZ80 ? std::vector<std::string>{"--full-z80"} : std::vector<std::string>{});
    }
    // Runs the script in each CPU mode and checks its standard output (it must exit with 0).
    template <class Check>
    void inBothModes(const std::string& script, Check check) const {
        for (const bool fullZ80 : {false, true}) {
            SCOPED_TRACE(fullZ80 ? "full Z80" : "faithful CPU");
            const auto result = run(script, fullZ80);
            ASSERT_EQ(result.exitCode, 0) << result.err;
            check(result.out);
        }
    }

    static std::vector<std::string> linesOf(const std::string& text) {
        std::istringstream in(text);
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);) {
            all.push_back(line);
        }
        return all;
    }
    std::vector<std::string> lines(const std::string& name) const {
        std::ifstream file(session_ / name);
        std::ostringstream text;
        text << file.rdbuf();
        return linesOf(text.str());
    }

    test::RunnerSession session_;
};

TEST_F(RunnerDebug, BreaksWatchesAndStepsThroughTheProgram) {
    const std::string script = loaded() +
                               "break fill if b == 2\n"
                               "watch write table+2\n"
                               "watch out 0\n"
                               "continue\n"
                               "print b\n"
                               "step-over\n"
                               "print b mem[table] mem[table+1] mem[0x1A07]\n"
                               "delete 2\n"
                               "break store\n"
                               "continue\n"
                               "continue\n"
                               "step-out\n"
                               "delete 5\n"
                               "step-over\n"
                               "continue\n";
    const std::string expected = std::string(kLoadedLines) +
                                 "break 2 at 19F6H (fill) if b == 2\n"
                                 "watch 3 write 1A07H (table+2)\n"
                                 "watch 4 out 00H\n"
                                 "breakpoint 2 pc=19F6H (fill) CALL store\n"
                                 "b=2\n"
                                 "step-over pc=19F9H (fill+3) DJNZ fill\n"
                                 "b=2 mem[table]=3 mem[table+1]=2 mem[0x1A07]=0\n"
                                 "break 5 at 1A02H (store)\n"
                                 "breakpoint 5 pc=1A02H (store) LD (HL),B\n"
                                 "watch 3 write 1A07H=01H pc=1A03H (store+1) INC HL\n"
                                 "step-out pc=19F9H (fill+3) DJNZ fill\n"
                                 "step-over pc=19FBH (fill+5) LD A,22H\n"
                                 "watch 4 out port 00H=22H pc=19FFH (fill+9) EI\n";
    inBothModes(script, [&](const std::string& out) { EXPECT_EQ(out, expected); });
}

TEST_F(RunnerDebug, StopsAtAnInterruptEntryAndStepsOutOfTheRoutine) {
    const std::string script = loaded() +
                               "break idle\n"
                               "continue\n"
                               "delete 2\n"
                               "break interrupt\n"
                               "continue\n"
                               "print pc iff1\n"
                               "delete interrupt\n"
                               "step-out\n";
    inBothModes(script, [&](const std::string& out) {
        const std::vector<std::string> got = linesOf(out);
        ASSERT_EQ(got.size(), 8u) << out;
        EXPECT_EQ(got[3], "breakpoint 2 pc=1A00H (idle) JR idle");
        EXPECT_EQ(got[4], "break interrupt");
        EXPECT_EQ(got[5].rfind("interrupt pc=0038H ", 0), 0u) << got[5];
        EXPECT_EQ(got[6], "pc=56 iff1=0");
        EXPECT_EQ(got[7], "step-out pc=1A00H (idle) JR idle");
    });
}

// The free firmware's symbols beside the program's: a breakpoint at a label of the firmware's
// interrupt routine stops inside it, and stepping out of it returns into the entry code.
TEST_F(RunnerDebug, StopsInsideTheFirmwaresInterruptRoutineByItsLabel) {
    const std::string script = loaded() +
                               "symbols TVC12_D4.sym\n"
                               "break frame_interrupt if iff1 == 0\n"
                               "continue\n"
                               "print iff1\n"
                               "delete 2\n"
                               "step-out\n";
    inBothModes(script, [&](const std::string& out) {
        const std::vector<std::string> got = linesOf(out);
        ASSERT_EQ(got.size(), 6u) << out;
        EXPECT_EQ(got[2], "break 2 at 0C165H (frame_interrupt) if iff1 == 0");
        EXPECT_EQ(got[3].rfind("breakpoint 2 pc=0C165H (frame_interrupt) ", 0), 0u) << got[3];
        EXPECT_EQ(got[4], "iff1=0");
        // Back in the entry code that the firmware copies to RAM_IRQ (0038H), after its call.
        EXPECT_EQ(got[5].rfind("step-out pc=0057H ", 0), 0u) << got[5];
    });
}

TEST_F(RunnerDebug, WritesTheTraceAndTheProfileOfARun) {
    const std::string script = loaded() +
                               "trace on trace.txt\n"
                               "profile on profile.txt\n"
                               "break idle\n"
                               "continue\n"
                               "trace off\n"
                               "profile off\n";
    inBothModes(script, [&](const std::string&) {
        const std::vector<std::string> trace = lines("trace.txt");
        ASSERT_GE(trace.size(), 5u);
        EXPECT_EQ(trace[0], "# KESTREL8 trace 1");
        // PC, bytes, then AF BC DE HL IX IY SP after the instruction, and the instruction.
        EXPECT_EQ(trace[2].substr(0, 16), "19F0  F3        ");
        EXPECT_NE(trace[2].find("main: DI"), std::string::npos) << trace[2];
        EXPECT_EQ(trace[3].substr(0, 16), "19F1  0603      ");
        EXPECT_EQ(trace[3].substr(21, 2), "03");  // B = 3 after it
        EXPECT_NE(trace[4].find("LD HL,table"), std::string::npos) << trace[4];
        EXPECT_EQ(trace[4].substr(31, 4), "1A05");  // HL = table after it
        EXPECT_NE(trace[5].find("fill: CALL store"), std::string::npos) << trace[5];
        // DI, LD B, LD HL, three calls of store (3 x 4), DJNZ x 3, LD A, OUT, EI.
        EXPECT_EQ(trace.size(), 2u + 21u);

        const std::vector<std::string> profile = lines("profile.txt");
        ASSERT_GE(profile.size(), 4u);
        EXPECT_EQ(profile[0], "# KESTREL8 profile 1");
        EXPECT_EQ(profile[1].rfind("# instructions 21 t-states ", 0), 0u) << profile[1];
        // The hottest address: the CALL, 3 x 17 T-states.
        EXPECT_EQ(profile[3].rfind("19F6H fill 3 51 ", 0), 0u) << profile[3];
    });
}

TEST_F(RunnerDebug, DisassemblesAtALabelAndTakesLabelsForAddresses) {
    const auto result = run(loaded() +
                                "disassemble fill 3\n"
                                "poke table+1 0x44\n"
                                "print mem[table+1] pc\n"
                                "run until pc=store\n"
                                "print pc\n",
                            false);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, std::string(kLoadedLines) +
                              "19F6  CD021A    fill: CALL store\n"
                              "19F9  10FB      DJNZ fill\n"
                              "19FB  3E22      LD A,22H\n"
                              "mem[table+1]=68 pc=6640\n"
                              "pc=6658\n");
}

TEST_F(RunnerDebug, RefusesBadDebugCommands) {
    for (const char* bad :
         {"break", "break nowhere", "break main if", "break main when a == 1",
          "break main if a ==", "watch write", "watch peek main", "watch in 0x100",
          "watch write table..main", "delete 99", "continue 0", "disassemble main",
          "symbols missing.sym", "trace on", "profile maybe"}) {
        const auto result = run(loaded() + bad + "\n", false);
        EXPECT_EQ(result.exitCode, 2) << bad;
        EXPECT_FALSE(result.err.empty()) << bad;
    }
}

TEST_F(RunnerDebug, ASessionRecordedWithBreakpointsSetReplaysTheSame) {
    const std::string registers =
        "print pc sp a f b c d e h l ix iy r iff1 totalcycles slicecycles\n";
    for (const bool fullZ80 : {false, true}) {
        SCOPED_TRACE(fullZ80 ? "full Z80" : "faithful CPU");
        const auto recorded = run(loaded() +
                                      "record session.k8r\n"
                                      "break store\n"
                                      "watch out 0\n"
                                      "break interrupt\n"
                                      "continue\n"
                                      "continue\n"
                                      "step-out\n"
                                      "continue\ncontinue\ncontinue\n"
                                      "delete 2\n"
                                      "run 3\n"
                                      "record end\n" +
                                      registers,
                                  fullZ80);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        const auto replayed = run("replay session.k8r\n" + registers, fullZ80);
        ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
        const std::string last = recorded.out.substr(recorded.out.rfind("pc="));
        EXPECT_EQ(replayed.out, last);
    }
}

}  // namespace
}  // namespace k8
