// The runner's session commands on the free firmware: a session recorded by one runner and
// replayed by a fresh one ends on the same picture and registers (both CPU modes, also when the
// recording stops in the middle of a slice, and with --replay); `rewind N` after `run N` gives
// back the registers, the T-state total and the picture of then; the limit of `rewind`; and the
// files a runner refuses to replay.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/session/session_file.h"
#include "support/process.h"
#include "support/test_support.h"

namespace k8 {
namespace {

// One line that stands for the machine's state, so that two runs compare as text. totalcycles and
// slicecycles show a drift in timing even where the registers agree.
const std::string kRegisters =
    "print pc sp a f b c d e h l ix iy i r iff1 im totalcycles slicecycles keys[4]\n";

// Each run is a process of its own, so the files in dir_ are all that passes from a recording to
// its replay.
class RunnerSession : public ::testing::Test {
protected:
    test::ProcessResult run(const std::string& script, std::vector<std::string> options = {}) {
        options.insert(options.begin(), {"--dir", test::firmwareDirectory().string()});
        return test::runRunner(options, script);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    std::vector<uint8_t> file(const std::string& name) const { return test::readFile(dir_ / name); }

    test::TempDir dir_;
};

TEST_F(RunnerSession, AReplayInAFreshRunnerEndsOnTheRecordedPictureAndRegisters) {
    for (const bool fullZ80 : {false, true}) {
        SCOPED_TRACE(fullZ80 ? "complete Z80" : "faithful CPU");
        const std::vector<std::string> mode =
            fullZ80 ? std::vector<std::string>{"--full-z80"} : std::vector<std::string>{};
        // The recording starts ten slices in and the replay script does not repeat run 10, so the
        // file has to bring the machine it starts from. The screenshot and the print come after
        // record end and show the state where the recording stops.
        const auto recorded =
            run("run 10\nrecord " + path("r.k8r") +
                    "\ntype \"MODE 16\\r\"\nrun 10\ntype \" \"\ntype \"BORDER 12\\r\"\nrun 5\n"
                    "record end\nscreenshot " +
                    path("recorded.png") + " border\n" + kRegisters,
                mode);
        ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
        // A fresh runner of the faithful CPU: the recording names its mode.
        const auto replayed = run("replay " + path("r.k8r") + "\nscreenshot " +
                                  path("replayed.png") + " border\n" + kRegisters);
        ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
        EXPECT_EQ(replayed.out, recorded.out);
        // Two empty files would also pass the comparison below.
        EXPECT_FALSE(file("recorded.png").empty());
        EXPECT_TRUE(file("replayed.png") == file("recorded.png"));
    }
}

TEST_F(RunnerSession, ARecordingThatEndsInTheMiddleOfASliceReplaysToThatInstruction) {
    // The key goes down after 1,000 instructions and the register changes after 1,333, so a replay
    // that placed input by whole slices would go astray; the last 77 steps test the same for the
    // end. The extra print covers latch[0] and crtit, which kRegisters leaves out.
    const auto recorded =
        run("run 8\nrecord " + path("mid.k8r") +
            "\nstep 1000\nkey down 65\nstep 333\nset a=0x42 crtit=0\nout 0 0x33\nrun 3\nstep 77\n"
            "record end\n" +
            kRegisters + "print latch[0] crtit\n");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const auto replayed =
        run("replay " + path("mid.k8r") + "\n" + kRegisters + "print latch[0] crtit\n");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
}

TEST_F(RunnerSession, ReplayOptionRunsARecordingWithoutAScript) {
    ASSERT_EQ(
        run("record " + path("s.k8r") + "\ntype \"HELP\\r\"\nwarm\nrun 20\nrecord end\n").exitCode,
        0);
    // The empty script adds no command, so the exit code and the silence are those of the replay
    // alone.
    const auto replayed = run("", {"--replay", path("s.k8r")});
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, "");
}

TEST_F(RunnerSession, ARecordingStillRunningAtTheEndOfTheScriptIsWritten) {
    // There is no record end here. A file cut short is refused with exit 2, so a successful replay
    // shows that the recording was completed when the script ended.
    ASSERT_EQ(run("record " + path("open.k8r") + "\nrun 3\n").exitCode, 0);
    EXPECT_EQ(run("", {"--replay", path("open.k8r")}).exitCode, 0);
}

TEST_F(RunnerSession, RewindGivesBackTheMachineOfThen) {
    const auto result = run("run 100\ntype \"MODE 4\\r\"\n" + kRegisters + "screenshot " +
                            path("then.png") + " border\nrun 50\nrewind 50\n" + kRegisters +
                            "screenshot " + path("back.png") + " border\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::size_t split = result.out.find('\n');
    ASSERT_NE(split, std::string::npos);
    // The output is one register line from before and one from after. The text past the first
    // newline must equal the first line with its newline, which also rules out further output; as
    // totalcycles is in it, that count must go back too.
    EXPECT_EQ(result.out.substr(split + 1), result.out.substr(0, split + 1));
    EXPECT_TRUE(file("back.png") == file("then.png"));
}

TEST_F(RunnerSession, RewindFurtherThanTheRingReachesIsAScriptErrorNamingTheLimit) {
    // After 30 slices the reach is exactly 30, set by how long the machine has run and not by the
    // ring's size, since the test above goes back 50. Asking for 31 ends the script before print
    // pc.
    const auto result = run("run 30\nprint rewindreach\nrewind 31\nprint pc\n");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "rewindreach=30\n");
    EXPECT_NE(result.err.find("at most 30 slices"), std::string::npos) << result.err;
}

TEST_F(RunnerSession, ARewindWhileRecordingPlaysBackAsWell) {
    const auto recorded =
        run("record " + path("rw.k8r") +
            "\nrun 40\nrewind 25\ntype \"CLS\\r\"\nrun 5\nrecord end\n" + kRegisters);
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const auto replayed = run("replay " + path("rw.k8r") + "\n" + kRegisters);
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);
}

TEST_F(RunnerSession, RefusesFilesItCannotReplayAndSaysWhy) {
    test::writeFile(dir_ / "junk.k8r",
                    {'n', 'o', 't', ' ', 'a', ' ', 's', 'e', 's', 's', 'i', 'o', 'n'});
    ASSERT_EQ(run("record " + path("good.k8r") + "\nrun 2\nrecord end\n").exitCode, 0);
    std::vector<uint8_t> later = file("good.k8r");
    later[16] = 9;  // the version word after the 16-byte magic
    test::writeFile(dir_ / "later.k8r", later);
    std::vector<uint8_t> cut = file("good.k8r");
    cut.resize(cut.size() / 2);
    test::writeFile(dir_ / "cut.k8r", cut);
    const struct {
        const char* file;
        const char* says;
    } refusals[] = {
        {"junk.k8r", "not a session recording"},
        {"later.k8r", "later version"},
        {"cut.k8r", "ends early"},
        {"missing.k8r", "cannot be read: No such file or directory"},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.file);
        const auto result = run("replay " + path(refusal.file) + "\n");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.err.find(refusal.says), std::string::npos) << result.err;
    }
}

