#pragma once
// Fetch and dispatch of one whole instruction: the opcode at PC (PC corrected in place when an
// instruction left it above 0xFFFF) goes to the executor of the current prefix state, and again
// for every further byte, until the prefix state is empty. The T-states are added to
// m.state.cpu.cycles; zeroing them, interrupts and the counting belong to the emulation pass.
//
// The common case, one unprefixed opcode, is inline so that the loops that run instructions
// (the emulation pass, the exerciser) call xx directly.

#include "core/memory.h"
#include "cpu/executors.h"

namespace k8 {

// The bytes after a prefix byte (and an instruction entered with a prefix state pending).
void executePrefixedBytes(Machine& m);

inline void executeInstruction(Machine& m) {
    CpuState& c = m.state.cpu;
    if (c.prefix == Prefix::None) [[likely]] {
        c.opcode = static_cast<uint8_t>(readByte(m, c.pc));
        xx(m);
        if (c.prefix == Prefix::None) [[likely]] {
            return;
        }
    }
    executePrefixedBytes(m);
}

}  // namespace k8
