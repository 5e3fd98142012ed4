// The CPU exerciser mode of the headless runner (--cpm): a CP/M program on a bare machine, its
// console output through the BDOS calls, the end at a warm boot, the figures on stderr, and the
// --full-z80 switch.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

RunResult runExerciser(const std::string& arguments) {
    // One file per test process: the two builds' test programs may run at the same time.
    const auto errFile = std::filesystem::temp_directory_path() /
                         ("k8_cpm_exerciser_err_" + std::to_string(getpid()) + ".txt");
    const std::string command = std::string(K8_RUNNER) + " " + arguments + " 2>" + errFile.string();
    RunResult result;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return result;
    }
    std::array<char, 256> buffer{};
    std::size_t got = 0;
    while ((got = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        result.out.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errFile);
    std::ostringstream text;
    text << err.rdbuf();
    result.err = text.str();
    std::filesystem::remove(errFile);
    return result;
}

const std::string kProgram = std::string(K8_TEST_DATA_DIR) + "/cpu_bdos.bin";

TEST(CpmExerciser, PrintsThroughTheBdosAndEndsAtWarmBoot) {
    const RunResult run = runExerciser("--cpm " + kProgram);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "HELLO, CP/M! \n");
    // 19 instructions, the RETs at 0x0005 included; SLL is reported and takes 2 T-states.
    EXPECT_NE(run.err.find("Z80 instructions: 19\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("T-states: 183\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("wall time: "), std::string::npos) << run.err;
}

TEST(CpmExerciser, FullZ80RunsTheUnofficialInstruction) {
    const RunResult run = runExerciser("--cpm " + kProgram + " --full-z80");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "HELLO, CP/M!A\n");
    EXPECT_NE(run.err.find("T-states: 189\n"), std::string::npos) << run.err;
}

TEST(CpmExerciser, SystemResetEndsTheRun) {
    const RunResult run =
        runExerciser("--cpm " + std::string(K8_TEST_DATA_DIR) + "/cpu_bdos_reset.bin");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "X");
}

TEST(CpmExerciser, AFullZ80HaltWithNothingToEndItStopsTheRun) {
    const std::string halting = std::string(K8_TEST_DATA_DIR) + "/cpu_halt.bin";
    const RunResult full = runExerciser("--cpm " + halting + " --full-z80");
    EXPECT_EQ(full.status, 0) << full.err;
    EXPECT_EQ(full.out, "Z");
    EXPECT_NE(full.err.find("HALT at 0109 with no interrupt to end it"), std::string::npos)
        << full.err;
    EXPECT_NE(full.err.find("Z80 instructions: 6\n"), std::string::npos) << full.err;

    const RunResult faithful = runExerciser("--cpm " + halting);
    EXPECT_EQ(faithful.status, 0) << faithful.err;
    EXPECT_EQ(faithful.out, "Z");
    EXPECT_EQ(faithful.err.find("HALT at"), std::string::npos) << "NOHALT: the HALT moves on";
}

TEST(CpmExerciser, AMissingFileFails) {
    const RunResult run = runExerciser("--cpm /nonexistent/none.com");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot read"), std::string::npos) << run.err;
}

}  // namespace
