// The full Z80 mode: interrupt acceptance in the three modes, the EI delay, the halted state,
// the NMI, and the places where the executors behave as a Zilog Z80 rather than as this machine's
// CPU (unofficial opcodes, the 16-bit port address, OUTI through the port layer).

#include <gtest/gtest.h>

#include "core/run/interrupts.h"
#include "cpu/z80_ops.h"
#include "support/machines.h"

namespace k8::test {
namespace {

// Interrupts are taken by the TVC's emulation pass: the TVC with RAM in every page, full Z80.
std::unique_ptr<Machine> fullZ80Tvc() {
    auto m = ramMachine();
    m->settings.fullZ80 = true;
    return m;
}

// One boundary as the emulation pass makes it in the full mode: interrupts, then an instruction.
int boundaryAndStep(Machine& m) {
    m.state.cpu.cycles = 0;
    acceptFullZ80Interrupt(m);
    executeInstruction(TvcBus{m});
    return m.state.cpu.cycles;
}

struct ModeCase {
    int im;
    int target;
    int tStates;
};

TEST(FullZ80Interrupts, AcceptanceInEachMode) {
    const ModeCase cases[] = {{0, 0x0038, 13}, {1, 0x0038, 13}, {2, 0x1234, 19}};
    for (const ModeCase& k : cases) {
        auto m = fullZ80Tvc();
        CpuState& c = m->state.cpu;
        c.im = k.im;
        c.i = 0x80;
        poke(*m, 0x80FF, {0x34, 0x12});
        c.iff1 = c.iff2 = 1;
        c.pc = 0x5678;
        c.sp = 0x9000;
        c.r = 0;
        m->state.loop.intRequest = 1;
        c.cycles = 0;
        acceptFullZ80Interrupt(*m);
        EXPECT_EQ(c.pc, k.target) << "IM " << k.im;
        EXPECT_EQ(c.cycles, k.tStates) << "IM " << k.im;
        EXPECT_EQ(c.sp, 0x8FFE);
        EXPECT_EQ(popWord(TvcBus{*m}), 0x5678);
        EXPECT_EQ(c.iff1 + c.iff2, 0);
        EXPECT_EQ(m->state.loop.intRequest, 0);
        EXPECT_EQ(c.r, 1);
    }
}

TEST(FullZ80Interrupts, DisabledRequestStaysPending) {
    auto m = fullZ80Tvc();
    m->state.cpu.iff1 = 0;
    m->state.cpu.im = 1;
    m->state.loop.intRequest = 1;
    m->state.cpu.pc = 0x1000;
    acceptFullZ80Interrupt(*m);
    EXPECT_EQ(m->state.cpu.pc, 0x1000);
    EXPECT_EQ(m->state.loop.intRequest, 1);
}

TEST(FullZ80Interrupts, EiDelaysAcceptanceByOneInstruction) {
    auto m = fullZ80Tvc();
    CpuState& c = m->state.cpu;
    c.im = 1;
    c.sp = 0x9000;
    m->state.loop.intRequest = 1;
    load(*m, {0xFB, 0x00, 0x00});
    boundaryAndStep(*m);  // EI
    EXPECT_EQ(c.iff1, 1);
    boundaryAndStep(*m);  // the NOP after EI still runs
    EXPECT_EQ(c.pc, kOrigin + 2);
    boundaryAndStep(*m);  // now the interrupt is taken, then the byte at 0x0038 runs
    EXPECT_EQ(popWord(TvcBus{*m}), kOrigin + 2);
}

TEST(FullZ80Interrupts, HaltHoldsUntilAnInterruptAndReturnsPastIt) {
    auto m = fullZ80Tvc();
    CpuState& c = m->state.cpu;
    c.im = 1;
    c.iff1 = c.iff2 = 1;
    c.sp = 0x9000;
    c.a = 0x10;
    c.r = 0;
    m->settings.noHalt = true;  // the full Z80 halts whatever the patch says
    load(*m, {0x76, 0x3C});     // HALT; INC A
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(boundaryAndStep(*m), 4);
        EXPECT_EQ(c.pc, kOrigin + 1) << "PC is past the HALT and stays there";
        EXPECT_EQ(c.r, k) << "one R count for the HALT and for each no-operation after it";
        EXPECT_EQ(c.a, 0x10) << "the byte after the HALT does not run";
        EXPECT_EQ(c.opcode, 0x76);
        EXPECT_TRUE(c.halted);
    }
    m->state.loop.intRequest = 1;
    c.cycles = 0;
    acceptFullZ80Interrupt(*m);
    EXPECT_FALSE(c.halted);
    EXPECT_EQ(c.pc, 0x0038);
    EXPECT_EQ(popWord(TvcBus{*m}), kOrigin + 1);
}

TEST(FullZ80Interrupts, HaltWithInterruptsDisabledStaysHalted) {
    auto m = fullZ80Tvc();
    m->state.cpu.iff1 = 0;
    m->state.loop.intRequest = 1;
    load(*m, {0x76});
    boundaryAndStep(*m);
    boundaryAndStep(*m);
    EXPECT_EQ(m->state.cpu.pc, kOrigin + 1);
    EXPECT_TRUE(m->state.cpu.halted);
}

TEST(FullZ80Interrupts, NonMaskableInterrupt) {
    auto m = fullZ80Tvc();
    CpuState& c = m->state.cpu;
    c.iff1 = c.iff2 = 1;
    c.sp = 0x9000;
    load(*m, {0x76});
    step(*m);
    c.cycles = 0;
    nonMaskableInterrupt(*m);
    EXPECT_EQ(c.pc, 0x0066);
    EXPECT_EQ(c.cycles, 11);
    EXPECT_EQ(c.iff1, 0);
    EXPECT_EQ(c.iff2, 1) << "IFF2 keeps the state for RETN";
    EXPECT_FALSE(c.halted);
    EXPECT_EQ(popWord(TvcBus{*m}), kOrigin + 1);
}

TEST(FullZ80Executors, ModeTakesEffectAtTheNextInstruction) {
    auto m = bareMachine(false);
    CpuState& c = m->cpu;
    c.b = 0x80;
    load(*m, {0xCB, 0x30});  // SLL B
    step(*m);
    EXPECT_EQ(c.b, 0x80);
    m->fullZ80 = true;
    load(*m, {0xCB, 0x30});
    EXPECT_EQ(step(*m), 8);
    EXPECT_EQ(c.b, 0x01);
    EXPECT_EQ(c.f.c, 1);
    EXPECT_TRUE(m->unemulatedOpcodes.lines.size() == 1) << "only the faithful SLL was reported";
}

TEST(FullZ80Executors, PrefixWithoutIndexedFormRunsTheOpcodeUnprefixed) {
    auto m = bareMachine(true);
    CpuState& c = m->cpu;
    c.r = 0;
    c.a = 5;
    load(*m, {0xDD, 0x3C});  // DD, then INC A
    EXPECT_EQ(step(*m), 8);
    EXPECT_EQ(c.a, 6);
    EXPECT_EQ(c.pc, kOrigin + 2);
    EXPECT_EQ(c.r, 2);
    // A second prefix ends the step; the FD then starts an instruction of its own.
    load(*m, {0xDD, 0xFD, 0x21, 0x34, 0x12});
    EXPECT_EQ(step(*m), 4);
    EXPECT_EQ(c.pc, kOrigin + 1);
    EXPECT_EQ(step(*m), 14);
    EXPECT_EQ(c.iy, 0x1234);
    EXPECT_EQ(c.pc, kOrigin + 5);
    EXPECT_TRUE(m->unemulatedOpcodes.lines.empty());
}

TEST(FullZ80Executors, IndexHalves) {
    auto m = bareMachine(true);
    CpuState& c = m->cpu;
    c.ix = 0x1234;
    c.iy = 0xABCD;
    load(*m, {0xDD, 0x26, 0x99});  // LD IXH,n
    EXPECT_EQ(step(*m), 11);
    EXPECT_EQ(c.ix, 0x9934);
    load(*m, {0xFD, 0x6F});  // LD IYL,A
    c.a = 0x55;
    step(*m);
    EXPECT_EQ(c.iy, 0xAB55);
    EXPECT_EQ(c.l, 0xFF);
    load(*m, {0xFD, 0x84});  // ADD A,IYH
    step(*m);
    EXPECT_EQ(c.a, 0x00);
    EXPECT_EQ(c.f.c, 1);
    load(*m, {0xDD, 0x65});  // LD IXH,IXL
    step(*m);
    EXPECT_EQ(c.ix, 0x3434);
}

TEST(FullZ80Executors, IndexedBitFormsCopyIntoARegister) {
    auto m = bareMachine(true);
    CpuState& c = m->cpu;
    c.ix = 0x8000;
    poke(*m, 0x8002, {0x81});
    load(*m, {0xDD, 0xCB, 0x02, 0x07});  // RLC (IX+2),A
    EXPECT_EQ(step(*m), 23);
    EXPECT_EQ(peek(*m, 0x8002), 0x03);
    EXPECT_EQ(c.a, 0x03);
    EXPECT_EQ(c.pc, kOrigin + 4);
}

TEST(FullZ80Executors, UndefinedEdOpcodesAreEightTStateNoOperations) {
    auto m = bareMachine(true);
    const CpuState before = m->cpu;
    load(*m, {0xED, 0x00});
    EXPECT_EQ(step(*m), 8);
    EXPECT_EQ(m->cpu.pc, kOrigin + 2);
    EXPECT_EQ(m->cpu.a, before.a);
    EXPECT_TRUE(m->unemulatedOpcodes.lines.empty());
}

TEST(FullZ80Executors, PortAddressesCarryTheHighByte) {
    auto m = bareMachine(true);  // a bare port read answers the high byte of the address
    CpuState& c = m->cpu;
    setBC(c, 0x5A10);
    load(*m, {0xED, 0x78});  // IN A,(C)
    step(*m);
    EXPECT_EQ(c.a, 0x5A);
    setHL(c, 0x8000);
    setBC(c, 0x0210);
    load(*m, {0xED, 0xB2});  // INIR: reads port 0x0210, then 0x0110
    EXPECT_EQ(step(*m), 21);
    EXPECT_EQ(step(*m), 16);
    EXPECT_EQ(peek(*m, 0x8000), 0x02);
    EXPECT_EQ(peek(*m, 0x8001), 0x01);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.f.z, 1);
}

