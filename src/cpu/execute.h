#pragma once
// Fetch and dispatch of one whole instruction: the opcode at PC (PC corrected in place when an
// instruction left it above 0xFFFF) goes to the executor of the current prefix state, and again
// for every further byte, until the prefix state is empty. The T-states are added to
// m.cpu.cycles; zeroing them, interrupts and the counting belong to the emulation pass.

namespace k8 {
struct Machine;

void executeInstruction(Machine& m);

}  // namespace k8
