#pragma once
// One timing slice, the unit in which every front end runs the machine.
//
// A slice is the emulation pass (instructions until loop.sliceCycles goes above 125,000 T-states or
// a stop holds) followed by the slice work, always in this order:
//
//   before        beforeRunning: the rewind ring and a session being recorded take note
//   pass          runPass (runPassUntilPc when a PC is watched)
//   afterPass     the front end shows what the pass left in the notices
//   border        the border is repainted from port 0x00's latch
//   pause         the front end waits while Speed -> Pause is ticked, handing over events (a
//                 session being recorded then notes the options, for this slice's sound)
//   count         loop.sliceCount + 1 (the speed readout takes it)
//   pace          the front end waits for the slice's deadline (pacing.h)
//   sound         the slice's block of samples is made and, when there is one, played
//   events        the front end hands over its window, key and gamepad events
//   reset         the wave buffer cleared, loop.sliceCycles = 0, the slice clock + 1
//
// While a session plays (replay.h), runSlice runs the replay's slice instead, which applies
// the recorded inputs at their points on the way.
//
// The core makes the machine's part; what is the front end's (showing, waiting, playing,
// handing over) it asks of a SliceHost. Every hook does nothing by default, which is all the
// headless users (the runner, the default snapshot, the benchmarks, the fuzz targets) need of
// most of them. A front end asks for its own end through quitRequested(): a slice that is
// quitting stops at the next hook boundary and leaves the rest undone, so the machine is never
// run again after the program has decided to end.

#include <cstdint>

#include "core/machine.h"
#include "core/run/emulation.h"

namespace k8 {

class SliceHost {
public:
    virtual ~SliceHost() = default;

    virtual void afterPass(Machine&) {}
    virtual void repaintBorder(Machine&) {}
    virtual void waitWhilePaused(Machine&) {}
    virtual void pace(Machine&) {}
    virtual void playSound(const uint8_t* /*samples*/, int /*count*/) {}
    virtual void handOverEvents(Machine&) {}
    virtual bool quitRequested() const { return false; }
};

enum class SliceResult {
    Ended,        // the slice and its work are done: run the next one
    Stopped,      // Step by step or BreakPoint stopped the pass; the slice work waits
    ReachedPc,    // the watched PC was reached; the slice work waits
    Quit,         // the front end asked to end during the slice
    ReplayEnded,  // the session being played reached its end (or lost step): endReplay
};

// What comes before the machine runs on: a slice that starts here is kept in the rewind ring, and
// a session being recorded notes the options. runSlice does it itself; a front end that runs
// instructions with runStep calls it before them.
void beforeRunning(Machine& m);

// One slice: the pass, then the slice work.
SliceResult runSlice(Machine& m, SliceHost& host);
// The same with PC watched after every instruction (the runner's `run until`).
SliceResult runSliceUntilPc(Machine& m, SliceHost& host, int32_t pc);

// The slice work alone, for callers that run the pass themselves instruction by instruction
// (the runner's `step` when loop.sliceCycles has gone past the slice's end).
SliceResult finishSlice(Machine& m, SliceHost& host);

// After a pass: the front end's afterPass, then the slice work when the pass ended the slice.
SliceResult endOfPass(Machine& m, SliceHost& host, PassResult pass);

}  // namespace k8
