#pragma once
// The Z80's registers as the machine keeps them: every register and every flag is a cell of its
// own. Pairs (BC, DE, HL) are formed as high * 256 + low when an instruction needs them, and the
// flags byte F exists only while PUSH AF, POP AF or a display packs or unpacks it.
//
// Bits 5 and 3 of F are cells too (f5, f3). The faithful CPU never changes them by arithmetic;
// only POP AF, EX AF,AF', a cold start and a snapshot load do. The full Z80 mode sets them as the
// silicon does.

#include <array>
#include <bit>
#include <cstdint>

namespace k8 {

// Which prefix bytes of the current instruction have been consumed.
enum class Prefix : uint8_t { None, CB, ED, DD, FD, DDCB, FDCB };

// The prefix state as the message log and the mnemonic table's keys write it: "", "CB", "ED",
// "DD", "FD", "DDCB", "FDCB".
const char* prefixText(Prefix prefix);

struct Flags {
    uint8_t s = 1;   // bit 7
    uint8_t z = 1;   // bit 6
    uint8_t f5 = 1;  // bit 5
    uint8_t h = 1;   // bit 4
    uint8_t f3 = 1;  // bit 3
    uint8_t pv = 1;  // bit 2
    uint8_t n = 1;   // bit 1
    uint8_t c = 1;   // bit 0
};

struct CpuState {
    int32_t a = 0xFF, b = 0xFF, c = 0xFF, d = 0xFF, e = 0xFF, h = 0xFF, l = 0xFF;
    int32_t aAlt = 0xFF, bAlt = 0xFF, cAlt = 0xFF, dAlt = 0xFF, eAlt = 0xFF, hAlt = 0xFF,
            lAlt = 0xFF;
    Flags f;
    Flags fAlt;
    int32_t ix = 0xFFFF, iy = 0xFFFF, sp = 0xFFFF;
    int32_t pc = 0;
    int32_t i = 0;
    // R is r with the opcode fetches counted since it was last brought up to date (fetches)
    // added to its low seven bits: counting a fetch is one increment. Between two calls into the
    // CPU fetches is 0 and r holds R whole (refreshR).
    int32_t r = 0;
    uint32_t fetches = 0;
    int32_t iff1 = 0, iff2 = 0, im = 0;

    // Step fields: the last opcode fetched, the signed displacement of an indexed instruction,
    // the prefix state, and the T-states counted since the caller zeroed them (one instruction,
    // or a run of them: run_instructions.h).
    uint8_t opcode = 0;
    int32_t displacement = 0;
    Prefix prefix = Prefix::None;
    int32_t cycles = 0;
    // A run of instructions goes on while cycles <= runLimit; an instruction after which the
    // caller must look at the machine again ends the run at once (endRun). 0 between runs.
    int32_t runLimit = 0;

    int32_t memptr = 0;  // the internal WZ register (it shows only in the full Z80 mode)
    // At a HALT. The full Z80 is halted: PC past the HALT, every step an internal no-operation
    // until an interrupt or NMI. The faithful CPU waits on the HALT: PC on it, every step runs it
    // again.
    bool halted = false;
    uint8_t marks = 0;  // what the last instruction left (kMarkFlagsWritten ...)
};

// The two counters that every instruction moves, PC and the T-states of the run (cpu.cycles), as
// the executors carry them: in the locals of the loop that runs instructions, handed from
// executor to executor by value, and written back into the CpuState when the run ends (and
// before every port access, so that the port layer and the bus see them).
// Each is a 64-bit word so that the pair goes in and out of an executor as two plain registers
// (two 32-bit halves would be packed into one, and the loop would hold them as a vector).
struct Counters {
    int64_t pc = 0;
    int64_t cycles = 0;
};

// The counters of the loop that runs instructions: also the opcode fetches of its unprefixed
// instructions and prefix bytes, added to the CpuState's count (fetches) before the ED executor
// runs (LD A,R reads R, LD R,A writes it) and when the run ends. The other executors count into
// the CpuState's own.
struct RunCounters : Counters {
    uint32_t fetches = 0;

