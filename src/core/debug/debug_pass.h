#pragma once
// The emulation pass while the debugger is engaged: one instruction at a time, with the
// debugger looking at the machine around each.
//
// Before an instruction, at its boundary: when an interrupt entry has just been taken and
// "break on interrupt" is on, or a breakpoint holds at the routine's first instruction, the
// debugger stops there (the entry's T-states wait to be counted with that instruction, so the
// counts come out as without the stop). After an instruction, in this order: a watched access
// it made (a watchpoint), the end of the step asked for (into, over, out, frame, run to), a
// breakpoint at the new PC (enabled, its condition true). A breakpoint therefore stops before
// the instruction at its address runs, and resuming runs that instruction first. The trace and
// the profile take every instruction. Then the debug window's own stop tests (Step by step,
// BreakPoint) and the watched PC of `run until`, as the plain pass makes them.
//
// Nothing of this changes the machine: the instructions run through WatchingTvcBus, which makes
// the same accesses, and are counted as the plain pass counts them.

#include "core/run/emulation.h"

namespace k8 {

// `watchedPc` is -1 when no PC is watched.
PassResult runDebuggedPass(Machine& m, int32_t watchedPc);

// One instruction for a caller that steps on its own (the runner's step): an interrupt entry
// the debugger stopped after is counted with it.
void runDebuggedStep(Machine& m);

// When the debugger holds the machine at an interrupt entry (the entry taken, its T-states not
// yet counted), the routine's first instruction runs, so that the machine stands where a plain
// run stands between two instructions (a recording starts or ends only there). The hold stays,
// as a step: PC on the instruction after. Nothing happens otherwise.
void finishPendingEntry(Machine& m);

}  // namespace k8
