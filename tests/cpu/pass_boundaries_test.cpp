// The faithful CPU inside the emulation pass: what an interrupt accepted at a step boundary
// pushes after a HALT, between the iterations of a block instruction and right after EI.

#include <gtest/gtest.h>

#include "core/run/emulation.h"
#include "cpu/z80_ops.h"
#include "support/machines.h"

namespace k8::test {
namespace {

// The TVC with RAM in every page, in IM 1 with interrupts enabled, a stack at 0x7000 and INC A
// at 0x0038.
std::unique_ptr<Machine> machineInIm1() {
    auto m = ramMachine();
    m->settings.noHalt = false;
    m->state.cpu.im = 1;
    m->state.cpu.iff1 = m->state.cpu.iff2 = 1;
    m->state.cpu.sp = 0x7000;
    m->state.cpu.a = 0;
    poke(*m, 0x0038, {0x3C});
    return m;
}

int returnAddress(const Machine& m) {
    return peek(m, m.state.cpu.sp) | (peek(m, m.state.cpu.sp + 1) << 8);
}

// DI; HALT waits for a request that it cannot accept: the HALT runs again step after step, moves
// on as soon as a request is pending, and the request is taken once EI has run.
TEST(FaithfulInPass, HaltWithInterruptsDisabledMovesOnWhenARequestArrives) {
    auto m = machineInIm1();
    m->state.cpu.iff1 = m->state.cpu.iff2 = 0;
    poke(*m, kOrigin, {0x76, 0xFB, 0x00});
    m->state.cpu.pc = kOrigin;
    for (int k = 0; k < 3; ++k) {
        runStep(*m);
        EXPECT_EQ(m->state.cpu.pc, kOrigin) << "HALT runs again";
    }
    m->state.loop.intRequest = 1;
    runStep(*m);
    EXPECT_EQ(m->state.cpu.pc, kOrigin + 1);
    EXPECT_EQ(m->state.loop.intRequest, 1) << "not accepted with IFF1 clear";
    runStep(*m);  // EI
    EXPECT_EQ(m->state.cpu.pc, kOrigin + 2);
    m->state.cpu.r = 0xFF;
    runStep(*m);
    EXPECT_EQ(m->state.cpu.r, 0x81) << "one count for the entry, one for INC A, bit 7 kept";
    EXPECT_EQ(m->state.cpu.cycles, 11 + 4) << "the entry and INC A at 0x0038";
    EXPECT_EQ(m->state.cpu.pc, 0x0039);
    EXPECT_EQ(m->state.cpu.a, 1);
    EXPECT_EQ(returnAddress(*m), kOrigin + 2);
    EXPECT_EQ(m->state.loop.intRequest, 0);
    EXPECT_EQ(m->state.cpu.iff1, 0);
}

TEST(FaithfulInPass, AnInterruptBetweenBlockIterationsPushesTheEdByte) {
    for (int start : {kOrigin, 0xFFFF}) {
        auto m = machineInIm1();
        setHL(m->state.cpu, 0x8000);
        setDE(m->state.cpu, 0x9000);
        setBC(m->state.cpu, 3);
        poke(*m, start, {0xED, 0xB0});
        m->state.cpu.pc = start;
        runStep(*m);
        EXPECT_EQ(m->state.cpu.pc, start);
        m->state.loop.intRequest = 1;
        runStep(*m);
        EXPECT_EQ(returnAddress(*m), start) << "ED at " << start;
        EXPECT_EQ(pairBC(m->state.cpu), 2) << "no iteration ran in the interrupt's step";
    }
}

TEST(FaithfulInPass, EnableInterruptsLetsAPendingRequestInAtTheNextBoundary) {
    auto m = machineInIm1();
    m->state.cpu.iff1 = m->state.cpu.iff2 = 0;
    m->state.loop.intRequest = 1;
    poke(*m, kOrigin, {0xFB, 0x00, 0x00});
    m->state.cpu.pc = kOrigin;
    runStep(*m);
    EXPECT_EQ(m->state.cpu.pc, kOrigin + 1);
    runStep(*m);
    EXPECT_EQ(returnAddress(*m), kOrigin + 1) << "taken before the instruction after EI";
    EXPECT_EQ(m->state.cpu.pc, 0x0039);
}

}  // namespace
}  // namespace k8::test
