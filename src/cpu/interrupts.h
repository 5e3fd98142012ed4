#pragma once
// Interrupts of the full Z80 mode. (The faithful CPU's acceptance is the emulation pass's own,
// with acceptInterrupt of the port layer.)
//
// acceptFullZ80Interrupt runs at an instruction boundary whenever a request is pending or the
// previous instruction was EI. It honours the EI delay (no interrupt after EI before one more
// instruction), takes a pending request when IFF1 is set in the mode that IM holds:
//   IM 0: the TVC's bus reads 0xFF, so the CPU executes RST 38H (13 T-states);
//   IM 1: RST 38H (13 T-states);
//   IM 2: the vector word read at I * 256 + 0xFF (19 T-states);
// and leaves the halted state, so that the return address is the byte after the HALT. A forced
// request (a restored snapshot) is taken as the faithful CPU takes it.

namespace k8 {
struct Machine;

void acceptFullZ80Interrupt(Machine& m);

// An accepted interrupt ends the halted state (both CPU modes): when PC still stands on the
// HALT it waited at, PC moves past it, so the return address is the byte after the HALT.
void leaveHalt(Machine& m);

// The forced interrupt of a restored snapshot (full build): taken whatever IFF1 holds, clearing
// IFF1 only, through the interrupt entry at 0x0038. The small build never takes it.
void acceptForcedInterrupt(Machine& m);

// The non-maskable interrupt: IFF1 cleared (IFF2 keeps the old state for RETN), PC pushed,
// PC = 0x0066, 11 T-states added to cycles, one R count.
void triggerNmi(Machine& m);

}  // namespace k8
