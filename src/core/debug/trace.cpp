/*
 * Restarts the trace ring and turns its contents into text. The ring is unrolled into a list,
 * oldest entry first, and the tail of that list is disassembled line by line. startTrace must come
 * before recordTrace, which writes into the ring without checking its size.
 */
#include "core/debug/trace.h"

#include <cstdio>

#include "core/debug/disassembler.h"
#include "core/log/mnemonics.h"

namespace k8 {

void startTrace(Trace& trace, std::string path) {
    // Old entries may stay in the ring; the zero count below hides them.
    trace.ring.resize(kTraceLength);
    trace.next = 0;
    trace.count = 0;
    trace.path = std::move(path);
    trace.on = true;
}

std::vector<TraceEntry> traceEntries(const Trace& trace) {
    std::vector<TraceEntry> entries;
    entries.reserve(trace.count);
    // Adding kTraceLength first keeps the unsigned subtraction from going below zero. With 3
    // entries and next at 3 the oldest is 0; in a full ring it is next itself.
    const std::size_t first = (trace.next + kTraceLength - trace.count) % kTraceLength;
    for (std::size_t k = 0; k < trace.count; ++k) {
        entries.push_back(trace.ring[(first + k) % kTraceLength]);
    }
    return entries;
}

std::string traceText(const Trace& trace, const SymbolTable& symbols, std::size_t lines) {
    std::string text =
        "# KESTREL8 trace 1\n# PC   BYTES     AF   BC   DE   HL   IX   IY   SP    "
        "INSTRUCTION\n";
    const std::vector<TraceEntry> entries = traceEntries(trace);
    // With 5 entries and `lines` 2, printing starts at index 3.
    const std::size_t from = lines == 0 || lines >= entries.size() ? 0 : entries.size() - lines;
    for (std::size_t k = from; k < entries.size(); ++k) {
        const TraceEntry& e = entries[k];
        const Instruction instruction = disassemble(e.bytes, e.pc, &symbols);
        std::string bytes;
        for (int b = 0; b < e.length; ++b) {
            bytes += hexByte(e.bytes[b]);
        }
        char line[96];
        std::snprintf(line, sizeof line, "%04X  %-8s  %04X %04X %04X %04X %04X %04X %04X  ", e.pc,
                      bytes.c_str(), e.af, e.bc, e.de, e.hl, e.ix, e.iy, e.sp);
        text += line;
        const std::string label = labelAt(symbols, e.pc);
        if (!label.empty()) {
            text += label + ": ";
        }
        text += instruction.text + "\n";
    }
    return text;
}

}  // namespace k8
