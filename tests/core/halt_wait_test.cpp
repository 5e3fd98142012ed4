// A program that waits for the frame interrupt with EI; HALT while NOHALT is off: the interrupt
// accepted while the CPU waits at the HALT returns to the byte after it, so the program goes on.

#include <gtest/gtest.h>

#include "core/run/slice.h"
#include "support/machines.h"

namespace k8 {
namespace {

constexpr int kHalt = 0x1001;

// IM 1, the interrupt routine EI; RET at 0x0038, and at 0x1000: EI; HALT; INC B; JR to the HALT.
std::unique_ptr<Machine> waitingProgram() {
    auto m = test::ramMachine();
    m->settings.noHalt = false;
    m->settings.crtIt = true;
    test::poke(*m, 0x0038, {0xFB, 0xC9});
    test::poke(*m, 0x1000, {0xFB, 0x76, 0x04, 0x18, 0xFC});
    test::setStart(*m, {.pc = 0x1000, .sp = 0x8000, .b = 0, .im = 1});
    enterEmulation(*m);
    return m;
}

TEST(HaltWait, EveryFrameInterruptLetsTheProgramPastItsHalt) {
    auto m = waitingProgram();
    for (int slice = 0; slice < 10; ++slice) {
        SliceHost headless;
        ASSERT_EQ(runSlice(*m, headless), SliceResult::Ended);
    }
    // Ten slices of 125,000 T-states hold twenty frame periods of 62,500.
    EXPECT_GE(m->state.cpu.b, 19);
    EXPECT_LE(m->state.cpu.b, 20);
}

TEST(HaltWait, TheReturnAddressIsTheByteAfterTheHalt) {
    auto m = waitingProgram();
    runStep(*m);  // EI
    runStep(*m);  // HALT, no request: the CPU waits here
    ASSERT_EQ(m->state.cpu.pc, kHalt);
    m->state.loop.intRequest = 1;
    runStep(*m);  // the interrupt is accepted, then EI at 0x0038 runs
    EXPECT_EQ(readWrapped(*m, 0x7FFE) + 256 * readWrapped(*m, 0x7FFF), kHalt + 1);
    EXPECT_EQ(m->state.cpu.halted, false);
}

TEST(HaltWait, AHaltNotYetRunIsReturnedTo) {
    auto m = waitingProgram();
    m->state.cpu.pc = kHalt;  // jumped to, not executed: the interrupt comes first
    m->state.cpu.iff1 = 1;
    m->state.loop.intRequest = 1;
    runStep(*m);
    EXPECT_EQ(readWrapped(*m, 0x7FFE) + 256 * readWrapped(*m, 0x7FFF), kHalt);
}

TEST(HaltWait, WithInterruptsOffTheRequestOnlyTakesPcPastTheHalt) {
    auto m = waitingProgram();
    m->state.cpu.pc = kHalt;
    runStep(*m);
    ASSERT_EQ(m->state.cpu.pc, kHalt) << "no request: the HALT runs again";
    m->state.loop.intRequest = 1;
    runStep(*m);
    EXPECT_EQ(m->state.cpu.pc, kHalt + 1);
    EXPECT_EQ(m->state.loop.intRequest, 1) << "no interrupt is accepted with IFF1 = 0";
    EXPECT_EQ(m->state.cpu.sp, 0x8000);
}

}  // namespace
}  // namespace k8
