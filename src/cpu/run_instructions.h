#pragma once
// The loop that runs instructions, for the callers that run many: the emulation pass, the CPU
// exerciser and the benchmarks. Its body is the unprefixed executor (unprefixed.h), so that an
// unprefixed instruction costs one fetch, one dispatch and its own work; a prefix byte calls on
// into executePrefixedBytes.
//
// A run goes on while cpu.cycles <= cpu.runLimit (the caller sets both: the T-states to the next
// event it cares about), and always runs one instruction at least. An instruction after which the
// caller must look at the machine again ends the run at once (endRun, cpu_state.h): EI, RETI and
// RETN (IFF1 may be set again), HALT (the caller waits at it), and the TVC's OUT (the frame period
// may change). The Watch says after each instruction whether the run stops there.
//
// Compile it with a FixedModeBus: the mode tests of the executors then fold away.

#include "cpu/unprefixed.h"

namespace k8 {

struct NoWatch {
    bool stops(const CpuState&) const { return false; }
};

struct RunResult {
    int64_t instructions;           // instructions run
    int32_t lastInstructionCycles;  // T-states of the last of them
};

// Runs instructions from PC as above. PC is folded back into 0..0xFFFF before each fetch
// (bus.wrapPc). On return R is up to date (refreshR) and runLimit is 0.
template <CpuBus Bus, class Watch = NoWatch>
[[gnu::flatten]] inline RunResult runInstructions(Bus bus, Watch watch = {}) {
    CpuState& c = bus.cpu();
    int64_t instructions = 0;
    int32_t start = 0;
    do {
        if (static_cast<uint32_t>(c.pc) > 0xFFFF) [[unlikely]] {
            bus.wrapPc();
        }
        start = c.cycles;
        const int op = bus.read(c.pc);
        c.opcode = static_cast<uint8_t>(op);
        executeUnprefixed(bus, op);
        ++instructions;
    } while (c.cycles <= c.runLimit && !watch.stops(c));
    c.runLimit = 0;
    refreshR(c);
    return {instructions, c.cycles - start};
}

}  // namespace k8