    // PC and the T-states back from an executor.
    void take(Counters from) {
        pc = from.pc;
        cycles = from.cycles;
    }
    // The fetches counted here, into the CpuState's count.
    void handFetchesTo(CpuState& c) {
        c.fetches += fetches;
        fetches = 0;
    }
};

// What an instruction leaves behind for the next one and for the interrupt boundary after it
// (CpuState::marks): every instruction stores its whole set as it completes, most of them none.
// Only the full Z80 reads them (SCF and CCF the Q latch, its interrupt boundary the other two);
// the faithful CPU stores them all the same, so that its state is the same byte for byte as the
// one a recording made by an earlier version ends on.
inline constexpr uint8_t kMarkFlagsWritten = 0x01;       // it wrote F: the Q latch holds F
inline constexpr uint8_t kMarkEnabledInterrupts = 0x02;  // EI: no interrupt at the next boundary
inline constexpr uint8_t kMarkLoadedIOrR = 0x04;  // LD A,I or LD A,R: see core/run/interrupts.h

// One opcode fetch: the low seven bits of R count and wrap from 127 to 0; bit 7 stays. Counted
// in the CpuState, or in the loop's own count (RunCounters) by the unprefixed instructions.
inline void countFetch(CpuState& c) {
    ++c.fetches;
}
inline void countFetch(CpuState& c, Counters&) {
    ++c.fetches;
}
inline void countFetch(CpuState&, RunCounters& run) {
    ++run.fetches;
}

// R as the CPU reads it (LD A,R).
inline int32_t registerR(const CpuState& c) {
    return (c.r & 0x80) | ((c.r + static_cast<int32_t>(c.fetches & 0x7F)) & 0x7F);
}

// The counted fetches folded into r: done before R is written and whenever the CPU returns to
// its caller, so that r alone is R outside the CPU.
inline void refreshR(CpuState& c) {
    c.r = registerR(c);
    c.fetches = 0;
}

// The value of runLimit that ends a run after the current instruction.
inline constexpr int32_t kRunEnded = INT32_MIN;

// Ends the run of instructions after the current one: the caller looks at the machine before
// the next (an interrupt that may now be taken, a frame period that may have changed).
inline void endRun(CpuState& c) {
    c.runLimit = kRunEnded;
}

// F packed from its cells (each 0 or 1), bits 5 and 3 as the cells hold them, in one
// multiplication: read as one little-endian word, cell k (S first) is byte k, at bit 8k; the
// factor adds it at bit 63 - k (the term 2^(63 - 9k)), and no two partial products meet below bit
// 64, so the top byte is F, S in bit 7 down to C in bit 0.
inline int packFlagsExact(const Flags& f) {
    constexpr uint64_t kFactor = 0x8040201008040201;  // 2^63 + 2^54 + ... + 2^0
    return static_cast<int>((std::bit_cast<uint64_t>(f) * kFactor) >> 56);
}

// F packed as PUSH AF and the debug views show it: bits 5 and 3 are always 0.
inline int packFlags(const Flags& f) {
    return packFlagsExact(f) & 0xD7;
}

// The Q latch of the silicon, as the boundary after the last instruction sees it: F when that
// instruction wrote the flags, else 0.
inline int qLatch(const CpuState& c) {
    return (c.marks & kMarkFlagsWritten) != 0 ? packFlagsExact(c.f) : 0;
}

// The cells of every value of F, for POP AF.
inline constexpr std::array<Flags, 256> kCellsOfF = [] {
    std::array<Flags, 256> cells{};
    for (int v = 0; v < 256; ++v) {
        const auto bit = [v](int n) { return static_cast<uint8_t>((v >> n) & 1); };
        cells[v] = {bit(7), bit(6), bit(5), bit(4), bit(3), bit(2), bit(1), bit(0)};
    }
    return cells;
}();

// POP AF: every cell takes its bit, bits 5 and 3 included.
inline void unpackFlags(Flags& f, int value) {
    f = kCellsOfF[value & 0xFF];
}

}  // namespace k8
