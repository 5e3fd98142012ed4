// The headless runner's public interface: its command line, its exit status, the script
// language and the machine commands (cold, warm, set, poke, print, expect, mnemonic, log).

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/test_support.h"

namespace k8 {
namespace {

using test::runRunner;

class RunnerScript : public ::testing::Test {
protected:
    void SetUp() override { test::writeTestRomSet(dir_.path()); }
    test::ProcessResult run(const std::string& script) { return runRunner({"--dir", dir_.str()}, script); }
    test::TempDir dir_;
};

TEST_F(RunnerScript, PrintsTheColdStartState) {
    const auto result = run("print pc sp a f ix iy im iff1 prefix\nprint latch[0x5A] mem[0] img[0x18000]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string latch5A = kFullBuild ? "255" : "0";
    EXPECT_EQ(result.out, "pc=0 sp=65535 a=255 f=215 ix=65535 iy=65535 im=0 iff1=0 prefix=\"\"\n"
                          "latch[0x5A]=" + latch5A + " mem[0]=17 img[0x18000]=17\n");
}

TEST_F(RunnerScript, ExpectPassesSilentlyAndFailsWithBothValues) {
    const auto pass = run("expect pc=0 sp=0xFFFF fz=1 f'=215\n");
    EXPECT_EQ(pass.exitCode, 0) << pass.err;
    EXPECT_EQ(pass.out, "");

    const auto fail = run("expect a=255\nexpect pc=5\nprint a\n");
    EXPECT_EQ(fail.exitCode, 1);
    EXPECT_NE(fail.err.find("pc=0"), std::string::npos) << fail.err;
    EXPECT_NE(fail.err.find("expected 5"), std::string::npos) << fail.err;
    EXPECT_EQ(fail.out, "") << "the script ends at the failed expect";
}

TEST_F(RunnerScript, SetsRegistersFlagsAndLatches) {
    const auto result = run(
        "set a=0x12 f=0x41 b'=3 fs'=0 ix=0x1234 pc=0x100\n"
        "print a f fz fc f5 b' fs' ix pc\n"
        "set latch[2]=0x10\n"
        "poke 0x0005 0xAB 0xCD\n"
        "print mem[5] mem[6] img[5] img[0x18005]\n"
        "pokei 0x18000 9\n"
        "set latch[2]=0\n"
        "print mem[0]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "a=18 f=65 fz=1 fc=1 f5=0 b'=3 fs'=0 ix=4660 pc=256\n"
              "mem[5]=171 mem[6]=205 img[5]=171 img[0x18005]=" + std::to_string((0x11 + 5 * 7) & 0xFF) + "\n"
              "mem[0]=9\n");
}

TEST_F(RunnerScript, FPacksWithBitsFiveAndThreeClear) {
    const auto result = run("set f=0xFF\nprint f f5 f3\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "f=215 f5=1 f3=1\n");
}

TEST_F(RunnerScript, WarmAndColdReset) {
    const auto result = run(
        "set pc=0x1234 iff1=1 a=7 latch[2]=0x70\npoke 0x8000 0x42\nwarm\n"
        "print pc iff1 a latch[2] img[0x8000]\ncold\nprint a img[0x8000]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pc=0 iff1=0 a=7 latch[2]=0 img[0x8000]=66\na=255 img[0x8000]=0\n");
}

TEST_F(RunnerScript, NamesOpcodesFromTheMnemonicTable) {
    const auto result = run("mnemonic 0\nmnemonic 0x08\nmnemonic 0x36 DDCB\nmnemonic 0x77 ED\nmnemonic 0xCB\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "NOP\nEX AF,AF\u2019\nSLL (IX+d)*\nNO VALID!\nCB\n");
}

TEST_F(RunnerScript, PrintsALogAndItsEnd) {
    const auto result = run("log message\nlog floppy\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "end\nend\n");
}

TEST_F(RunnerScript, CommentsAndBlankLinesAreSkipped) {
    const auto result = run("# a comment\n\n   \nprint a   # trailing comment\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "a=255\n");
}

struct ScriptErrorCase {
    const char* script;
    const char* line;
};

class RunnerScriptErrors : public RunnerScript, public ::testing::WithParamInterface<ScriptErrorCase> {};

TEST_P(RunnerScriptErrors, ExitTwoAndNameTheLine) {
    const auto result = run(GetParam().script);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.err.find(GetParam().line), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunnerScriptErrors,
    ::testing::Values(ScriptErrorCase{"frobnicate\n", "line 1"},
                      ScriptErrorCase{"print a\nset a=256\n", "line 2"},
                      ScriptErrorCase{"print nosuch\n", "line 1"},
                      ScriptErrorCase{"set a=zz\n", "line 1"},
                      ScriptErrorCase{"\n\nprint mem[0x10000]\n", "line 3"},
                      ScriptErrorCase{"poke 5 300\n", "line 1"},
                      ScriptErrorCase{"mnemonic 256\n", "line 1"},
                      ScriptErrorCase{"log nosuch\n", "line 1"},
                      ScriptErrorCase{"expect a\n", "line 1"},
                      ScriptErrorCase{"print \"open\n", "line 1"}));

TEST(RunnerCommandLine, MissingRomFilesEndWithRomFileError) {
    test::TempDir empty;
    const auto result = runRunner({"--dir", empty.str()}, "print a\n");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("Rom File error: TVC12_D4.rom"), std::string::npos) << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(RunnerCommandLine, ReadsAScriptFileAndAnswersHelp) {
    test::TempDir dir;
    test::writeTestRomSet(dir.path());
    test::writeFile(dir / "script.txt", {'p', 'r', 'i', 'n', 't', ' ', 'p', 'c', '\n'});
    const auto fromFile = runRunner({"--dir", dir.str(), (dir / "script.txt").string()});
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, "pc=0\n");

    const auto help = runRunner({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("usage"), std::string::npos);

    const auto bad = runRunner({"--no-such-option"});
    EXPECT_EQ(bad.exitCode, 2);
}

}  // namespace
}  // namespace k8
