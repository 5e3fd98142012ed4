/*
 * Diverts the CPU to an interrupt entry: leaveHalt settles PC first, because enter pushes it as
 * the return address before loading the target.
 */
#include "cpu/interrupts.h"

#include "cpu/z80_ops.h"

namespace k8 {

void leaveHalt(Machine& m) {
    CpuState& c = m.state.cpu;
    if (c.halted) {
        c.halted = false;
        if (readWrapped(m, c.pc) == 0x76) {
            // A HALT at 0xFFFF resumes at 0x0000.
            c.pc = (c.pc + 1) & 0xFFFF;
        }
    }
}

void acceptForcedInterrupt(Machine& m) {
    if constexpr (kFullBuild) {
        if (m.state.loop.forcedIntRequest != 0) {
            m.state.loop.forcedIntRequest = 0;
            m.state.cpu.iff1 = 0;
            leaveHalt(m);
            acceptInterrupt(m);
        }
    }
}

namespace {

void enter(Machine& m, int target, int tStates) {
    CpuState& c = m.state.cpu;
    pushWord(m, c.pc & 0xFFFF);
    c.pc = target;
    c.memptr = target;
    c.cycles += tStates;
    countFetch(c);
}

}  // namespace

void acceptFullZ80Interrupt(Machine& m) {
    CpuState& c = m.state.cpu;
    LoopValues& loop = m.state.loop;
    acceptForcedInterrupt(m);
    // Uses up the delay but leaves intRequest set, so a later call can still take it.
    if (c.eiDelay) {
        c.eiDelay = false;
        return;
    }
    if (loop.intRequest == 0 || c.iff1 == 0) {
        return;
    }
    loop.intRequest = 0;
    c.iff1 = 0;
    c.iff2 = 0;
    leaveHalt(m);
    if (c.im == 2) {
        // With I = 0x12, the target's low byte comes from 0x12FF and its high byte from 0x1300.
        const int vector = (c.i << 8) | 0xFF;
        enter(m, readWrapped(m, vector) | (readWrapped(m, vector + 1) << 8), 19);
    } else {
        enter(m, 0x0038, 13);
    }
}

void triggerNmi(Machine& m) {
    // Neither IFF1 nor eiDelay is tested here, so neither holds this interrupt back.
    leaveHalt(m);
    m.state.cpu.iff1 = 0;
    enter(m, 0x0066, 11);
}

}  // namespace k8
