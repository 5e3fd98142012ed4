#include "core/run/interrupts.h"

#include "core/buses/tvc_bus.h"
#include "core/log/logs.h"
#include "cpu/z80_ops.h"

namespace k8 {

namespace {

// An accepted interrupt ends the wait at a HALT. The full Z80's PC is past the HALT already;
// the faithful CPU's moves past it when it still stands on the HALT it waited at.
void leaveHalt(Machine& m) {
    CpuState& c = m.state.cpu;
    if (c.halted) {
        c.halted = false;
        if (!m.settings.fullZ80 && readWrapped(m, c.pc) == 0x76) {
            c.pc = (c.pc + 1) & 0xFFFF;
        }
    }
}

// The forced request of a restored snapshot (full build): taken whatever IFF1 holds, clearing
// IFF1 only, through the faithful entry at 0x0038, in both CPU modes. The small build never
// takes it.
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

// A refused request is refused again before every instruction; the log keeps one line for a run
// of refusals.
void addUnlessNewest(LogList& log, const char* line) {
    if (log.lines.empty() || log.lines.back() != line) {
        addLine(log, line);
    }
}

// The full Z80's entry: PC pushed, the jump, its T-states and one R count.
void enterFullZ80(Machine& m, int target, int tStates) {
    CpuState& c = m.state.cpu;
    pushWord(TvcBus{m}, c.pc & 0xFFFF);
    c.pc = target;
    c.memptr = target;
    c.cycles += tStates;
    countFetch(c);
    refreshR(c);  // R read back at once by callers outside the CPU
    c.marks = 0;
}

}  // namespace

void acceptInterrupt(Machine& m) {
    CpuState& c = m.state.cpu;
    pushWord(TvcBus{m}, c.pc & 0xFFFF);
    c.pc = 0x0038;
    c.cycles += 11;
    countFetch(c);
    refreshR(c);  // R read back at once by callers outside the CPU
    c.marks = 0;
}

void acceptFaithfulInterrupts(Machine& m) {
    LoopValues& loop = m.state.loop;
    CpuState& c = m.state.cpu;
    acceptForcedInterrupt(m);
    if (loop.intRequest == 0 || c.iff1 == 0) {
        return;
    }
    switch (c.im) {
        case 1:
            c.iff1 = 0;
            c.iff2 = 0;
            loop.intRequest = 0;
            leaveHalt(m);
            acceptInterrupt(m);
            break;
        case 0: addUnlessNewest(m.logs.message, "IM0 mode !!!"); break;
        case 2: addUnlessNewest(m.logs.message, "IM2 mode !!!"); break;
        default: break;
    }
}

void acceptFullZ80Interrupt(Machine& m) {
    CpuState& c = m.state.cpu;
    LoopValues& loop = m.state.loop;
    acceptForcedInterrupt(m);
    if ((c.marks & kMarkEnabledInterrupts) != 0) {
        return;
    }
    if (loop.intRequest == 0 || c.iff1 == 0) {
        return;
    }
    loop.intRequest = 0;
    c.iff1 = 0;
    c.iff2 = 0;
    if ((c.marks & kMarkLoadedIOrR) != 0) {
        c.f.pv = 0;
    }
    leaveHalt(m);
    if (c.im == 2) {
        const int vector = (c.i << 8) | 0xFF;
        enterFullZ80(m, readWrapped(m, vector) | (readWrapped(m, vector + 1) << 8), 19);
    } else {
        enterFullZ80(m, 0x0038, 13);
    }
}

void nonMaskableInterrupt(Machine& m) {
    CpuState& c = m.state.cpu;
    if (!m.settings.fullZ80) {
        pushWord(TvcBus{m}, c.pc);
        c.pc = 0x0066;
        return;
    }
    const int32_t before = c.cycles;
    leaveHalt(m);
    c.iff1 = 0;
    enterFullZ80(m, 0x0066, 11);
    refreshR(c);
    const int32_t added = c.cycles - before;
    LoopValues& loop = m.state.loop;
    loop.sliceCycles += added;
    loop.frameCounter += added;
    loop.totalCycles += added;
}

}  // namespace k8
