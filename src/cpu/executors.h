#pragma once
// The seven opcode executors, one per prefix state. Each takes the byte in m.state.cpu.opcode (PC on
// it; for DDCB and FDCB, PC on the displacement byte and the opcode the byte after it) and does
// exactly one of three things:
//  1. consumes a prefix byte: PC + 1, the prefix state grows, no T-states;
//  2. completes an instruction: its effect, its T-states added to cycles, PC on the next
//     instruction or the jump target, R advanced, the prefix state emptied;
//  3. hands an opcode it does not emulate to missingOp, which completes it as a one-byte,
//     2 T-state instruction.
// In the full Z80 mode (m.settings.fullZ80) case 3 never happens: every opcode is a Zilog
// instruction.

namespace k8 {
struct Machine;

void xx(Machine& m);       // prefix ""
void xxCB(Machine& m);     // prefix "CB"
void xxED(Machine& m);     // prefix "ED"
void xxDD(Machine& m);     // prefix "DD"
void xxFD(Machine& m);     // prefix "FD"
void xxDDCB(Machine& m);   // prefix "DDCB"
void xxFDCB(Machine& m);   // prefix "FDCB"

}  // namespace k8
