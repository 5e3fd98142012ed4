// What one instruction leaves for the next in the full Z80 mode: the Q latch that SCF and CCF
// read, and the mark of LD A,I and LD A,R that makes an interrupt accepted right after them clear
// P/V (the NMOS Z80 copies IFF2 into P/V late enough to see the acceptance reset it). The
// faithful CPU reads neither.

#include <gtest/gtest.h>

#include "core/run/interrupts.h"
#include "support/machines.h"

namespace k8::test {
namespace {

int bits5And3(const CpuState& c) {
    return packFlagsExact(c.f) & 0x28;
}

// A = 0 and F = 0x28 before the instruction that precedes SCF or CCF: (Q xor F) or A shows F's
// bits when that instruction left F alone (Q = 0) and none when it wrote F (Q = F).
struct PrecedingCase {
    const char* name;
    std::initializer_list<int> bytes;  // the instruction before, then SCF or CCF
    int bitsAfter;
};

TEST(QLatch, ScfAndCcfShowFOnlyAfterAnInstructionThatLeftItAlone) {
    const PrecedingCase cases[] = {
        {"NOP; SCF", {0x00, 0x37}, 0x28},
        {"LD B,A; CCF", {0x47, 0x3F}, 0x28},
        {"POP AF (F = 0x28); SCF", {0xF1, 0x37}, 0x28},
        {"SET 0,B; SCF", {0xCB, 0xC0, 0x37}, 0x28},
        {"CP 28h; SCF", {0xFE, 0x28, 0x37}, 0x00},  // CP takes bits 5 and 3 from 28h
        {"CP 28h; CCF", {0xFE, 0x28, 0x3F}, 0x00},
        {"INC B (to 28h); SCF", {0x04, 0x37}, 0x00},
        {"SCF; SCF", {0x37, 0x37}, 0x00},                    // the first SCF sets the bits from F
        {"CP 28h; DD SCF", {0xFE, 0x28, 0xDD, 0x37}, 0x00},  // Q passes through the prefix
    };
    for (const PrecedingCase& k : cases) {
        auto m = bareMachine(true);
        CpuState& c = m->cpu;
        c.a = 0x00;
        c.b = 0x27;
        c.sp = 0x8000;
        poke(*m, 0x8000, {0x28, 0x00});  // what POP AF takes: F = 0x28, A = 0
        unpackFlags(c.f, 0x28);
        load(*m, k.bytes);
        step(*m);
        step(*m);
        EXPECT_EQ(c.pc, kOrigin + static_cast<int>(k.bytes.size())) << k.name;
        EXPECT_EQ(bits5And3(c), k.bitsAfter) << k.name;
    }
}

TEST(QLatch, TheFaithfulCpuKeepsBitsFiveAndThree) {
    auto m = bareMachine(false);
    CpuState& c = m->cpu;
    c.a = 0xFF;
    unpackFlags(c.f, 0x00);
    load(*m, {0xFE, 0x28, 0x37});  // CP 28h; SCF
    step(*m);
    step(*m);
    EXPECT_EQ(bits5And3(c), 0x00);
    EXPECT_EQ(c.f.c, 1);
}

// Interrupts are taken by the TVC's emulation pass: the TVC with RAM in every page, full Z80.
std::unique_ptr<Machine> tvc(bool fullZ80) {
    auto m = ramMachine();
    m->settings.fullZ80 = fullZ80;
    CpuState& c = m->state.cpu;
    c.iff1 = c.iff2 = 1;
    c.im = 1;
    c.sp = 0x9000;
    c.i = 0x80;
    return m;
}

int boundaryAndStep(Machine& m) {
    m.state.cpu.cycles = 0;
    takeInterruptsAtBoundary(m);
    executeInstruction(TvcBus{m});
    return m.state.cpu.cycles;
}

TEST(QLatch, AnInterruptEntryLeavesNoFlagWrite) {
    auto m = tvc(true);
    CpuState& c = m->state.cpu;
    c.a = 0x00;
    poke(*m, 0x0038, {0x37});  // the interrupt routine starts with SCF
    load(*m, {0xFE, 0x28});    // CP 28h: F bits 5 and 3 set, Q = F
    boundaryAndStep(*m);
    ASSERT_EQ(bits5And3(c), 0x28);
    m->state.loop.intRequest = 1;
    boundaryAndStep(*m);  // the interrupt, then the SCF at 0x0038
    EXPECT_EQ(c.pc, 0x0039);
    EXPECT_EQ(bits5And3(c), 0x28) << "Q = 0 after the entry: F's bits show";
}

struct LoadACase {
    const char* name;
    int opcode;  // ED 57 (LD A,I) or ED 5F (LD A,R)
    bool fullZ80;
    bool nopBetween;  // the interrupt comes one instruction later
    int pvAfter;
};

TEST(LoadAFromIOrR, AnInterruptAcceptedRightAfterClearsPv) {
    const LoadACase cases[] = {
        {"LD A,I, interrupt", 0x57, true, false, 0},
        {"LD A,R, interrupt", 0x5F, true, false, 0},
        {"LD A,I, NOP, interrupt", 0x57, true, true, 1},
        {"LD A,R, NOP, interrupt", 0x5F, true, true, 1},
        {"faithful LD A,I, interrupt", 0x57, false, false, 1},
    };
    for (const LoadACase& k : cases) {
        auto m = tvc(k.fullZ80);
        CpuState& c = m->state.cpu;
        load(*m, {0xED, k.opcode, 0x00});
        boundaryAndStep(*m);
        ASSERT_EQ(c.f.pv, 1) << k.name << ": P/V = IFF2";
        if (k.nopBetween) {
            boundaryAndStep(*m);
        }
        m->state.loop.intRequest = 1;
        c.cycles = 0;
        takeInterruptsAtBoundary(*m);
        ASSERT_EQ(c.pc, 0x0038) << k.name << ": the interrupt is accepted";
        EXPECT_EQ(c.f.pv, k.pvAfter) << k.name;
    }
}

TEST(LoadAFromIOrR, AnNmiRightAfterKeepsPv) {
    auto m = tvc(true);
    CpuState& c = m->state.cpu;
    load(*m, {0xED, 0x57});
    boundaryAndStep(*m);
    nonMaskableInterrupt(*m);
    EXPECT_EQ(c.pc, 0x0066);
    EXPECT_EQ(c.f.pv, 1) << "the NMI leaves IFF2 as it was";
}

}  // namespace
}  // namespace k8::test
