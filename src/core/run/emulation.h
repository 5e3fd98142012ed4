#pragma once
// The emulation pass: instructions one whole step at a time (interrupt check, fetch and dispatch
// through the prefix states, counting, frame interrupt, stop tests) until the timing slice ends
// or a stop condition holds. It never calls the user interface. Front ends run it through
// runSlice (slice.h), which does the slice work after it; enterEmulation makes the resets of
// each entry into the loop, and a Step by step or BreakPoint stop leaves the loop until the
// front end enters it again.
//
// The prefix state is an enum, so the "Unknown prefix:" end of the program cannot arise.

#include "core/machine.h"

namespace k8 {

constexpr int32_t kSliceLength = 125000;  // T-states of one timing slice (40 ms at 3.125 MHz)
constexpr int32_t kDefaultFramePeriod = 62500;

enum class PassResult {
    SliceEnded,  // loop.sliceCycles went above 125,000: the slice work comes next
    Stopped,     // Step by step or BreakPoint: the loop has returned
    ReachedPc,   // runPassUntilPc only: PC equals the address after an instruction
    // The debugger stopped between two instructions (debugger/debugger.h): the loop has not
    // returned, and the next pass goes on from there once the debugger lets it.
    DebuggerStopped,
};

// The resets made each time the loop is entered: CRTC R14/R15 = 0, loop.framePeriod = 62500, frame
// counter = 0. (The driver reads its clock into the slice start time itself.)
void enterEmulation(Machine& m);

// One whole instruction: one loop pass without the slice-end test and without the stop tests.
void runStep(Machine& m);

// What runStep after runStep leaves up to the first instruction boundary at loop.sliceCycles
// `point` or later, in one run where nothing looks at each instruction (no debugger engaged, no
// stop box ticked): on to `point`, or to an earlier event (the slice's or the frame period's end,
// an instruction that ends the run). With something looking, one runStep. The caller calls it
// again while loop.sliceCycles is below `point`.
void runStepsTowards(Machine& m, int32_t point);

// After an instruction: Step by step is ticked, or BreakPoint is ticked and PC is on the
// breakpoint address. Never in the small build, which has neither.
bool stopRequested(const Machine& m);

// The two halves of one instruction's pass, for the debugger's pass (debugger/debug_pass.h),
// which looks at the machine between them: the boundary (PC folded, interrupts taken) gives the
// T-states of an interrupt entry it took; the instruction after it runs through the debugger's
// watching bus and is counted with them, as runStep counts both.
int32_t takeBoundary(Machine& m);
void runWatchedInstruction(Machine& m, int32_t entry);

// Runs passes until the slice ends or a stop holds. A slice whose loop.sliceCycles is already above
// 125,000 on entry ends at once, before any instruction.
PassResult runPass(Machine& m);

// While the debugger is engaged (Machine::debugger), its pass runs in place of the plain one.

// runPass that also returns ReachedPc as soon as PC equals `pc` after an instruction (the
// runner's `run until`). The stop tests come first.
PassResult runPassUntilPc(Machine& m, int32_t pc);

}  // namespace k8
