#pragma once
// Fetch and dispatch of one whole instruction: the opcode at PC goes to the executor of the
// current prefix state, and again for every further byte, until the prefix state is empty. The
// T-states are added to bus.cpu().cycles; zeroing them, interrupts and the counting belong to
// the emulation pass.
//
// The common case, one unprefixed opcode, is inline so that the loops that run instructions
// (the emulation pass, the exerciser) call xx directly.

#include "cpu/executors.h"

namespace k8 {

// An instruction (or a prefix byte) that ends past 0xFFFF leaves PC at 0x10000 or a little
// above (the executors advance PC by plain addition); PC is folded back into 0..0xFFFF before the
// next byte is fetched.
inline void foldPc(CpuState& c) {
    if (static_cast<uint32_t>(c.pc) > 0xFFFF) [[unlikely]] {
        c.pc &= 0xFFFF;
    }
}

// The byte at PC, PC folded first.
template <CpuBus Bus>
inline uint8_t fetchAtPc(Bus bus) {
    CpuState& c = bus.cpu();
    foldPc(c);
    return static_cast<uint8_t>(bus.read(c.pc));
}

// The bytes after a prefix byte (and an instruction entered with a prefix state pending).
template <CpuBus Bus>
void executePrefixedBytes(Bus bus);

template <CpuBus Bus>
inline void executeInstruction(Bus bus) {
    CpuState& c = bus.cpu();
    if (c.prefix == Prefix::None) [[likely]] {
        c.opcode = fetchAtPc(bus);
        xx(bus);
        if (c.prefix == Prefix::None) [[likely]] {
            return;
        }
    }
    executePrefixedBytes(bus);
}

}  // namespace k8
