#pragma once
// The pieces of one pass step (emulation.cpp), shared with the debugger's pass
// (core/debug/debug_pass.cpp), which runs them through its watching bus: the frame period's end,
// the wait at a HALT, the boundary (PC folded, interrupts taken) and the instructions after it.
// Each file compiles them for its own bus, so that the plain pass's code stays as it is.

#include <algorithm>

#include "core/buses/tvc_bus.h"
#include "core/machine.h"
#include "core/run/emulation.h"
#include "core/run/interrupts.h"
#include "cpu/run_instructions.h"

namespace k8 {

// The end of a frame period: the TVC's cursor interrupt. With the CRT IT patch off the full build
// takes the request back at once and the small build keeps it; both return to the default
// period. The overshoot past the period is dropped.
inline void endFramePeriod(Machine& m) {
    LoopValues& loop = m.state.loop;
    loop.intRequest = 1;
    if (!m.settings.crtIt) {
        loop.framePeriod = kDefaultFramePeriod;
        if constexpr (kFullBuild) {
            loop.intRequest = 0;
        }
    }
    loop.frameCounter = 0;
}

// Whether the CPU, halted, waits at its HALT until the next event without running anything:
// the full Z80 always (only an interrupt or an NMI ends its wait, and the pass takes those at
// the boundary); the faithful CPU while it still stands on the HALT with NOHALT off and no
// request pending, so that running the HALT again would only wait again.
template <bool kFullZ80>
bool waitsAtHalt(const Machine& m) {
    const CpuState& c = m.state.cpu;
    if (!c.halted) {
        return false;
    }
    if constexpr (kFullZ80) {
        return true;
    }
    return !m.settings.noHalt && m.state.loop.intRequest == 0 && readWrapped(m, c.pc) == 0x76;
}

// The boundary before an instruction: PC folded, interrupts taken; the T-states of an entry it
// took (cpu.cycles is left at 0).
template <bool kFullZ80>
int32_t passBoundary(Machine& m) {
    const FixedModeBus<TvcBus, kFullZ80> bus{{m}};
    CpuState& c = m.state.cpu;
    if (static_cast<uint32_t>(c.pc) > 0xFFFF) [[unlikely]] {
        bus.wrapPc();
    }
    c.cycles = 0;
    takeInterruptsAtBoundary(m);
    // The entry's T-states are kept apart, so that a port written by the instruction after it
    // sees the slice's count without them, as it would at any other boundary.
    const int32_t entry = c.cycles;
    c.cycles = 0;
    return entry;
}

// A point past every slice: no point ends the run before the slice does.
inline constexpr int32_t kNoPoint = kSliceLength + 1;

// After the boundary: the instructions up to the event through `Bus` (TvcBus, or the
// debugger's WatchingTvcBus), counted with the entry's T-states. A `point` of the slice ends the
// run as an event does, at the first boundary at that loop.sliceCycles or later.
template <class Bus, bool kFullZ80>
void runFromBoundary(Machine& m, int32_t entry, bool oneInstruction, int32_t point = kNoPoint) {
    const FixedModeBus<Bus, kFullZ80> bus{Bus{m}};
    CpuState& c = m.state.cpu;
    LoopValues& loop = m.state.loop;
    c.cycles = 0;
    const int32_t toEvent =
        std::min({kSliceLength - loop.sliceCycles, loop.framePeriod - loop.frameCounter,
                  point - 1 - loop.sliceCycles}) -
        entry;
    const bool single = oneInstruction || entry != 0 || (loop.intRequest != 0 && c.iff1 != 0);
    int32_t last = 0;
    if (waitsAtHalt<kFullZ80>(m)) {
        // Steps of 4 T-states while the count stays within toEvent, one at least.
        const int32_t steps = single || toEvent < 4 ? 1 : toEvent / 4 + 1;
        waitAtHalt(c, steps);
        last = 4;
    } else {
        c.runLimit = single ? kRunEnded : toEvent;
        LastInstruction watch;
        runInstructions(bus, watch);
        last = watch.cycles(c);
    }
    const int32_t ran = entry + c.cycles;
    loop.sliceCycles += ran;
    loop.frameCounter += ran;
    c.cycles = entry + last;
    if (loop.frameCounter > loop.framePeriod) [[unlikely]] {
        endFramePeriod(m);
    }
}

}  // namespace k8
