#pragma once
// The seven opcode executors, one per prefix state. Each takes the byte in bus.cpu().opcode (PC on
// it; for DDCB and FDCB, PC on the displacement byte and the opcode the byte after it) and does
// exactly one of three things:
//  1. consumes a prefix byte: PC + 1, the prefix state grows, no T-states;
//  2. completes an instruction: its effect, its T-states added to cycles, PC on the next
//     instruction or the jump target, R advanced, the prefix state emptied;
//  3. passes over an opcode it does not emulate (passOverUnemulated): reported through the bus,
//     then completed as a one-byte, 2 T-state instruction.
// In the full Z80 mode (bus.fullZ80()) case 3 never happens: every opcode is a Zilog
// instruction.
//
// Each is compiled for the two buses (TvcBus, BareBus) at the end of its file.

#include "cpu/bus.h"

namespace k8 {

template <CpuBus Bus> void xx(Bus bus);       // prefix ""
template <CpuBus Bus> void xxCB(Bus bus);     // prefix "CB"
template <CpuBus Bus> void xxED(Bus bus);     // prefix "ED"
template <CpuBus Bus> void xxDD(Bus bus);     // prefix "DD"
template <CpuBus Bus> void xxFD(Bus bus);     // prefix "FD"
template <CpuBus Bus> void xxDDCB(Bus bus);   // prefix "DDCB"
template <CpuBus Bus> void xxFDCB(Bus bus);   // prefix "FDCB"

}  // namespace k8
