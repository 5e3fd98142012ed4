// What the runner is given from outside: a script, a CP/M program and a WAV path that are not
// what they should be (a directory, an endless device, a huge file, a full device), CRTC values
// the machine cannot hold, and a program that posts the same box thousands of times. Each ends
// with a message and the exit status of its kind, quickly, or runs as the machine would.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/test_support.h"

namespace k8 {
namespace {

namespace fs = std::filesystem;

class RunnerInputs : public ::testing::Test {
protected:
    void SetUp() override { test::writeTestRomSet(dir_.path()); }
    test::ProcessResult run(const std::string& script) {
        return test::runRunner({"--dir", dir_.str()}, script);
    }

    // A sparse file of 2 GB and a bit: zeros, no newline.
    fs::path hugeFile(const std::string& name) {
        const fs::path path = dir_ / name;
        test::writeFile(path, {});
        fs::resize_file(path, (std::uintmax_t{2} << 30) + 5);
        return path;
    }
    test::TempDir dir_;
};

TEST_F(RunnerInputs, TheCrtcTakesOnlyValuesItsRegistersCanHold) {
    struct Case {
        const char* assignment;
        bool accepted;
    };
    const Case cases[] = {
        {"crtc[14]=255", true}, {"crtc[15]=0", true},           {"crtc[17]=255", true},
        {"crtc[18]=31", true},  {"crtc[14]=256", false},        {"crtc[15]=-1", false},
        {"crtc[18]=32", false}, {"crtc[14]=2000000000", false}, {"crtc[0]=-2147483648", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.assignment);
        const test::ProcessResult result = run(std::string("set ") + c.assignment + "\n");
        if (c.accepted) {
            EXPECT_EQ(result.exitCode, 0) << result.err;
        } else {
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_NE(result.err.find(std::string("cannot set '") + c.assignment + "'"),
                      std::string::npos)
                << result.err;
        }
    }
    // The highest cursor address gives the longest frame period, 17 x 0xFFFF.
    const test::ProcessResult longest =
        run("set crtc[14]=255\nout 0x70 15\nout 0x71 255\nprint frameperiod\n");
    ASSERT_EQ(longest.exitCode, 0) << longest.err;
    EXPECT_EQ(longest.out, "frameperiod=1114095\n");
}

TEST_F(RunnerInputs, AScriptThatCannotBeReadIsAnError) {
    fs::create_directory(dir_ / "folder");
    struct Case {
        const char* label;
        std::string script;
        std::string message;
    };
    const Case cases[] = {
        {"a directory", (dir_ / "folder").string(),
         "cannot read script " + (dir_ / "folder").string() + ": Is a directory\n"},
        {"an endless device", "/dev/zero", "line 1: longer than 1048576 characters\n"},
        {"a 2 GB file of zeros", hugeFile("huge.txt").string(),
         "line 1: longer than 1048576 characters\n"},
        {"no file", (dir_ / "missing.txt").string(),
         "cannot read script " + (dir_ / "missing.txt").string() + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const test::ProcessResult result = test::runRunner({"--dir", dir_.str(), c.script});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.err, c.message);
    }
}

TEST_F(RunnerInputs, AScriptLineUpToTheLimitIsRead) {
    const std::string poke = "poke 0x100 1";
    std::string line = poke + std::string(1048576 - poke.size() - 1, ' ') + "2";
    const test::ProcessResult result =
        run("set latch[2]=0xB0\n" + line + "\nprint mem[0x100] mem[0x101]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err.substr(0, 200);
    EXPECT_EQ(result.out, "mem[0x100]=1 mem[0x101]=2\n");
}

TEST_F(RunnerInputs, ACpmProgramThatIsNoRegularFileIsRefused) {
    fs::create_directory(dir_ / "program.com");
    for (const std::string& file : {(dir_ / "program.com").string(), std::string("/dev/zero")}) {
        SCOPED_TRACE(file);
        const test::ProcessResult result = test::runRunner({"--cpm", file});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.err, "cannot read " + file + ": not a regular file\n");
    }
}

TEST_F(RunnerInputs, OfAHugeCpmProgramOnlyWhatFitsBelowTheBdosIsLoaded) {
    // Zeros are NOPs: from 0x0100 the CPU runs up to 0xFFFF and wraps to 0x0000, a warm boot.
    const test::ProcessResult result = test::runRunner({"--cpm", hugeFile("huge.com").string()});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err.rfind("Z80 instructions: 65280\nT-states: 261120\n", 0), 0u) << result.err;
}

TEST_F(RunnerInputs, AWavFileThatCannotBeWrittenFailsTheRun) {
    const test::ProcessResult full =
        test::runRunner({"--dir", dir_.str(), "--wav", "/dev/full"}, "run 3\n");
    EXPECT_EQ(full.exitCode, 2);
    EXPECT_EQ(full.err, "cannot write /dev/full: No space left on device\n");

    const std::string nowhere = (dir_ / "missing" / "out.wav").string();
    const test::ProcessResult missing =
        test::runRunner({"--dir", dir_.str(), "--wav", nowhere}, "run 3\n");
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.err, "cannot write " + nowhere + ": No such file or directory\n");
}

// LD A,3; OUT (0x14),A; JR back at 0x0000: two drive-select bits at every OUT, 4,167 a slice.
TEST_F(RunnerInputs, ABoxPostedThousandsOfTimesIsOneLineWithItsCount) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no floppy interface";
    }
    const test::ProcessResult result =
        run("set latch[2]=0xB0 pc=0 iff1=0\npoke 0 0x3E 3 0xD3 0x14 0x18 0xFA\nrun 2\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "Multiple FDD select (8334 times)\n");
}

}  // namespace
}  // namespace k8
