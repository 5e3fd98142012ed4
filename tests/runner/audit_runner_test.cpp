// The runner's public interface over the machine's behaviour: lookups with every prefix form, the
// logs it prints, writes through the paging in both builds, a cold start that fails in the middle
// of a script, and the working directory as the default ROM directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/process.h"
#include "support/test_support.h"

namespace k8 {
namespace {

using test::runRunner;

// Each run starts a new process on the test's own ROM directory, so registers, latches and logs
// never carry over from one run to the next; only files do.
class AuditRunner : public ::testing::Test {
protected:
    void SetUp() override { test::writeTestRomSet(dir_.path()); }
    test::ProcessResult run(const std::string& script) { return runRunner({"--dir", dir_.str()}, script); }
    test::TempDir dir_;
};

TEST_F(AuditRunner, MnemonicTakesEveryPrefixFormIncludingAQuotedEmptyOne) {
    struct Case {
        const char* line;
        const char* answer;
    };
    // 0xDD without a prefix answers with the prefix byte itself, and a quoted prefix is looked up
    // like a bare one.
    const Case cases[] = {
        {"mnemonic 0 \"\"", "NOP"},
        {"mnemonic 0x08", "EX AF,AF\u2019"},
        {"mnemonic 0x70 ED", "IN F,(C)* / IN (C)*"},
        {"mnemonic 0xFB DDCB", "LD E,SET 7,(IX+d)*"},
        {"mnemonic 0x36 \"DDCB\"", "SLL (IX+d)*"},
        {"mnemonic 0x00 ED", "NO VALID!"},
        {"mnemonic 0xDD", "DD"},
    };
    std::string script;
    std::string expected;
    for (const Case& c : cases) {
        script += std::string(c.line) + "\n";
        expected += std::string(c.answer) + "\n";
    }
    const auto result = run(script);
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, expected);
}

TEST_F(AuditRunner, ExpectComparesThePrefixText) {
    const auto empty = run("expect prefix=\"\"\n");
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    // A failed comparison exits with 1, where a script error gives 2, and the message shows the
    // value found: the empty prefix.
    const auto wrong = run("expect prefix=\"CB\"\n");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("prefix=\"\""), std::string::npos) << wrong.err;
}

TEST_F(AuditRunner, LogsShowUnhandledPortsAndUnemulatedOpcodes) {
    // Latch 2 is set before the poke so that RAM lies at 0x1000; the small build drops a write to
    // a ROM page, and step would then not find ED 77.
    const auto result = run(
        "out 0x33 7\nin 0x33\n"
        "set latch[2]=0xB0 pc=0x1000\npoke 0x1000 0xED 0x77\nstep\n"
        "log out\nlog in\nlog message\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Port 0x33 is 51 in the logs. The read gives back the 7 in both builds, but only the full one
    // logs it; the small one prints just the closing lines.
    const std::string ports = kFullBuild ? "out:51 - 7\nend\nin: 51 - 7\nend\n" : "end\nend\n";
    EXPECT_EQ(result.out, "in=7\n" + ports + "OPCODE: ED77 [119] NO VALID!\nend\n");
}

TEST_F(AuditRunner, PokeGoesThroughThePagingIntoRomOrIsDroppedInTheSmallBuild) {
    // Page 0 shows SYS after the cold start; the test ROM's byte 0x10 is 0x11 + 16 * 7.
    const int romByte = (0x11 + 0x10 * 7) & 0xFF;
    // Through the SYS page address 0x10 is image index 0x18010. The full build changes that byte
    // to 0x42, printed as 66; the small one keeps 0x11 + 0x70 = 129. Image index 0x10 stays 0
    // either way.
    const auto result = run("poke 0x0010 0x42\nprint mem[0x10] img[0x18010] img[0x10]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string landed = kFullBuild ? "66" : std::to_string(romByte);
    EXPECT_EQ(result.out, "mem[0x10]=" + landed + " img[0x18010]=" + landed + " img[0x10]=0\n");
}

TEST_F(AuditRunner, ImageIndicesFollowTheBuildsImageSize) {
    // 0x1FFFF is the small build's last index and 0x3C000 the full one's; an index past the end is
    // a script error, exit 2.
    const auto last = run("print img[0x1FFFF]\n");
    EXPECT_EQ(last.exitCode, 0) << last.err;
    const auto past = run("print img[0x20000]\n");
    EXPECT_EQ(past.exitCode, kFullBuild ? 0 : 2) << past.err;
    const auto top = run("print img[0x3C000]\n");
    EXPECT_EQ(top.exitCode, kFullBuild ? 0 : 2) << top.err;
    const auto beyond = run("print img[0x3C001]\n");
    EXPECT_EQ(beyond.exitCode, 2) << beyond.err;
}

TEST_F(AuditRunner, AColdStartThatCannotReadARomFileEndsTheScript) {
    std::filesystem::remove(dir_ / "TVC22_D6.rom");
    const auto result = run("set tvc64plus=1\ncold\nprint a\n");
    if constexpr (kFullBuild) {
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Rom File error: TVC22_D6.rom"), std::string::npos) << result.err;
        // The script ends at cold, so print a never runs.
        EXPECT_EQ(result.out, "");
    } else {
        EXPECT_EQ(result.exitCode, 0) << "the small build has one ROM set: " << result.err;
        EXPECT_EQ(result.out, "a=255\n");
    }
}

TEST_F(AuditRunner, TheFloppyOptionDecidesWhetherTheDiskFilesAreNeeded) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build never reads the floppy files";
    }
    std::filesystem::remove(dir_ / "proba.dsk");
    const auto without = runRunner({"--dir", dir_.str()}, "print a\n");
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_NE(without.err.find("Rom File error: proba.dsk"), std::string::npos) << without.err;

    // Puts proba.dsk back: the run above failed at the start, so set floppy=0 in a script would
    // come too late to do without the file.
    test::writeTestRomSet(dir_.path());
    const auto result = run("set floppy=0\nin 0x5A\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "in=255\n");
}

TEST_F(AuditRunner, ReadsTheRomFilesFromTheWorkingDirectoryByDefault) {
    // exec puts the runner in the shell's place, so the exit code is its own; no --dir is given.
    const std::string command = "cd '" + dir_.str() + "' && exec '" + K8_RUNNER + "'";
    const auto result = test::runProgram("/bin/sh", {"-c", command}, "print img[0x18000] img[0x1E000]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "img[0x18000]=17 img[0x1E000]=51\n");
}

}  // namespace
}  // namespace k8
