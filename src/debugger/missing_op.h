#pragma once
// Report and completion of an opcode that the CPU does not emulate.

namespace k8 {
struct Machine;

// Adds "OPCODE: " + prefix + Hex2(opcode) + " [" + decimal + "] " + mnemonic to the message log,
// then completes the instruction as a one-byte, 2 T-state no-operation: PC + 1, cycles + 2,
// R advanced by one fetch, prefix cleared.
void missingOp(Machine& m);
}  // namespace k8
