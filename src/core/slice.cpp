/*
 * Runs one pass of the machine, then closes the slice: pause, pacing, sound, events, and last a
 * cleared wave and cycle count. A pass that stopped or reached its PC returns before that closing,
 * with sliceCycles kept.
 */
#include "core/slice.h"

#include "sound/wave.h"

namespace k8 {

namespace {

SliceResult afterThePass(Machine& m, SliceHost& host, PassResult pass) {
    host.afterPass(m);
    // Tested before the pass's result, so a quit wins over Stopped and ReachedPc.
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

}  // namespace

SliceResult runSlice(Machine& m, SliceHost& host) {
    return afterThePass(m, host, runPass(m));
}

SliceResult runSliceUntilPc(Machine& m, SliceHost& host, int32_t pc) {
    return afterThePass(m, host, runPassUntilPc(m, pc));
}

SliceResult finishSlice(Machine& m, SliceHost& host) {
    host.repaintBorder(m);
    host.waitWhilePaused(m);
    if (host.quitRequested()) {
        return SliceResult::Quit;
    }
    m.state.loop.sliceCount += 1;
    host.pace(m);
    if (soundSlice(m)) {
        host.playSound(m.state.wave.data() + kWaveDataOffset, kWaveSamples);
    }
    host.handOverEvents(m);
    if (host.quitRequested()) {
        return SliceResult::Quit;
    }
    // Cleared only after playSound has been handed these samples; a quit above leaves wave and
    // sliceCycles as they were.
    clearWave(m);
    m.state.loop.sliceCycles = 0;
    return SliceResult::Ended;
}

}  // namespace k8