TEST(FullZ80Executors, OutiGoesThroughThePortLayer) {
    auto m = makeMachine();
    m->settings.fullZ80 = true;
    refreshPaging(*m);
    CpuState& c = m->state.cpu;
    poke(*m, 0x8000, {0x2A});
    setHL(c, 0x8000);
    setBC(c, 0x0100);
    load(*m, {0xED, 0xA3});
    step(*m);
    EXPECT_EQ(m->state.latches[0x00], 0x2A);
    if constexpr (kFullBuild) {
        EXPECT_TRUE(m->notices.borderChanged) << "the border port's effect took place";
    }
    EXPECT_EQ(c.b, 0);
}

TEST(FullZ80Executors, PushAfKeepsBitsFiveAndThree) {
    auto m = bareMachine(true);
    m->cpu.sp = 0x9000;
    unpackFlags(m->cpu.f, 0xFF);
    load(*m, {0xF5});
    step(*m);
    EXPECT_EQ(peek(*m, 0x8FFE), 0xFF);
}

TEST(FullZ80Executors, BitOnMemoryShowsMemptr) {
    auto m = bareMachine(true);
    CpuState& c = m->cpu;
    setHL(c, 0x8000);
    c.memptr = 0x2800;
    load(*m, {0xCB, 0x46});
    step(*m);
    EXPECT_EQ(c.f.f5, 1);
    EXPECT_EQ(c.f.f3, 1);
    c.memptr = 0x0000;
    load(*m, {0xCB, 0x46});
    step(*m);
    EXPECT_EQ(c.f.f5 + c.f.f3, 0);
}

}  // namespace
}  // namespace k8::test