// The recordings of tests/fixtures/sessions, made by earlier versions of the runners: each
// plays in its own program to the recorded end state and the registers it printed then.
TEST_F(RunnerSession, CommittedRecordingsPlayBitForBit) {
    const std::string sessions = std::string(K8_SOURCE_DIR) + "/tests/fixtures/sessions/";
    const std::string own = sessions + (kFullBuild ? "firmware-fd.k8r" : "firmware-small.k8r");
    const std::string printedThen = kFullBuild ? "pc=49813 sp=5878 a=1 f=147 totalcycles=8125412\n"
                                               : "pc=49876 sp=5872 a=1 f=147 totalcycles=8125451\n";
    const auto replayed = run("replay " + own + "\nprint pc sp a f totalcycles\n");
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, printedThen);
    const auto alone = run("", {"--replay", own});
    EXPECT_EQ(alone.exitCode, 0) << alone.err;
    const std::string other = sessions + (kFullBuild ? "firmware-small.k8r" : "firmware-fd.k8r");
    const auto refused = run("", {"--replay", other});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("cannot play it"), std::string::npos) << refused.err;
}

// A recording of session file version 1 (the machine state's bytes with only their count) is
// refused with its version and the version this program reads, in either program.
TEST_F(RunnerSession, AVersionOneRecordingIsRefusedNamingBothVersions) {
    const auto refused = run(
        "", {"--replay", std::string(K8_SOURCE_DIR) + "/tests/fixtures/sessions/version1-fd.k8r"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("session file version 1, which kept the machine state without its "
                               "layout; this program reads version 2."),
              std::string::npos)
        << refused.err;
}

// A few hundred bytes can name any end up to slice 2^32 - 1 (days of running): a recording
// longer than the replay's slice limit is refused before it runs, and --replay-slices sets it.
TEST_F(RunnerSession, ARecordingLongerThanTheSliceLimitIsRefusedUnplayed) {
    ASSERT_EQ(run("record " + path("ten.k8r") + "\nrun 10\nrecord end\n").exitCode, 0);
    std::vector<uint8_t> endless = file("ten.k8r");
    // The end event is the last: kind, then its slice.
    const std::size_t sliceAt = endless.size() - kSessionEventHeaderSize + 1;
    ASSERT_EQ(endless[sliceAt - 1], static_cast<uint8_t>(SessionEventKind::End));
    for (int k = 0; k < 4; ++k) {
        endless[sliceAt + k] = 0xFF;
    }
    test::writeFile(dir_ / "endless.k8r", endless);
    // Under a timeout, so that a runner that plays it fails here instead of running for days.
    const auto refused = test::runProgram(
        "/usr/bin/timeout", {"120", K8_RUNNER, "--dir", test::firmwareDirectory().string(),
                             "--replay", path("endless.k8r")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("ends at slice 4294967295, past the 1080000 slices"),
              std::string::npos)
        << refused.err;

    const auto shorter = run("", {"--replay-slices", "9", "--replay", path("ten.k8r")});
    EXPECT_EQ(shorter.exitCode, 2);
    EXPECT_NE(shorter.err.find("--replay-slices"), std::string::npos) << shorter.err;
    EXPECT_EQ(run("", {"--replay-slices", "10", "--replay", path("ten.k8r")}).exitCode, 0);
    EXPECT_EQ(run("replay " + path("endless.k8r") + "\n").exitCode, 2) << "the command as well";
}

// A file over the limit is refused by its length, before it is read.
TEST_F(RunnerSession, AFileOverTheSizeLimitIsRefusedByItsLength) {
    const std::filesystem::path huge = dir_ / "huge.k8r";
    test::writeFile(huge, {'K'});
    std::filesystem::resize_file(huge, kSessionFileLimit + (std::uintmax_t{44} << 20));
    const auto refused = run("", {"--replay", huge.string()});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.err.find("too large for a session recording (300 MB; at most 256 MB)"),
              std::string::npos)
        << refused.err;
}

TEST_F(RunnerSession, TheOtherProgramsRecordingIsRefused) {
    // The runner of the other build, which must be present in K8_BIN_DIR. Both get the same
    // firmware, so the recorder is what differs.
    const std::string other =
        std::string(K8_BIN_DIR) + (kFullBuild ? "/kestrel8-run" : "/kestrel8fd-run");
    const auto recorded = test::runProgram(other, {"--dir", test::firmwareDirectory().string()},
                                           "record " + path("other.k8r") + "\nrun 2\nrecord end\n");
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    const auto replayed = run("replay " + path("other.k8r") + "\n");
    EXPECT_EQ(replayed.exitCode, 2);
    // The semicolon matters: without it, the text for KESTREL8 would also match a message that
    // names KESTREL8FD.
    const std::string recorder = kFullBuild ? "recorded by KESTREL8;" : "recorded by KESTREL8FD;";
    EXPECT_NE(replayed.err.find(recorder), std::string::npos) << replayed.err;
}

TEST_F(RunnerSession, ANestedOrMissingRecordingIsAScriptError) {
    EXPECT_EQ(run("record end\n").exitCode, 2);
    // The second record names another file and is still refused: one recording runs at a time.
    const auto twice = run("record " + path("a.k8r") + "\nrecord " + path("b.k8r") + "\n");
    EXPECT_EQ(twice.exitCode, 2);
    EXPECT_NE(twice.err.find("running already"), std::string::npos) << twice.err;
}

}  // namespace
}  // namespace k8
