#pragma once
// The loop that runs instructions, for the callers that run many: the emulation pass, the CPU
// exerciser and the benchmarks. Its body is the unprefixed executor (unprefixed.h), so that an
// unprefixed instruction costs one fetch, one dispatch and its own work; a prefix byte goes on
// into its executor, inlined into the prefix's handler (consumePrefix), with no call.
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
    void before(int64_t) {}
    bool stops(int64_t) const { return false; }
};

// Keeps the T-states of the last instruction of the run (the emulation pass leaves them in
// cpu.cycles, as a single step does).
struct LastInstruction {
    int64_t startCycles = 0;
    void before(int64_t cycles) { startCycles = cycles; }
    bool stops(int64_t) const { return false; }
    int32_t cycles(const CpuState& c) const { return c.cycles - static_cast<int32_t>(startCycles); }
};

// Runs instructions from PC as above; PC must be within 0..0xFFFF. An instruction that leaves PC
// past 0xFFFF (one at the top of memory) ends the run too, so that the caller folds PC back
// (bus.wrapPc) before the next. PC and the T-state count live in locals for the whole run
// (Counters) and are written back at its end. On return R is up to date (refreshR) and runLimit
// is 0.
//
// With GCC and clang the unprefixed handlers are the loop's own labelled blocks, reached by one
// jump through a table of their addresses (computed goto: no range test, no relative table).
// Every handler goes on to one shared tail (the test of the run's end, the next fetch and that
// jump): a tail copied into each of the 256 handlers saved a few host instructions per Z80
// instruction but grew the loop past the instruction cache and lost a third of the speed on a
// broad mix. Elsewhere the loop is the plain switch of executeUnprefixed. Both are made from
// unprefixed_opcodes.inc.
#if defined(__GNUC__)
#define K8_THREADED_DISPATCH 1
#else
#define K8_THREADED_DISPATCH 0
#endif

