#pragma once
// The seven opcode executors, one per prefix state. Each takes the opcode (PC on it; for DDCB and
// FDCB, PC on the displacement byte and the opcode the byte after it): the unprefixed and the CB
// one as an argument, the others in bus.cpu().opcode. Each does exactly one of three things:
//  1. consumes a prefix byte: PC + 1, the prefix state grows, no T-states (the unprefixed
//     executor then runs the bytes after it: consumePrefix, unprefixed.h);
//  2. completes an instruction: its effect, its T-states added to cycles, PC on the next
//     instruction or the jump target, R advanced, the prefix state emptied, its marks stored;
//  3. passes over an opcode it does not emulate (passOverUnemulated): reported through the bus,
//     then completed as a one-byte, 2 T-state instruction.
// In the full Z80 mode (bus.fullZ80()) case 3 never happens: every opcode is a Zilog
// instruction.
//
// Each takes PC and the T-state count (Counters, cpu_state.h) by value and returns them: in two
// registers, not through the CpuState, whose pc and cycles they leave alone (but before a port
// access).

#include "cpu/bus.h"

namespace k8 {

// unprefixed.h, prefix state None: the main instruction set and the four prefix bytes, inlined
// into the loop that runs instructions (run_instructions.h). executeUnprefixedOpcode is the same
// out of line (prefixed_bytes.h), for the opcode that runs after a DD or FD with no indexed form.
template <CpuBus Bus>
Counters executeUnprefixedOpcode(Bus bus, Counters run, int op);
// bit_instructions.h: CB op (executeBitInstruction, with op its argument, defined there and
// inlined into the loop's CB handler), DD CB d op, FD CB d op.
template <CpuBus Bus>
Counters executeIxBitInstruction(Bus bus, Counters run);
template <CpuBus Bus>
Counters executeIyBitInstruction(Bus bus, Counters run);
// extended_instructions.h: ED op.
template <CpuBus Bus>
Counters executeExtendedInstruction(Bus bus, Counters run);
// index_instructions.h: DD op (IX in place of HL) and FD op (IY).
template <CpuBus Bus>
Counters executeIxInstruction(Bus bus, Counters run);
template <CpuBus Bus>
Counters executeIyInstruction(Bus bus, Counters run);

}  // namespace k8
