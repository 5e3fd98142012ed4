// The headless runner's public interface: its command line and ROM directory, its exit status,
// the script language and the machine commands (cold, warm, set, poke, print, expect,
// mnemonic, log), in both builds.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/runner_session.h"

namespace k8 {
namespace {

using test::runRunner;
using RunnerScript = test::RunnerTest;

// Reading and changing the machine: print, set, poke, expect, cold and warm.

TEST_F(RunnerScript, PrintsTheColdStartState) {
    const auto result =
        run("print pc sp a f ix iy im iff1 prefix\nprint latch[0x5A] mem[0] img[0x18000]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string latch5A = kFullBuild ? "255" : "0";
    // F prints as 215 (0xD7) because bits 5 and 3 are left out of 0xFF. mem[0] and img[0x18000]
    // agree because page 0 shows the ROM that lies at 0x18000 in the image.
    EXPECT_EQ(result.out,
              "pc=0 sp=65535 a=255 f=215 ix=65535 iy=65535 im=0 iff1=0 prefix=\"\"\n"
              "latch[0x5A]=" +
                  latch5A + " mem[0]=17 img[0x18000]=17\n");
}

TEST_F(RunnerScript, ExpectPassesSilentlyAndFailsWithBothValues) {
    const auto pass = run("expect pc=0 sp=0xFFFF fz=1 f'=215\n");
    EXPECT_EQ(pass.exitCode, 0) << pass.err;
    EXPECT_EQ(pass.out, "");

    // The first expect holds and the second fails, so the missing output of print shows that a
    // failure ends the script. The message must give the actual value as well as the expected one.
    const auto fail = run("expect a=255\nexpect pc=5\nprint a\n");
    EXPECT_EQ(fail.exitCode, 1);
    EXPECT_NE(fail.err.find("pc=0"), std::string::npos) << fail.err;
    EXPECT_NE(fail.err.find("expected 5"), std::string::npos) << fail.err;
    EXPECT_EQ(fail.out, "") << "the script ends at the failed expect";

    // The prefix is text: the empty one matches only itself.
    const auto empty = run("expect prefix=\"\"\n");
    EXPECT_EQ(empty.exitCode, 0) << empty.err;
    const auto wrong = run("expect prefix=\"CB\"\n");
    // A failed expect gives 1, not the 2 of a script error, even when the value is text.
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_NE(wrong.err.find("prefix=\"\""), std::string::npos) << wrong.err;
}

TEST_F(RunnerScript, SetsRegistersFlagsAndLatches) {
    const auto result =
        run("set a=0x12 f=0x41 b'=3 fs'=0 ix=0x1234 pc=0x100\n"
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
              "mem[5]=171 mem[6]=205 img[5]=171 img[0x18005]=" +
                  std::to_string((0x11 + 5 * 7) & 0xFF) +
                  "\n"
                  "mem[0]=9\n");
}

TEST_F(RunnerScript, FPacksWithBitsFiveAndThreeClear) {
    const auto result = run("set f=0xFF\nprint f f5 f3\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The packed F drops the two bits (255 - 32 - 8 = 215), but the separate flags f5 and f3 are
    // set all the same. A script that needs them must read them by name.
    EXPECT_EQ(result.out, "f=215 f5=1 f3=1\n");
}

TEST_F(RunnerScript, PokeGoesThroughThePagingIntoRomOrIsDroppedInTheSmallBuild) {
    // Page 0 shows SYS after the cold start; the test ROM's byte 0x10 is 0x11 + 16 * 7.
    const int romByte = (0x11 + 0x10 * 7) & 0xFF;
    // mem and img[0x18010] are two views of one byte and must agree. img[0x10] stays 0, which
    // shows that a write to ROM does not fall through to the RAM at the same address.
    const auto result = run("poke 0x0010 0x42\nprint mem[0x10] img[0x18010] img[0x10]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string landed = kFullBuild ? "66" : std::to_string(romByte);
    EXPECT_EQ(result.out, "mem[0x10]=" + landed + " img[0x18010]=" + landed + " img[0x10]=0\n");
}

TEST_F(RunnerScript, ImageIndicesFollowTheBuildsImageSize) {
    // One index is tried per run because a refused one ends the script. The small image ends at
    // 0x1FFFF; in the full build 0x3C000 is still valid and 0x3C001 is the first index refused.
    const auto last = run("print img[0x1FFFF]\n");
    EXPECT_EQ(last.exitCode, 0) << last.err;
    const auto past = run("print img[0x20000]\n");
    EXPECT_EQ(past.exitCode, kFullBuild ? 0 : 2) << past.err;
    const auto top = run("print img[0x3C000]\n");
    EXPECT_EQ(top.exitCode, kFullBuild ? 0 : 2) << top.err;
    const auto beyond = run("print img[0x3C001]\n");
    EXPECT_EQ(beyond.exitCode, 2) << beyond.err;
}

TEST_F(RunnerScript, WarmAndColdReset) {
    const auto result =
        run("set pc=0x1234 iff1=1 a=7 latch[2]=0x70\npoke 0x8000 0x42\nwarm\n"
            "print pc iff1 a latch[2] img[0x8000]\ncold\nprint a img[0x8000]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // A warm reset clears the PC, iff1 and the paging latch but keeps A and the RAM. A cold one
    // also puts A back to 255 and clears the RAM byte.
    EXPECT_EQ(result.out, "pc=0 iff1=0 a=7 latch[2]=0 img[0x8000]=66\na=255 img[0x8000]=0\n");
}

// What the machine names and logs.

TEST_F(RunnerScript, NamesOpcodesFromTheMnemonicTableWithEveryPrefixForm) {
    // The answer is compared as exact text, so the table's own spelling counts, including its
    // asterisks and the curly apostrophe in EX AF.
    struct Case {
        const char* line;
        const char* answer;
    };
    // A prefix may be bare or quoted, and an empty quoted one equals none. An opcode that is
    // itself a prefix answers with its own name.
    const Case cases[] = {
        {"mnemonic 0", "NOP"},
        {"mnemonic 0 \"\"", "NOP"},
        {"mnemonic 0x08", "EX AF,AF\u2019"},
        {"mnemonic 0x36 DDCB", "SLL (IX+d)*"},
        {"mnemonic 0x36 \"DDCB\"", "SLL (IX+d)*"},
        {"mnemonic 0xFB DDCB", "LD E,SET 7,(IX+d)*"},
        {"mnemonic 0x70 ED", "IN F,(C)* / IN (C)*"},
        {"mnemonic 0x77 ED", "NO VALID!"},
        {"mnemonic 0x00 ED", "NO VALID!"},
        {"mnemonic 0xCB", "CB"},
        {"mnemonic 0xDD", "DD"},
    };
    // All the lines go into one script, so the answers must also come in the order of the
    // questions, one line each.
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

TEST_F(RunnerScript, LogsShowUnhandledPortsAndUnemulatedOpcodesThenTheirEnd) {
    const auto quiet = run("log message\nlog floppy\n");
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    // An empty log still prints its end line, so a reader can tell where each log stops.
    EXPECT_EQ(quiet.out, "end\nend\n");

    const auto result =
        run("out 0x33 7\nin 0x33\n"
            "set latch[2]=0xB0 pc=0x1000\npoke 0x1000 0xED 0x77\nstep\n"
            "log out\nlog in\nlog message\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // Ports and values are logged in decimal, so 0x33 shows as 51. In the small build these two
    // logs stay empty although in still returns 7.
    const std::string ports = kFullBuild ? "out:51 - 7\nend\nin: 51 - 7\nend\n" : "end\nend\n";
    // The message log is the same in both builds: the opcode bytes in hex, the last byte again in
    // decimal (0x77 is 119), then the name from the mnemonic table.
    EXPECT_EQ(result.out, "in=7\n" + ports + "OPCODE: ED77 [119] NO VALID!\nend\n");
}

// The script language.

TEST_F(RunnerScript, CommentsAndBlankLinesAreSkipped) {
    const auto result = run("# a comment\n\n   \nprint a   # trailing comment\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "a=255\n");
}

// One faulty script and the text its error message must contain, which is the number of the line
// at fault.
struct ScriptErrorCase {
    const char* script;
    const char* line;
};

// Adds the table's parameter to the usual fixture, so each case runs as its own test with its own
// runner session.
class RunnerScriptErrors : public RunnerScript,
                           public ::testing::WithParamInterface<ScriptErrorCase> {};

TEST_P(RunnerScriptErrors, ExitTwoAndNameTheLine) {
    const auto result = run(GetParam().script);
    EXPECT_EQ(result.exitCode, 2);
    // Only the line number is looked for, so the wording of a message may change without breaking
    // the table.
    EXPECT_NE(result.err.find(GetParam().line), std::string::npos) << result.err;
}

INSTANTIATE_TEST_SUITE_P(Table, RunnerScriptErrors,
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

// The ROM files and the command line.

TEST_F(RunnerScript, ReadsTheRomFilesFromTheWorkingDirectoryByDefault) {
    const auto result =
        test::runProgram(K8_RUNNER, {}, "print img[0x18000] img[0x1E000]\n", dir().path());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "img[0x18000]=17 img[0x1E000]=51\n");
}

TEST_F(RunnerScript, AColdStartThatCannotReadARomFileEndsTheScript) {
    std::filesystem::remove(dir() / "TVC22_D6.rom");
    // The option is set before cold because the cold start is what reads the ROM files. Only the
    // full build then needs the removed file.
    const auto result = run("set tvc64plus=1\ncold\nprint a\n");
    if constexpr (kFullBuild) {
        // A ROM file that cannot be read gives exit 1, unlike the 2 of a faulty script line.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("Rom File error: TVC22_D6.rom"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    } else {
        EXPECT_EQ(result.exitCode, 0) << "the small build has one ROM set: " << result.err;
        EXPECT_EQ(result.out, "a=255\n");
    }
}

TEST_F(RunnerScript, TheFloppyOptionDecidesWhetherTheDiskFilesAreNeeded) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build never reads the floppy files";
    }
    std::filesystem::remove(dir() / "proba.dsk");
    const auto without = run("print a\n");
    // Nothing in this script touches the floppy; the missing disk file alone is enough to fail the
    // run.
    EXPECT_EQ(without.exitCode, 1);
    EXPECT_NE(without.err.find("Rom File error: proba.dsk"), std::string::npos) << without.err;

    // Writes the whole set again, so the removed file is back before the second run.
    test::writeTestRomSet(dir().path());
    const auto result = run("set floppy=0\nin 0x5A\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "in=255\n");
}

TEST(RunnerCommandLine, MissingRomFilesEndWithRomFileError) {
    // The directory exists but holds nothing, so the failure is about the first file looked for
    // and gives exit 1. A directory that does not exist is a command-line error with exit 2.
    test::TempDir empty;
    const auto result = runRunner({"--dir", empty.str()}, "print a\n");
    EXPECT_EQ(result.exitCode, 1);
    // The runner lies in build/bin beside the free ROM set.
    EXPECT_NE(result.err.find("Rom File error: TVC12_D4.rom (looked in " + empty.str() +
                              "; the free ROM set is in "),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "");
}

TEST(RunnerCommandLine, ADirThatIsNoDirectoryIsSaid) {
    test::TempDir top;
    const std::string missing = (top.path() / "nothere").string();
    const auto result = runRunner({"--dir", missing}, "print a\n");
    EXPECT_EQ(result.exitCode, 2);
    // The whole error text is compared, so any further line on stderr fails the test. The
    // program's name differs between the builds.
    EXPECT_EQ(result.err, std::string(kFullBuild ? "kestrel8fd-run" : "kestrel8-run") + ": --dir " +
                              missing + ": no such directory\n");
    EXPECT_EQ(result.out, "");
}

TEST(RunnerCommandLine, ReadsAScriptFileAndAnswersHelp) {
    test::RunnerSession session;
    test::writeFile(session / "script.txt", {'p', 'r', 'i', 'n', 't', ' ', 'p', 'c', '\n'});
    // Standard input is empty here, so the answer can only come from the script file named as an
    // argument.
    const auto fromFile = session.run("", {(session / "script.txt").string()});
    EXPECT_EQ(fromFile.exitCode, 0) << fromFile.err;
    EXPECT_EQ(fromFile.out, "pc=0\n");

    const auto help = runRunner({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    // Help that was asked for goes to standard output with exit 0, while an unknown option ends
    // with 2.
    EXPECT_NE(help.out.find("usage"), std::string::npos);

    const auto version = runRunner({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out,
              std::string(kFullBuild ? "kestrel8fd-run " : "kestrel8-run ") + kVersion + "\n");

    const auto bad = runRunner({"--no-such-option"});
    EXPECT_EQ(bad.exitCode, 2);
}

}  // namespace
}  // namespace k8