template <CpuBus Bus, class Watch>
[[gnu::flatten]] inline void runInstructions(Bus bus, Watch& watch) {
    CpuState& c = bus.cpu();
    RunCounters run;
    run.pc = c.pc;
    run.cycles = c.cycles;
#if K8_THREADED_DISPATCH
    using namespace unprefixed;
    static const void* const kHandlers[256] = {
        &&opcode_0x00, &&opcode_0x01, &&opcode_0x02, &&opcode_0x03, &&opcode_0x04, &&opcode_0x05,
        &&opcode_0x06, &&opcode_0x07, &&opcode_0x08, &&opcode_0x09, &&opcode_0x0A, &&opcode_0x0B,
        &&opcode_0x0C, &&opcode_0x0D, &&opcode_0x0E, &&opcode_0x0F, &&opcode_0x10, &&opcode_0x11,
        &&opcode_0x12, &&opcode_0x13, &&opcode_0x14, &&opcode_0x15, &&opcode_0x16, &&opcode_0x17,
        &&opcode_0x18, &&opcode_0x19, &&opcode_0x1A, &&opcode_0x1B, &&opcode_0x1C, &&opcode_0x1D,
        &&opcode_0x1E, &&opcode_0x1F, &&opcode_0x20, &&opcode_0x21, &&opcode_0x22, &&opcode_0x23,
        &&opcode_0x24, &&opcode_0x25, &&opcode_0x26, &&opcode_0x27, &&opcode_0x28, &&opcode_0x29,
        &&opcode_0x2A, &&opcode_0x2B, &&opcode_0x2C, &&opcode_0x2D, &&opcode_0x2E, &&opcode_0x2F,
        &&opcode_0x30, &&opcode_0x31, &&opcode_0x32, &&opcode_0x33, &&opcode_0x34, &&opcode_0x35,
        &&opcode_0x36, &&opcode_0x37, &&opcode_0x38, &&opcode_0x39, &&opcode_0x3A, &&opcode_0x3B,
        &&opcode_0x3C, &&opcode_0x3D, &&opcode_0x3E, &&opcode_0x3F, &&opcode_0x40, &&opcode_0x41,
        &&opcode_0x42, &&opcode_0x43, &&opcode_0x44, &&opcode_0x45, &&opcode_0x46, &&opcode_0x47,
        &&opcode_0x48, &&opcode_0x49, &&opcode_0x4A, &&opcode_0x4B, &&opcode_0x4C, &&opcode_0x4D,
        &&opcode_0x4E, &&opcode_0x4F, &&opcode_0x50, &&opcode_0x51, &&opcode_0x52, &&opcode_0x53,
        &&opcode_0x54, &&opcode_0x55, &&opcode_0x56, &&opcode_0x57, &&opcode_0x58, &&opcode_0x59,
        &&opcode_0x5A, &&opcode_0x5B, &&opcode_0x5C, &&opcode_0x5D, &&opcode_0x5E, &&opcode_0x5F,
        &&opcode_0x60, &&opcode_0x61, &&opcode_0x62, &&opcode_0x63, &&opcode_0x64, &&opcode_0x65,
        &&opcode_0x66, &&opcode_0x67, &&opcode_0x68, &&opcode_0x69, &&opcode_0x6A, &&opcode_0x6B,
        &&opcode_0x6C, &&opcode_0x6D, &&opcode_0x6E, &&opcode_0x6F, &&opcode_0x70, &&opcode_0x71,
        &&opcode_0x72, &&opcode_0x73, &&opcode_0x74, &&opcode_0x75, &&opcode_0x76, &&opcode_0x77,
        &&opcode_0x78, &&opcode_0x79, &&opcode_0x7A, &&opcode_0x7B, &&opcode_0x7C, &&opcode_0x7D,
        &&opcode_0x7E, &&opcode_0x7F, &&opcode_0x80, &&opcode_0x81, &&opcode_0x82, &&opcode_0x83,
        &&opcode_0x84, &&opcode_0x85, &&opcode_0x86, &&opcode_0x87, &&opcode_0x88, &&opcode_0x89,
        &&opcode_0x8A, &&opcode_0x8B, &&opcode_0x8C, &&opcode_0x8D, &&opcode_0x8E, &&opcode_0x8F,
        &&opcode_0x90, &&opcode_0x91, &&opcode_0x92, &&opcode_0x93, &&opcode_0x94, &&opcode_0x95,
        &&opcode_0x96, &&opcode_0x97, &&opcode_0x98, &&opcode_0x99, &&opcode_0x9A, &&opcode_0x9B,
        &&opcode_0x9C, &&opcode_0x9D, &&opcode_0x9E, &&opcode_0x9F, &&opcode_0xA0, &&opcode_0xA1,
        &&opcode_0xA2, &&opcode_0xA3, &&opcode_0xA4, &&opcode_0xA5, &&opcode_0xA6, &&opcode_0xA7,
        &&opcode_0xA8, &&opcode_0xA9, &&opcode_0xAA, &&opcode_0xAB, &&opcode_0xAC, &&opcode_0xAD,
        &&opcode_0xAE, &&opcode_0xAF, &&opcode_0xB0, &&opcode_0xB1, &&opcode_0xB2, &&opcode_0xB3,
        &&opcode_0xB4, &&opcode_0xB5, &&opcode_0xB6, &&opcode_0xB7, &&opcode_0xB8, &&opcode_0xB9,
        &&opcode_0xBA, &&opcode_0xBB, &&opcode_0xBC, &&opcode_0xBD, &&opcode_0xBE, &&opcode_0xBF,
        &&opcode_0xC0, &&opcode_0xC1, &&opcode_0xC2, &&opcode_0xC3, &&opcode_0xC4, &&opcode_0xC5,
        &&opcode_0xC6, &&opcode_0xC7, &&opcode_0xC8, &&opcode_0xC9, &&opcode_0xCA, &&opcode_0xCB,
        &&opcode_0xCC, &&opcode_0xCD, &&opcode_0xCE, &&opcode_0xCF, &&opcode_0xD0, &&opcode_0xD1,
        &&opcode_0xD2, &&opcode_0xD3, &&opcode_0xD4, &&opcode_0xD5, &&opcode_0xD6, &&opcode_0xD7,
        &&opcode_0xD8, &&opcode_0xD9, &&opcode_0xDA, &&opcode_0xDB, &&opcode_0xDC, &&opcode_0xDD,
        &&opcode_0xDE, &&opcode_0xDF, &&opcode_0xE0, &&opcode_0xE1, &&opcode_0xE2, &&opcode_0xE3,
        &&opcode_0xE4, &&opcode_0xE5, &&opcode_0xE6, &&opcode_0xE7, &&opcode_0xE8, &&opcode_0xE9,
        &&opcode_0xEA, &&opcode_0xEB, &&opcode_0xEC, &&opcode_0xED, &&opcode_0xEE, &&opcode_0xEF,
        &&opcode_0xF0, &&opcode_0xF1, &&opcode_0xF2, &&opcode_0xF3, &&opcode_0xF4, &&opcode_0xF5,
        &&opcode_0xF6, &&opcode_0xF7, &&opcode_0xF8, &&opcode_0xF9, &&opcode_0xFA, &&opcode_0xFB,
        &&opcode_0xFC, &&opcode_0xFD, &&opcode_0xFE, &&opcode_0xFF,
    };
    int op = 0;
    // runLimit as the run started, read again after an instruction that may have ended the run.
    int64_t limit = c.runLimit;
    // The first instruction always runs; the tail then tests whether the run goes on.
    // clang-format off
#define K8_FETCH_AND_DISPATCH()                                \
    watch.before(run.cycles);            \
    op = bus.read(run.pc);                                     \
    c.opcode = static_cast<uint8_t>(op);                       \
    goto* kHandlers[op]
#define K8_OPCODE(n) opcode_##n: op = n;
#define K8_NEXT goto nextInstruction
#define K8_NEXT_MAY_END_RUN goto limitChanged
    K8_FETCH_AND_DISPATCH();
#include "cpu/unprefixed_opcodes.inc"
#undef K8_OPCODE
#undef K8_NEXT
#undef K8_NEXT_MAY_END_RUN
limitChanged:
    limit = c.runLimit;
nextInstruction:
    if (run.cycles <= limit && static_cast<uint64_t>(run.pc) <= 0xFFFF &&
        !watch.stops(run.pc)) {
        K8_FETCH_AND_DISPATCH();
    }
#undef K8_FETCH_AND_DISPATCH
    // clang-format on
#else
    do {
        watch.before(run.cycles);
        const int op = bus.read(run.pc);
        c.opcode = static_cast<uint8_t>(op);
        executeUnprefixed(bus, run, op);
    } while (run.cycles <= c.runLimit && static_cast<uint64_t>(run.pc) <= 0xFFFF &&
             !watch.stops(run.pc));
#endif
    showCounters(c, run);
    run.handFetchesTo(c);
    c.runLimit = 0;
    refreshR(c);
}

template <CpuBus Bus>
inline void runInstructions(Bus bus) {
    NoWatch none;
    runInstructions(bus, none);
}

}  // namespace k8
