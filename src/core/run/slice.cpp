/*
 * Carries one timing slice from its pass through the work after it. Both entry points give
 * sliceWith their pass as a callable, which stays uncalled while a session plays. Otherwise its
 * result goes to endOfPass, where a stop or a reached PC returns with loop.sliceCycles kept, so
 * that a later call goes on with the same slice. finishSlice puts that count back to 0.
 */
#include "core/run/slice.h"

#include "core/hardware/wave.h"
#include "core/session/recording.h"
#include "core/session/replay.h"

namespace k8 {

void beforeRunning(Machine& m) {
    noteOptions(m);
    // Above 0 the slice is one resumed partway, after a stop for instance, and is not captured
    // again.
    if (m.state.loop.sliceCycles == 0) {
        m.rewind.capture(m.state);
    }
}

SliceResult endOfPass(Machine& m, SliceHost& host, PassResult pass) {
    host.afterPass(m);
    if (host.quitRequested()) {
        return SliceResult::Quit;
    }
    switch (pass) {
        case PassResult::Stopped: return SliceResult::Stopped;
        case PassResult::ReachedPc: return SliceResult::ReachedPc;
        case PassResult::SliceEnded: break;
    }
    return finishSlice(m, host);
}

namespace {

// A slice whose pass is `pass`: a session that plays runs its own slice instead.
template <class Pass>
SliceResult sliceWith(Machine& m, SliceHost& host, Pass pass) {
    if (playing(m)) {
        return replaySlice(m, host);
    }
    beforeRunning(m);
    return endOfPass(m, host, pass());
}

}  // namespace

SliceResult runSlice(Machine& m, SliceHost& host) {
    return sliceWith(m, host, [&m] { return runPass(m); });
}

SliceResult runSliceUntilPc(Machine& m, SliceHost& host, int32_t pc) {
    return sliceWith(m, host, [&m, pc] { return runPassUntilPc(m, pc); });
}

SliceResult finishSlice(Machine& m, SliceHost& host) {
    host.repaintBorder(m);
    host.waitWhilePaused(m);
    if (host.quitRequested()) {
        return SliceResult::Quit;
    }
    // Options changed while paused take effect for this slice's sound.
    noteOptions(m);
    m.state.loop.sliceCount += 1;
    host.pace(m);
    if (soundSlice(m)) {
        host.playSound(m.state.wave.data() + kWaveDataOffset, kWaveSamples);
    }
    m.clock.afterSound = true;
    host.handOverEvents(m);
    if (host.quitRequested()) {
        return SliceResult::Quit;
    }
    clearWave(m);
    // The overshoot is dropped: after a pass that ended at 125,007 the next counts from 0, not 7.
    // Left above 125,000, the count would end the next pass before any instruction.
    m.state.loop.sliceCycles = 0;
    m.clock.slice += 1;
    m.clock.afterSound = false;
    return SliceResult::Ended;
}

}  // namespace k8
