#pragma once
// The loop that runs instructions, for the callers that run many: the emulation pass, the CPU
// exerciser and the benchmarks. Its body is the unprefixed executor (unprefixed.h), so that an
// unprefixed instruction costs one fetch, one dispatch and its own work; a prefix byte calls on
// into executePrefixedBytes.
//
// A run goes on while cpu.cycles <= cpu.runLimit (the caller sets both: the T-states to the next
// event it cares about), and always runs one instruction at least. An instruction after which the
// caller must look at the machine again ends the run at once (endRun, cpu_state.h): EI, RETI and
// RETN (IFF1 may be set again), a HALT that waits (the caller waits at it), and the TVC's OUT
// (the frame period may change). The Watch says after each instruction whether the run stops.
//
// Compile it with a FixedModeBus: the mode tests of the executors then fold away.

#include "cpu/unprefixed.h"

namespace k8 {

// A watch looks at every instruction of a run: before(c) as it starts, stops(c) once it has
// run (true ends the run there). NoWatch looks at nothing.
struct NoWatch {
    void before(const CpuState&) {}
    bool stops(const CpuState&) const { return false; }
};

// Keeps the T-states of the last instruction of the run (the emulation pass leaves them in
// cpu.cycles, as a single step does).
struct LastInstruction {
    int32_t startCycles = 0;
    void before(const CpuState& c) { startCycles = c.cycles; }
    bool stops(const CpuState&) const { return false; }
    int32_t cycles(const CpuState& c) const { return c.cycles - startCycles; }
};

// Runs instructions from PC as above; PC must be within 0..0xFFFF. An instruction that leaves PC
// past 0xFFFF (one at the top of memory) ends the run too, so that the caller folds PC back
// (bus.wrapPc) before the next. On return R is up to date (refreshR) and runLimit is 0.
template <CpuBus Bus, class Watch>
[[gnu::flatten]] inline void runInstructions(Bus bus, Watch& watch) {
    CpuState& c = bus.cpu();
    do {
        watch.before(c);
        const int op = bus.read(c.pc);
        c.opcode = static_cast<uint8_t>(op);
        executeUnprefixed(bus, op);
    } while (c.cycles <= c.runLimit && static_cast<uint32_t>(c.pc) <= 0xFFFF && !watch.stops(c));
    c.runLimit = 0;
    refreshR(c);
}

template <CpuBus Bus>
inline void runInstructions(Bus bus) {
    NoWatch none;
    runInstructions(bus, none);
}

}  // namespace k8
