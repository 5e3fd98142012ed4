#pragma once
// The debugger's trace: the last 100,000 instructions run, each with its address, its bytes and
// the registers it left, written out as text.
//
// Text layout (version 1): a first line "# KESTREL8 trace 1", a second naming the columns,
// then one line per instruction, oldest first:
//   PC    BYTES     AF   BC   DE   HL   IX   IY   SP    INSTRUCTION
//   0100  3E01      01FF 0000 ...                       LD A,01H
// numbers in upper-case hex; the instruction as the disassembler writes it, with the labels
// known when the text is made, and the label of PC before it ("loop: DJNZ loop").

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/debug/symbols.h"
#include "cpu/cpu_state.h"

namespace k8 {

inline constexpr std::size_t kTraceLength = 100000;

struct TraceEntry {
    uint16_t pc = 0;
    uint8_t length = 0;
    std::array<uint8_t, 4> bytes{};
    uint16_t af = 0, bc = 0, de = 0, hl = 0, ix = 0, iy = 0, sp = 0;
};

struct Trace {
    bool on = false;
    std::string path;  // where it is written when switched off; empty: nowhere
    std::vector<TraceEntry> ring;
    std::size_t next = 0;   // where the next entry goes
    std::size_t count = 0;  // entries held, up to kTraceLength
};

// Empties the trace and switches it on (its ring made once).
void startTrace(Trace& trace, std::string path);

// One instruction: at `pc`, its bytes, the registers after it.
inline void recordTrace(Trace& trace, int32_t pc, int length, const std::array<uint8_t, 4>& bytes,
                        const CpuState& c) {
    TraceEntry& entry = trace.ring[trace.next];
    entry.pc = static_cast<uint16_t>(pc);
    entry.length = static_cast<uint8_t>(length);
    entry.bytes = bytes;
    entry.af = static_cast<uint16_t>(c.a * 256 + packFlags(c.f));
    entry.bc = static_cast<uint16_t>(c.b * 256 + c.c);
    entry.de = static_cast<uint16_t>(c.d * 256 + c.e);
    entry.hl = static_cast<uint16_t>(c.h * 256 + c.l);
    entry.ix = static_cast<uint16_t>(c.ix);
    entry.iy = static_cast<uint16_t>(c.iy);
    entry.sp = static_cast<uint16_t>(c.sp);
    trace.next = trace.next + 1 == kTraceLength ? 0 : trace.next + 1;
    trace.count = trace.count < kTraceLength ? trace.count + 1 : kTraceLength;
}

// The entries, oldest first.
std::vector<TraceEntry> traceEntries(const Trace& trace);

// The text above, of the last `lines` entries (all of them when 0).
std::string traceText(const Trace& trace, const SymbolTable& symbols, std::size_t lines = 0);

}  // namespace k8
