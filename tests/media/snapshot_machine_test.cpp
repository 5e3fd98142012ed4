// Snapshots and the running machine: what a load rebuilds, leaves alone because the file does
// not hold it, and hands to the next instruction; the names saves are written under, and saves
// that cannot hurt the machine or the files already there.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/hardware/memory.h"
#include "core/media/snapshot.h"
#include "core/run/emulation.h"
#include "media_test_support.h"
#include "support/small_disk.h"

namespace k8 {
namespace {

using test::setDistinctState;
using test::TempDir;
using Snapshot = test::SnapshotTest;

// These tests drive saveSnapshot and loadSnapshot through real files in the fixture's temporary
// directory. Most load tests prepare a source machine, save it, load the file into a second cold
// machine and compare; runFromRam, sourceMachine and loadedFrom build that chain. The saving tests
// look instead at the notice queue, the directory listing and the machine state before and after.
// A failed command is expected to leave one error box in the machine's queue, and the state and
// existing files as they were.
constexpr int kProgram = 0x1000;  // a NOP here, and one at the interrupt entry
// The stack grows down, so a pushed return address lands at 0x2FFF (high byte) and 0x2FFE (low
// byte).
constexpr int kStack = 0x3000;

// A machine that runs from RAM U0 in page 0: NOPs at kProgram and at 0x0038.
void runFromRam(Machine& m) {
    // U0 begins at index 0 of the memory image, so with U0 in page 0 the addresses 0x0038, 0x1000
    // and 0x2FFE serve directly as indexes into it below.
    m.state.latches[0x02] = 0x10;
    // The latch was set directly and not through a port write, so the paging has to be rebuilt by
    // hand before the machine reads through it.
    refreshPaging(m);
    m.state.memory.bytes[kProgram] = 0x00;
    m.state.memory.bytes[0x0038] = 0x00;
    // The filler differs from both bytes of the return address 0x1000 (0x10 and 0x00), so a later
    // stack check can pass only if the interrupt really pushed them.
    m.state.memory.bytes[kStack - 1] = 0xEE;
    m.state.memory.bytes[kStack - 2] = 0xEE;
    m.state.cpu.pc = kProgram;
    m.state.cpu.sp = kStack;
}

// A machine on the ROM set in `dir` that runs from RAM.
std::unique_ptr<Machine> sourceMachine(const TempDir& dir) {
    // The ROM set must already lie in `dir`; the fixture's own machine wrote it there before the
    // test body starts.
    auto source = test::coldMachine(dir.path());
    runFromRam(*source);
    return source;
}

// Saves `source`, loads it into a fresh cold machine and returns that one.
std::unique_ptr<Machine> loadedFrom(Machine& source, const TempDir& dir) {
    // Each call overwrites state.tvs and leaves it in the directory, where a caller can still read
    // it. The checks here are EXPECTs because a fatal ASSERT cannot be used in a function that
    // returns a value.
    saveSnapshot(source, "state");
    EXPECT_TRUE(source.notices.queue.empty()) << test::noticeTexts(source);
    // A separate cold machine, so whatever the source holds can reach it only by way of the file.
    auto target = test::coldMachine(dir.path());
    loadSnapshot(*target, "state.tvs");
    EXPECT_TRUE(target->notices.queue.empty()) << test::noticeTexts(*target);
    return target;
}

// Loading.

TEST_F(Snapshot, LoadingRebuildsThePaging) {
    auto source = test::coldMachine(dir_.path());
    source->state.latches[0x02] = 0x10;  // page 0: RAM U0
    source->state.memory.bytes[0x0123] = 0x77;
    saveSnapshot(*source, "paged");
    // Establishes that page 0 shows the system ROM before the load; otherwise the 0x77 read
    // afterwards would prove nothing.
    ASSERT_EQ(readWrapped(m(), 0x0123),
              test::patternBytes(0x2000, test::TestRomSeeds::sysLow)[0x123]);
    // Restoring latch 2 alone is not enough: unless the load also refreshes the paging, the read
    // would still return the ROM byte while the latch already names RAM.
    loadSnapshot(m(), "paged.tvs");
    EXPECT_EQ(readWrapped(m(), 0x0123), 0x77) << "page 0 shows U0 at once";
}

TEST_F(Snapshot, LoadingLeavesNoHalfDoneStep) {
    saveSnapshot(m(), "step");
    // Set after the save, so the load itself has to clear them. A prefix left over from the old
    // program would make the first loaded opcode decode as the tail of another instruction.
    m().state.cpu.prefix = Prefix::DDCB;
    m().state.cpu.cycles = 23;
    m().state.cpu.halted = true;
    loadSnapshot(m(), "step.tvs");
    EXPECT_EQ(m().state.cpu.prefix, Prefix::None);
    EXPECT_EQ(m().state.cpu.cycles, 0);
    EXPECT_FALSE(m().state.cpu.halted);
}

// The full Z80 stops with PC at 0x1001, one past the HALT at 0x1000. The file must carry 0x1000,
// so that the loaded machine, which is not marked as halted, executes the HALT once more and ends
// in the same place. With 0x1001 in the file it would run on past the HALT.
TEST_F(Snapshot, AHaltedFullZ80HaltsAgainAtItsHaltAfterALoad) {
    auto source = sourceMachine(dir_);
    source->settings.fullZ80 = true;
    source->state.memory.bytes[kProgram] = 0x76;  // HALT
    runStep(*source);
    ASSERT_TRUE(source->state.cpu.halted);
    ASSERT_EQ(source->state.cpu.pc, kProgram + 1) << "the full Z80 halts past its HALT";
    auto target = loadedFrom(*source, dir_);
    // Settings belong to each machine, and this one is newly cold-started, so the choice has to be
    // made again.
    target->settings.fullZ80 = true;
    EXPECT_EQ(target->state.cpu.pc, kProgram) << "the file names the HALT";
    EXPECT_FALSE(target->state.cpu.halted);
    runStep(*target);
    EXPECT_TRUE(target->state.cpu.halted);
    EXPECT_EQ(target->state.cpu.pc, kProgram + 1);
}

TEST_F(Snapshot, WhatTheFileDoesNotHoldStaysAsItWas) {
    auto source = sourceMachine(dir_);
    source->state.crtc[14] = 0x12;  // a cursor address that would give another frame period
    source->state.crtc[15] = 0x34;
    // The source gets values other than the target's for the frame period, slice cycles, keys and
    // cartridge name, so one that slipped through the file would show up as a mismatch.
    source->state.loop.framePeriod = 111;
    source->state.loop.sliceCycles = 222;
    source->state.keys[3] = 0x40;
    source->cartridgeFile = "source.crt";
    saveSnapshot(*source, "state");

    auto target = test::coldMachine(dir_.path());
    target->state.loop.framePeriod = 17 * 1000;
    target->state.loop.sliceCycles = 4321;
    target->state.loop.frameCounter = 987;
    target->state.keys[5] = 0x08;
    target->cartridgeFile = "mine.crt";
    target->settings.sound = false;
    // Inverted and not set to a constant, so that it differs from the cold-start value whichever
    // that is.
    target->settings.crtIt = !target->settings.crtIt;
    target->state.wave[kWaveDataOffset + 7] = 0x99;
    target->state.floppy.currentDrive = 2;
    target->state.floppy.track[2] = 31;
    // Copies, taken after the changes and before the load; references would compare the machine
    // with itself.
    const Settings settings = target->settings;
    const KeyMatrix keys = target->state.keys;
    const WaveBuffer wave = target->state.wave;

    loadSnapshot(*target, "state.tvs");
    ASSERT_TRUE(target->notices.queue.empty()) << test::noticeTexts(*target);
    // Proves that the load took effect, so the untouched values below are not merely the result of
    // a load that did nothing.
    EXPECT_EQ(target->state.crtc[14], 0x12) << "the CRTC registers are the file's";
    EXPECT_EQ(target->state.loop.framePeriod, 17 * 1000) << "FramePeriod is not recomputed";
    EXPECT_EQ(target->state.loop.sliceCycles, 4321);
    EXPECT_EQ(target->state.loop.frameCounter, 987);
    EXPECT_EQ(target->state.keys, keys);
    EXPECT_EQ(target->cartridgeFile, "mine.crt");
    EXPECT_EQ(target->settings.sound, settings.sound);
    EXPECT_EQ(target->settings.crtIt, settings.crtIt);
    EXPECT_TRUE(target->state.wave == wave);
    EXPECT_EQ(target->state.floppy.currentDrive, 2);
    EXPECT_EQ(target->state.floppy.track[2], 31);
}

// One row of the interrupt table: the first four values go into the source and so into the file,
// the After values are expected once the loaded machine has made a single step.
struct InterruptCase {
    const char* what;
    int32_t intRequest;
    int32_t forced;
    int32_t iff1;
    int32_t iff2;
    int32_t pcAfterStep;  // after one instruction: 0x39 = the NOP at the entry has run
    int32_t iff1After;
    int32_t iff2After;
    int32_t intRequestAfter;
    int32_t forcedAfter;
};

// Each case passes through a file and then runs one step in interrupt mode 1. A request that is
// taken pushes 0x1000, enters at 0x0038 and runs the NOP there within the same step, giving PC
// 0x39 with both flip-flops and the request cleared. A request that is held off runs the NOP at
// 0x1000 instead, giving PC 0x1001 with the request still pending.
TEST_F(Snapshot, TheFilesInterruptStateActsAtTheNextInstruction) {
    std::vector<InterruptCase> cases = {
        {"nothing pending", 0, 0, 1, 1, kProgram + 1, 1, 1, 0, 0},
        {"a request with IFF1 set", 1, 0, 1, 1, 0x39, 0, 0, 0, 0},
        {"a request held off by IFF1 = 0", 1, 0, 0, 1, kProgram + 1, 0, 1, 1, 0},
    };
    if constexpr (kFullBuild) {
        // A forced interrupt is taken even with IFF1 = 0, and it leaves IFF2 at 1, where an
        // ordinary request clears both.
        cases.push_back({"forced, whatever IFF1 says", 0, 1, 0, 1, 0x39, 0, 1, 0, 0});
        cases.push_back({"forced clears IFF1 only", 0, 1, 1, 1, 0x39, 0, 1, 0, 0});
    } else {
        // The word is neither acted on nor consumed: PC just moves past the NOP and the forced
        // cell still holds 1.
        cases.push_back(
            {"forced: the small loop never takes it", 0, 1, 0, 1, kProgram + 1, 0, 1, 0, 1});
    }
    for (const InterruptCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = sourceMachine(dir_);
        source->state.cpu.im = 1;
        source->state.cpu.iff1 = c.iff1;
        source->state.cpu.iff2 = c.iff2;
        source->state.loop.intRequest = c.intRequest;
        source->state.loop.forcedIntRequest = c.forced;
        auto target = loadedFrom(*source, dir_);
        enterEmulation(*target);
        target->state.loop.sliceCycles = 0;
        runStep(*target);
        EXPECT_EQ(target->state.cpu.pc, c.pcAfterStep);
        EXPECT_EQ(target->state.cpu.iff1, c.iff1After);
        EXPECT_EQ(target->state.cpu.iff2, c.iff2After);
        EXPECT_EQ(target->state.loop.intRequest, c.intRequestAfter);
        EXPECT_EQ(target->state.loop.forcedIntRequest, c.forcedAfter);
        // Only a taken interrupt touches the stack: SP falls from 0x3000 to 0x2FFE, with 0x00 at
        // 0x2FFE and 0x10 at 0x2FFF in place of the 0xEE filler.
        if (c.pcAfterStep == 0x39) {
            EXPECT_EQ(target->state.cpu.sp, kStack - 2);
            EXPECT_EQ(readWrapped(*target, kStack - 2), kProgram & 0xFF)
                << "the return address is the file's PC";
            EXPECT_EQ(readWrapped(*target, kStack - 1), kProgram >> 8);
        }
    }
}

TEST_F(Snapshot, TheSmallBuildKeepsTheForcedWordLikeAReservedOne) {
    if constexpr (kFullBuild) {
        GTEST_SKIP() << "the full build takes the forced interrupt and keeps the word as 0 or 1";
    } else {
        // 5 and -2 are the telling values, since reducing the word to 0 or 1 would change them
        // while 1 would pass either way.
        for (int32_t word : {1, 5, -2}) {
            auto source = sourceMachine(dir_);
            source->state.loop.forcedIntRequest = word;
            auto target = loadedFrom(*source, dir_);
            EXPECT_EQ(target->state.loop.forcedIntRequest, word);
            saveSnapshot(*target, "again");
            // state.tvs is the file loadedFrom wrote in this round; a second save must reproduce
            // it byte for byte.
            EXPECT_EQ(test::readFile(dir_ / "again.tvs"), test::readFile(dir_ / "state.tvs"));
        }
    }
}

// Saving.

TEST_F(Snapshot, SavesAreNamedByTheNameBoxPlusTvs) {
    auto m = test::coldMachine(dir_.path());
    struct Case {
        const char* name;
        const char* file;
    };
    // The suffix is appended without looking at what the name already ends in, so "game.tvs"
    // becomes "game.tvs.tvs".
    const Case cases[] = {
        {"game", "game.tvs"},
        {"two words", "two words.tvs"},
        {"game.tvs", "game.tvs.tvs"},
        {"", ".tvs"},
    };
    for (const Case& c : cases) {
        saveSnapshot(*m, c.name);
        EXPECT_TRUE(m->notices.queue.empty()) << c.name << ": " << test::noticeTexts(*m);
        EXPECT_EQ(test::readFile(dir_ / c.file).size(), static_cast<std::size_t>(kSnapshotSize))
            << c.name;
    }
}

TEST_F(Snapshot, SavingKeepsTheMachineRunningFromTheSameState) {
    // Distinct values in the fields make a cell that the save altered or swapped stand out in the
    // comparison.
    setDistinctState(m());
    const test::SnapshotFields before = test::stateOf(m());
    saveSnapshot(m(), "same");
    test::expectSameState(test::stateOf(m()), before);
}

TEST_F(Snapshot, SavingOverALongerFileLeavesNoTraceOfIt) {
    // 400000 bytes exceed the snapshot of either build (246360 and 131671), so writing over the
    // old file without cutting it would leave a tail of 0xEE.
    test::writeFile(dir_ / "old.tvs", std::vector<uint8_t>(400000, 0xEE));
    const std::vector<std::string> filesBefore = test::filesIn(dir_.path());
    const std::vector<uint8_t> file = savedFile("old");
    EXPECT_EQ(file, serialiseSnapshot(m()));
    EXPECT_EQ(test::filesIn(dir_.path()), filesBefore) << "no temporary file is left behind";
}

TEST_F(Snapshot, RefusedNamesTouchNothing) {
    setDistinctState(m());
    const test::SnapshotFields before = test::stateOf(m());
    const std::vector<std::string> filesBefore = test::filesIn(dir_.path());
    for (const std::string& name : test::refusedNames()) {
        for (bool save : {false, true}) {
            // Emptied for each command, so that the size check below counts the boxes of this one
            // alone.
            m().notices.queue.clear();
            if (save) {
                saveSnapshot(m(), name);
            } else {
                loadSnapshot(m(), name);
            }
            // Fatal on purpose: the next lines index element 0, which an empty queue does not
            // have.
            ASSERT_EQ(m().notices.queue.size(), 1u) << name;
            EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
            EXPECT_NE(m().notices.queue[0].text.find("file name"), std::string::npos)
                << m().notices.queue[0].text;
        }
    }
    test::expectSameState(test::stateOf(m()), before);
    EXPECT_EQ(test::filesIn(dir_.path()), filesBefore);
    EXPECT_FALSE(std::filesystem::exists(dir_.path().parent_path() / "outside.tvs"));
}

TEST_F(Snapshot, ASaveThatCannotBeWrittenKeepsWhatIsThere) {
    std::filesystem::create_directory(dir_ / "taken.tvs");
    // The file inside shows whether the contents survive, not just a directory of that name.
    test::writeFile(dir_ / "taken.tvs" / "inside", {1, 2, 3});
    const std::vector<std::string> filesBefore = test::filesIn(dir_.path());
    saveSnapshot(m(), "taken");
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
    EXPECT_NE(m().notices.queue[0].text.find("taken.tvs"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "taken.tvs"));
    EXPECT_EQ(test::readFile(dir_ / "taken.tvs" / "inside"), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(test::filesIn(dir_.path()), filesBefore) << "no temporary file is left behind";
}

TEST_F(Snapshot, ASaveIntoAReadOnlyDirectoryKeepsTheOldFile) {
    const std::vector<uint8_t> old = test::patternBytes(1000, 0x42);
    test::writeFile(dir_ / "keep.tvs", old);
    // A false result means the helper has already given the permissions back, so skipping here
    // leaves a normal directory.
    if (!test::makeReadOnly(dir_.path())) {
        GTEST_SKIP() << "this process may write into a read-only directory (root)";
    }
    saveSnapshot(m(), "keep");
    // Restored before the first ASSERT, because a failing one leaves the test at once and the
    // directory would stay read-only, its entries impossible to delete for an ordinary user.
    std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all);
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
    EXPECT_EQ(test::readFile(dir_ / "keep.tvs"), old);
}

TEST_F(Snapshot, ASaveOntoAFullDiskReportsItAndKeepsTheOldFile) {
    const std::vector<uint8_t> old = test::patternBytes(3000, 0x21);
    test::SmallDisk disk("256k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    // The old file must come before the filler, as there is no room for it afterwards. At 3000
    // bytes it is also far smaller than a snapshot, so the space it occupies could not hold the
    // new one.
    test::writeFile(disk.dir() / "full.tvs", old);
    disk.fillUp("filler");
    // Sends the save to the small disk; the ROM set stays in the fixture's own directory.
    m().directory = disk.dir().str();
    setDistinctState(m());
    const test::SnapshotFields before = test::stateOf(m());
    saveSnapshot(m(), "full");
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox) << "a box; the program goes on";
    EXPECT_NE(m().notices.queue[0].text.find("full.tvs"), std::string::npos)
        << m().notices.queue[0].text;
    EXPECT_EQ(test::readFile(disk.dir() / "full.tvs"), old) << "the old file byte for byte";
    // filesIn sorts the names, so the expected list is alphabetical. A partly written temporary
    // file would appear here as a third entry.
    EXPECT_EQ(test::filesIn(disk.dir().path()), (std::vector<std::string>{"filler", "full.tvs"}));
    test::expectSameState(test::stateOf(m()), before);
}

}  // namespace
}  // namespace k8
