#pragma once
// The emulation pass: instructions one whole step at a time (interrupt check, fetch and dispatch
// through the prefix states, counting, frame interrupt, stop tests) until the timing slice ends
// or a stop condition holds. It never calls the user interface; the front end's driver does the
// slice work (border, pause, pacing, sound block, events) between passes:
//
//   enterEmulation(m);                         // each time the loop is entered
//   while (runPass(m) == PassResult::SliceEnded) {
//       border, pause, ++m.state.loop.sliceCount, pacing (pacing.h);
//       if (sliceSound(m)) play the 890 samples at m.state.wave[kWaveDataOffset..];
//       read the clock, process events, sliceReset(m), show the slice time;
//   }
//   // PassResult::Stopped: the loop has returned; enter it again to resume.
//
// The prefix state is an enum, so the "Unknown prefix:" end of the program cannot arise.

#include "core/machine.h"

namespace k8 {

constexpr int32_t kSliceLength = 125000;   // T-states of one timing slice (40 ms at 3.125 MHz)
constexpr int32_t kDefaultFramePeriod = 62500;

enum class PassResult {
    SliceEnded,   // SliceCycles went above 125,000: do the slice work, then call runPass again
    Stopped,      // Step by step or BreakPoint: the loop has returned
    ReachedPc,    // runPassUntilPc only: PC equals the address after an instruction
};

// The resets made each time the loop is entered: CRTC R14/R15 = 0, FramePeriod = 62500, frame
// counter = 0. (The driver reads its clock into the slice start time itself.)
void enterEmulation(Machine& m);

// One whole instruction: one loop pass without the slice-end test and without the stop tests.
// Returns true when the step completed; the prefix state is an enum, so no step can meet an
// unknown prefix and every step completes.
bool runStep(Machine& m);

// After an instruction: Step by step is ticked, or BreakPoint is ticked and PC is on the
// breakpoint address. Never in the small build, which has neither.
bool stopRequested(const Machine& m);

// Runs passes until the slice ends or a stop holds. A slice whose SliceCycles is already above
// 125,000 on entry ends at once, before any instruction.
PassResult runPass(Machine& m);

// runPass that also returns ReachedPc as soon as PC equals `pc` after an instruction (the
// runner's `run until`). The stop tests come first.
PassResult runPassUntilPc(Machine& m, int32_t pc);

// The machine side of the slice work after pacing: SliceCount + 1 is done by the caller;
// this produces the slice's sound (returns true when a block is to be played) ...
bool sliceSound(Machine& m);
// ... and this, after the events, clears the wave for the next slice and sets SliceCycles to 0.
void sliceReset(Machine& m);

}  // namespace k8
