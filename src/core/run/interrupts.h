#pragma once
// Interrupts of both CPU modes on the TVC: what the emulation pass takes at an instruction
// boundary, and the non-maskable interrupt of the debug window's NMI button.
//
// Requests. loop.intRequest is set by the frame counter, the debug window's INT button and a
// restored snapshot; loop.forcedIntRequest by a restored snapshot only (full build). No port
// sets or clears either. The TVC's bus puts no vector on the data lines: it reads 0xFF.
//
// takeInterruptsAtBoundary, before every instruction:
//   faithful CPU
//     - a forced request is taken whatever IFF1 holds: IFF1 = 0 (IFF2 kept), then the entry;
//     - a request with IFF1 set is taken in IM 1: IFF1 = IFF2 = 0, the request cleared, then the
//       entry. In IM 0 and IM 2 it is refused and stays pending: the message log gets
//       "IM0 mode !!!" or "IM2 mode !!!" (one line for a run of refusals, not one per
//       instruction);
//     - the entry (acceptInterrupt) pushes PC, jumps to 0x0038, adds 11 T-states and one R count.
//   full Z80
//     - the forced request as the faithful CPU takes it;
//     - no interrupt right after EI (the EI delay lasts one instruction: kMarkEnabledInterrupts);
//     - a request with IFF1 set: IFF1 = IFF2 = 0, the request cleared; right after LD A,I or
//       LD A,R (kMarkLoadedIOrR) P/V is cleared, since the NMOS Z80 copies IFF2 into P/V late
//       enough to see it reset by the acceptance; then by IM
//         IM 0: the 0xFF on the bus executes as RST 38H, 13 T-states;
//         IM 1: RST 38H, 13 T-states;
//         IM 2: the vector word read at I * 256 + 0xFF, 19 T-states.
//   In both modes an accepted interrupt ends the wait at a HALT, and the return address is the
//   byte after the HALT: the faithful CPU moves PC past the HALT it stands on, the full Z80 is
//   past it already. Every entry leaves no marks: the first instruction of the routine follows no
//   instruction that wrote F.
//
// HALT and the wait at it: cpu/halt.h.
//
// NMI (nonMaskableInterrupt, between two passes):
//   faithful CPU: PC pushed and PC = 0x0066, nothing else: no T-states, IFF1 and IFF2 untouched.
//   full Z80: the wait at a HALT ends, IFF1 = 0 (IFF2 keeps the old state for RETN), PC pushed,
//     PC = 0x0066, 11 T-states, one R count. The pass counts only the instructions it runs, so
//     the 11 T-states are counted into the slice, the frame and the running total here.

#include "core/machine.h"
#include "cpu/halt.h"

namespace k8 {

// The faithful CPU's entry: push PC, jump to 0x0038, 11 T-states, one R count. It changes
// neither IFF1, IFF2 nor any request flag; the boundary does that first.
void acceptInterrupt(Machine& m);

// The boundary's work once something may be taken (out of line: rarely needed).
void acceptFaithfulInterrupts(Machine& m);
void acceptFullZ80Interrupt(Machine& m);

// The one call the emulation pass makes before every instruction. The common case, no request
// (or a request held off by IFF1 = 0, a TVC program running with DI), costs one test.
inline void takeInterruptsAtBoundary(Machine& m) {
    const LoopValues& loop = m.state.loop;
    if (m.settings.fullZ80) [[unlikely]] {
        const bool forced = kFullBuild && loop.forcedIntRequest != 0;
        if (loop.intRequest != 0 || forced) {
            acceptFullZ80Interrupt(m);
        }
        return;
    }
    bool due = (loop.intRequest != 0) & (m.state.cpu.iff1 != 0);
    if constexpr (kFullBuild) {
        due |= loop.forcedIntRequest != 0;
    }
    if (due) [[unlikely]] {
        acceptFaithfulInterrupts(m);
    }
}

// The PC from which the CPU, started afresh without its halted state (a snapshot load), goes on
// as it is going now: a halted full Z80's HALT, else PC itself.
inline int32_t resumeAddress(const Machine& m) {
    const CpuState& c = m.state.cpu;
    return m.settings.fullZ80 && c.halted ? (c.pc - 1) & 0xFFFF : c.pc;
}

// The debug window's NMI button, in the mode the machine runs.
void nonMaskableInterrupt(Machine& m);

}  // namespace k8
