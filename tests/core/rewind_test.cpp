// The rewind ring: going back N slices gives exactly the state the machine had at the start of
// the slice N back (across frame interrupts, key presses and port writes), the reach, the limit of
// 1,500 slices and of the memory budget, and what clears the ring.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/hardware/reset.h"
#include "core/media/snapshot.h"
#include "core/run/emulation.h"
#include "core/run/slice.h"
#include "core/session/rewind.h"
#include "core/session/state_image.h"
#include "support/machines.h"
#include "support/test_support.h"

namespace k8 {
namespace {

constexpr int kCounter = 0x2000;  // the interrupt routine counts its calls here

// RAM in every page, IM 1 with the CRT IT patch on: the frame interrupt comes about twice a
// slice. The routine at 0x0038 counts into kCounter; the main loop at 0x1000 writes the count to
// the tone port 0x04 and spins.
std::unique_ptr<Machine> countingMachine() {
    auto m = test::ramMachine();
    test::poke(*m, 0x0038, {0xF5, 0x3A, 0x00, 0x20, 0x3C, 0x32, 0x00, 0x20, 0xF1, 0xFB, 0xC9});
    test::poke(*m, 0x1000,
               {0xED, 0x56, 0xFB,  // IM 1, EI
                0x3A, 0x00, 0x20,  // loop: LD A,(0x2000)
                0xD3, 0x04,        // OUT (4),A
                0x18, 0xF9});      // JR loop
    m->state.cpu.pc = 0x1000;
    m->state.cpu.sp = 0x8000;
    m->settings.crtIt = true;
    enterEmulation(*m);
    m->rewind.setEnabled(true);
    return m;
}

bool sameState(const MachineState& a, const MachineState& b) {
    return std::memcmp(stateBytes(a).data(), stateBytes(b).data(), kStateBytes) == 0;
}

// Runs `slices` slices and returns the state at the start of each (what the ring keeps).
std::vector<std::unique_ptr<MachineState>> runKeeping(Machine& m, int slices) {
    std::vector<std::unique_ptr<MachineState>> starts;
    SliceHost headless;
    for (int k = 0; k < slices; ++k) {
        starts.push_back(copyOfState(m.state));
        runSlice(m, headless);
    }
    return starts;
}

TEST(Rewind, GoingBackGivesTheStateAtTheStartOfThatSlice) {
    for (const int back : {1, 2, 37, 120}) {
        SCOPED_TRACE(back);
        auto m = countingMachine();
        SliceHost headless;
        std::vector<std::unique_ptr<MachineState>> starts = runKeeping(*m, 60);
        // Between slices: a key pressed, a port written by hand, then more slices.
        m->keyInput.press(m->state, 'A', false);
        portOut(*m, 0x00, 0x55);
        for (auto& state : runKeeping(*m, 60)) {
            starts.push_back(std::move(state));
        }
        ASSERT_EQ(rewindReach(*m), 120);
        const auto now = copyOfState(m->state);
        ASSERT_TRUE(rewindMachine(*m, back));
        const MachineState& then = *starts[starts.size() - back];
        EXPECT_TRUE(sameState(m->state, then));
        EXPECT_EQ(m->state.loop.totalCycles, then.loop.totalCycles);
        // The window went back over frame interrupts, the port writes of the program and, for
        // the longer ones, the key press and the hand-made port write.
        EXPECT_LT(m->state.memory.bytes[kCounter], now->memory.bytes[kCounter]);
        EXPECT_EQ(m->state.latches[0x04], then.latches[0x04]);
        EXPECT_EQ(m->state.keys[4] & 0x40, back > 60 ? 0 : 0x40);
        EXPECT_EQ(m->state.latches[0x00], back > 60 ? 0x00 : 0x55);
    }
}

TEST(Rewind, TheMachineRunsOnFromTheRestoredStateAsItDidThen) {
    auto m = countingMachine();
    std::vector<std::unique_ptr<MachineState>> starts = runKeeping(*m, 30);
    ASSERT_TRUE(rewindMachine(*m, 10));
    SliceHost headless;
    runSlice(*m, headless);
    EXPECT_TRUE(sameState(m->state, *starts[21]));
}

TEST(Rewind, TheReachCountsTheKeptSlicesAndMoreIsRefused) {
    auto m = countingMachine();
    EXPECT_EQ(rewindReach(*m), 0);
    EXPECT_FALSE(rewindMachine(*m, 1));
    std::vector<std::unique_ptr<MachineState>> starts = runKeeping(*m, 10);
    EXPECT_EQ(rewindReach(*m), 10);
    const auto before = copyOfState(m->state);
    EXPECT_FALSE(rewindMachine(*m, 11));
    EXPECT_TRUE(sameState(m->state, *before)) << "a refused rewind changes nothing";
    ASSERT_TRUE(rewindMachine(*m, 3));
    // Now on a kept state: the newer ones are forgotten, and one more slice back is the one before.
    EXPECT_EQ(rewindReach(*m), 7);
    ASSERT_TRUE(rewindMachine(*m, 1));
    EXPECT_TRUE(sameState(m->state, *starts[6]));
}

TEST(Rewind, KeepsTheLastSixtySecondsOnly) {
    auto m = countingMachine();
    std::vector<std::unique_ptr<MachineState>> starts = runKeeping(*m, 1600);
    EXPECT_EQ(rewindReach(*m), 1500);
    ASSERT_TRUE(rewindMachine(*m, 1500));
    EXPECT_TRUE(sameState(m->state, *starts[100]));
}

TEST(Rewind, ForgetsTheOldestSlicesPastTheMemoryBudget) {
    // A store to every sixteenth byte of 0x4000..0xFFFF, a new value each sweep: 3,072 single
    // changed words a slice, more than 1,500 slices of them can fit into the budget.
    auto m = test::ramMachine();
    test::poke(*m, 0x1000,
               {0x21, 0x00, 0x40, 0x11, 0x10, 0x00,    // LD HL,0x4000 / LD DE,16
                0x77, 0x19, 0xD2, 0x06, 0x10,          // loop: LD (HL),A / ADD HL,DE / JP NC,loop
                0x26, 0x40, 0x3C, 0xC3, 0x06, 0x10});  // LD H,0x40 / INC A / JP loop
    m->state.cpu.pc = 0x1000;
    m->state.cpu.iff1 = 0;
    enterEmulation(*m);
    m->rewind.setEnabled(true);
    runKeeping(*m, 1500);
    EXPECT_LE(m->rewind.bytesHeld(), kRewindBudget);
    EXPECT_LT(rewindReach(*m), 1500);
    EXPECT_GT(rewindReach(*m), 500);
}

TEST(Rewind, AStateChangedByHandWithoutRunningTakesTheNewestOnesPlace) {
    auto m = countingMachine();
    std::vector<std::unique_ptr<MachineState>> starts = runKeeping(*m, 5);
    ASSERT_TRUE(rewindMachine(*m, 2));
    m->state.cpu.a = 0x99;
    EXPECT_EQ(rewindReach(*m), 3) << "no time has passed: still on the state of slice 3";
    m->rewind.capture(m->state);
    EXPECT_EQ(rewindReach(*m), 3);
    ASSERT_TRUE(rewindMachine(*m, 1));
    EXPECT_TRUE(sameState(m->state, *starts[2]));
}

TEST(Rewind, ASnapshotLoadAndAColdStartClearTheRing) {
    test::TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    enterEmulation(*m);
    m->rewind.setEnabled(true);
    runKeeping(*m, 5);
    ASSERT_EQ(rewindReach(*m), 5);
    ASSERT_TRUE(applySnapshot(*m, serialiseSnapshot(*m)));
    EXPECT_EQ(rewindReach(*m), 0);
    runKeeping(*m, 5);
    ASSERT_EQ(rewindReach(*m), 5);
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_EQ(rewindReach(*m), 0);
}

TEST(Rewind, ARingThatIsOffKeepsNothing) {
    auto m = countingMachine();
    m->rewind.setEnabled(false);
    runKeeping(*m, 5);
    EXPECT_EQ(rewindReach(*m), 0);
    EXPECT_EQ(m->rewind.bytesHeld(), 0u);
}

}  // namespace
}  // namespace k8
