// Snapshot loads seen from the running machine: what a load leaves alone because the file does
// not hold it, the interrupt state a file hands to the next instruction, and the names saves
// are written under.

#include <gtest/gtest.h>

#include "core/emulation.h"
#include "core/memory.h"
#include "media/snapshot.h"
#include "media_test_support.h"

namespace k8 {
namespace {

using test::TempDir;

constexpr int kProgram = 0x1000;   // a NOP here, and one at the interrupt entry
// The stack grows down from here, so an interrupt pushes its return address into 0x2FFF and
// 0x2FFE, both in page 0 RAM.
constexpr int kStack = 0x3000;

// A machine that runs from RAM U0 in page 0: NOPs at kProgram and at 0x0038.
void runFromRam(Machine& m) {
    // The latch is set directly in the state, so refreshPaging has to follow before the CPU view
    // shows U0 in page 0.
    m.state.latches[0x02] = 0x10;
    refreshPaging(m);
    m.state.memory.bytes[kProgram] = 0x00;
    m.state.memory.bytes[0x0038] = 0x00;
    // The two bytes an interrupt would push to are filled with 0xEE, because the return address
    // 0x1000 has a zero low byte that blank RAM could imitate.
    m.state.memory.bytes[kStack - 1] = 0xEE;
    m.state.memory.bytes[kStack - 2] = 0xEE;
    m.state.cpu.pc = kProgram;
    m.state.cpu.sp = kStack;
}

class SnapshotLoad : public ::testing::Test {
protected:
    std::unique_ptr<Machine> sourceMachine() {
        auto source = test::coldMachine(dir_.path());
        runFromRam(*source);
        return source;
    }
    // Saves `source`, loads it into a fresh cold machine and returns that one.
    std::unique_ptr<Machine> loadedFrom(Machine& source) {
        // A notice on either side fails the test here, so a failed save or load is not mistaken
        // for a wrong value later. The name goes in without its ending and comes back as
        // "state.tvs".
        saveSnapshot(source, "state");
        EXPECT_TRUE(source.notices.queue.empty()) << test::noticeTexts(source);
        auto target = test::coldMachine(dir_.path());
        loadSnapshot(*target, "state.tvs");
        EXPECT_TRUE(target->notices.queue.empty()) << test::noticeTexts(*target);
        return target;
    }
    // The ROM files must be in the directory before a test body builds its first cold machine.
    void SetUp() override { test::writeTestRomSet(dir_.path()); }
    TempDir dir_;
};

// Source and target get different values for everything under test, so a load that copied, reset
// or recomputed one of them would be caught.
TEST_F(SnapshotLoad, WhatTheFileDoesNotHoldStaysAsItWas) {
    auto source = sourceMachine();
    source->state.crtc[14] = 0x12;   // a cursor address that would give another frame period
    source->state.crtc[15] = 0x34;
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
    // Flipped rather than set, so it differs from the cold machine's value whichever that is.
    target->settings.crtIt = !target->settings.crtIt;
    target->state.wave[kWaveDataOffset + 7] = 0x99;
    target->state.floppy.currentDrive = 2;
    target->state.floppy.track[2] = 31;
    // Copies by value, taken after the last change to the target and before the load, to compare
    // against afterwards.
    const Settings settings = target->settings;
    const KeyMatrix keys = target->state.keys;
    const WaveBuffer wave = target->state.wave;

    loadSnapshot(*target, "state.tvs");
    ASSERT_TRUE(target->notices.queue.empty()) << test::noticeTexts(*target);
    // This value does come from the file. It proves that the load took effect, so the unchanged
    // values below are not the result of a load that did nothing.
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

// The first four numbers are written into the source before it is saved; the ones from pcAfterStep
// on are what the loaded target must show after a single step.
struct InterruptCase {
    const char* what;
    int32_t intRequest;
    int32_t forced;
    int32_t iff1;
    int32_t iff2;
    int32_t pcAfterStep;   // after one instruction: 0x39 = the NOP at the entry has run
    int32_t iff1After;
    int32_t iff2After;
    int32_t intRequestAfter;
    int32_t forcedAfter;
};

// An accepted request clears both IFF1 and IFF2 and is used up. A forced one ignores IFF1, clears
// only IFF1 and leaves IFF2 at 1. A request that is held off stays pending while the NOP at 0x1000
// runs, so PC becomes 0x1001.
TEST_F(SnapshotLoad, TheFilesInterruptStateActsAtTheNextInstruction) {
    std::vector<InterruptCase> cases = {
        {"nothing pending", 0, 0, 1, 1, kProgram + 1, 1, 1, 0, 0},
        {"a request with IFF1 set", 1, 0, 1, 1, 0x39, 0, 0, 0, 0},
        {"a request held off by IFF1 = 0", 1, 0, 0, 1, kProgram + 1, 0, 1, 1, 0},
    };
    if constexpr (kFullBuild) {
        cases.push_back({"forced, whatever IFF1 says", 0, 1, 0, 1, 0x39, 0, 1, 0, 0});
        cases.push_back({"forced clears IFF1 only", 0, 1, 1, 1, 0x39, 0, 1, 0, 0});
    } else {
        // The request is neither taken nor cleared here: PC moves on to 0x1001 and the word is
        // still 1 after the step.
        cases.push_back({"forced: the small loop never takes it", 0, 1, 0, 1, kProgram + 1, 0, 1, 0, 1});
    }
    for (const InterruptCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto source = sourceMachine();
        // Interrupt mode 1 sends the CPU to 0x0038, where runFromRam has put a NOP; after that
        // NOP, PC is 0x39.
        source->state.cpu.im = 1;
        source->state.cpu.iff1 = c.iff1;
        source->state.cpu.iff2 = c.iff2;
        source->state.loop.intRequest = c.intRequest;
        source->state.loop.forcedIntRequest = c.forced;
        auto target = loadedFrom(*source);
        enterEmulation(*target);
        // Set after enterEmulation, so the step starts from a known count and not from one the
        // target already had.
        target->state.loop.sliceCycles = 0;
        runStep(*target);
        EXPECT_EQ(target->state.cpu.pc, c.pcAfterStep);
        EXPECT_EQ(target->state.cpu.iff1, c.iff1After);
        EXPECT_EQ(target->state.cpu.iff2, c.iff2After);
        EXPECT_EQ(target->state.loop.intRequest, c.intRequestAfter);
        EXPECT_EQ(target->state.loop.forcedIntRequest, c.forcedAfter);
        // Only the rows that reach the interrupt entry have pushed anything. SP drops from 0x3000
        // to 0x2FFE, with the low byte 0x00 at 0x2FFE and the high byte 0x10 at 0x2FFF.
        if (c.pcAfterStep == 0x39) {
            EXPECT_EQ(target->state.cpu.sp, kStack - 2);
            EXPECT_EQ(readWrapped(*target, kStack - 2), kProgram & 0xFF) << "the return address is the file's PC";
            EXPECT_EQ(readWrapped(*target, kStack - 1), kProgram >> 8);
        }
    }
}

TEST_F(SnapshotLoad, TheSmallBuildKeepsTheForcedWordLikeAReservedOne) {
    if constexpr (kFullBuild) {
        GTEST_SKIP() << "the full build takes the forced interrupt and keeps the word as 0 or 1";
    } else {
        // 1 alone would not show whether the word is reduced to 0 or 1; 5 and -2 would both change
        // if it were.
        for (int32_t word : {1, 5, -2}) {
            auto source = sourceMachine();
            source->state.loop.forcedIntRequest = word;
            auto target = loadedFrom(*source);
            EXPECT_EQ(target->state.loop.forcedIntRequest, word);
            saveSnapshot(*target, "again");
            // Comparing the whole files shows that load and save together lose no byte, not just
            // that this word survives.
            EXPECT_EQ(test::readFile(dir_ / "again.tvs"), test::readFile(dir_ / "state.tvs"));
        }
    }
}

// The ending is added without looking at the name: one that already ends in .tvs gets a second,
// and an empty one leaves just the ending.
TEST_F(SnapshotLoad, SavesAreNamedByTheNameBoxPlusTvs) {
    auto m = test::coldMachine(dir_.path());
    struct Case {
        const char* name;
        const char* file;
    };
    const Case cases[] = {
        {"game", "game.tvs"},
        {"two words", "two words.tvs"},
        {"game.tvs", "game.tvs.tvs"},
        {"", ".tvs"},
    };
    for (const Case& c : cases) {
        saveSnapshot(*m, c.name);
        EXPECT_TRUE(m->notices.queue.empty()) << c.name << ": " << test::noticeTexts(*m);
        // The full size shows that a complete snapshot was written under that exact name.
        EXPECT_EQ(test::readFile(dir_ / c.file).size(), static_cast<std::size_t>(kSnapshotSize)) << c.name;
    }
}

}  // namespace
}  // namespace k8
