#pragma once
// The HALT instruction and the wait at it, in both CPU modes. Interrupts, which end the wait,
// are the machine's (core/run/interrupts.h).
//
// HALT (executeHalt, run by the unprefixed executor): 4 T-states and one R count each time; a
// HALT that waits ends the run of instructions, so that the pass can wait at it in one step
// (waitAtHalt).
//   faithful CPU: PC moves past the HALT when NOHALT is on or a request is pending (enabled or
//     not); otherwise PC stays on it, so the next step runs it again, and the CPU marks itself
//     as waiting there.
//   full Z80: PC moves past the HALT and the CPU halts: until an interrupt or NMI, every step is
//     an internal no-operation (execute.h) of 4 T-states and one R count, PC unchanged.

#include "cpu/bus.h"
#include "cpu/opcode_timing.h"

namespace k8 {

// HALT, as the unprefixed executor runs it.
template <CpuBus Bus>
inline void executeHalt(Bus bus, RunCounters& run) {
    CpuState& c = bus.cpu();
    run.cycles += timingOf(Prefix::None, 0x76).tStates;
    countFetch(c, run);
    c.marks = 0;
    if (bus.fullZ80()) {
        run.pc += 1;
        c.halted = true;
    } else if (bus.noHalt() || bus.interruptRequested()) {
        run.pc += 1;
        c.halted = false;
        return;
    } else {
        c.halted = true;
    }
    endRun(c);  // the caller waits at the HALT without running instructions
}

// The CPU waiting at a HALT for `steps` steps at once: the T-states, R and marks that as many
// steps one by one would leave (4 T-states and one R count each, no marks). The opcode is the
// HALT's. R is brought up to date.
inline void waitAtHalt(CpuState& c, int32_t steps) {
    c.cycles += 4 * steps;
    c.fetches += static_cast<uint32_t>(steps);
    c.opcode = 0x76;
    c.marks = 0;
    refreshR(c);
}

}  // namespace k8
