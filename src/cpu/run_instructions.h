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

// A watch looks at every instruction of a run: before(cycles) as it starts, with the run's
// T-states so far, and stops(pc) once it has run, with PC after it (true ends the run there).
// NoWatch looks at nothing.
struct NoWatch {
    void before(int32_t) {}
    bool stops(int32_t) const { return false; }
};

// Keeps the T-states of the last instruction of the run (the emulation pass leaves them in
// cpu.cycles, as a single step does).
struct LastInstruction {
    int32_t startCycles = 0;
    void before(int32_t cycles) { startCycles = cycles; }
    bool stops(int32_t) const { return false; }
    int32_t cycles(const CpuState& c) const { return c.cycles - startCycles; }
};

// Runs instructions from PC as above; PC must be within 0..0xFFFF. An instruction that leaves PC
// past 0xFFFF (one at the top of memory) ends the run too, so that the caller folds PC back
// (bus.wrapPc) before the next. PC and the T-state count live in locals for the whole run
// (Counters) and are written back at its end. On return R is up to date (refreshR) and runLimit
// is 0.
template <CpuBus Bus, class Watch>
[[gnu::flatten]] inline void runInstructions(Bus bus, Watch& watch) {
    CpuState& c = bus.cpu();
    Counters run{c.pc, c.cycles};
    do {
        watch.before(static_cast<int32_t>(run.cycles));
        const int op = bus.read(run.pc);
        c.opcode = static_cast<uint8_t>(op);
        executeUnprefixed(bus, run, op);
    } while (static_cast<int32_t>(run.cycles) <= c.runLimit &&
             static_cast<uint64_t>(run.pc) <= 0xFFFF && !watch.stops(static_cast<int32_t>(run.pc)));
    showCounters(c, run);
    c.runLimit = 0;
    refreshR(c);
}

template <CpuBus Bus>
inline void runInstructions(Bus bus) {
    NoWatch none;
    runInstructions(bus, none);
}

}  // namespace k8
