#include "core/run/emulation.h"

#include <algorithm>

#include "core/buses/tvc_bus.h"
#include "core/debug/debug_pass.h"
#include "core/debug/debugger.h"
#include "core/hardware/io_map.h"
#include "core/run/interrupts.h"
#include "core/run/pass_steps.h"
#include "core/session/recording.h"
#include "cpu/run_instructions.h"

namespace k8 {

namespace {

// From one instruction boundary to the next event: the slice end, the end of the frame period,
// or an instruction that ends the run (run_instructions.h). First the boundary's work (PC folded,
// interrupts); then, while a request may be taken at the next boundary (or right after an entry,
// or when `oneInstruction`), a single instruction, else instructions until the event. A halted
// CPU waits in one step. The T-states are counted into the slice and the frame, and cpu.cycles is
// left as a step leaves it: the last instruction's T-states with an entry taken before it. Every
// count, R, the frame counter and the slice end come out as instruction by instruction.
template <bool kFullZ80>
void runToNextEvent(Machine& m, bool oneInstruction, int32_t point) {
    runFromBoundary<TvcBus, kFullZ80>(m, passBoundary<kFullZ80>(m), oneInstruction, point);
}

void step(Machine& m, bool oneInstruction, int32_t point = kNoPoint) {
    if (m.settings.fullZ80) {
        runToNextEvent<true>(m, oneInstruction, point);
    } else {
        runToNextEvent<false>(m, oneInstruction, point);
    }
}

// The stop settings are the debug window's; it changes them only between passes, so the pass
// reads them once. kStops = false is the common case: neither box ticked.
struct StopTest {
    bool stepByStep;
    bool breakpoint;
    int32_t address;

    bool holds(const Machine& m) const {
        return stepByStep || (breakpoint && m.state.cpu.pc == address);
    }
    bool any() const { return stepByStep || breakpoint; }
};

// The small build has neither box: its loop never returns.
StopTest stopTestOf(const Settings& settings) {
    if constexpr (kFullBuild) {
        return {settings.stepByStep, settings.breakpoint, settings.breakpointAddress};
    }
    return {false, false, 0};
}

// The stop tests and the watched PC look at every instruction: those passes run one at a time.
template <bool kStops, bool kWatchPc>
PassResult passLoop(Machine& m, const StopTest& stops, int32_t watchedPc) {
    for (;;) {
        if (m.state.loop.sliceCycles > kSliceLength) [[unlikely]] {
            return PassResult::SliceEnded;
        }
        step(m, kStops || kWatchPc);
        if constexpr (kStops) {
            if (stops.holds(m)) [[unlikely]] {
                return PassResult::Stopped;
            }
        }
        if constexpr (kWatchPc) {
            if (m.state.cpu.pc == watchedPc) {
                return PassResult::ReachedPc;
            }
        }
    }
}

// The debugger is looked at once per pass: while it is engaged, its own pass runs instead.
template <bool kWatchPc>
PassResult pass(Machine& m, int32_t watchedPc) {
    const int32_t sliceCyclesBefore = m.state.loop.sliceCycles;
    const StopTest stops = stopTestOf(m.settings);
    const bool debugging = m.debugger != nullptr && m.debugger->engaged;
    const PassResult result = debugging     ? runDebuggedPass(m, kWatchPc ? watchedPc : -1)
                              : stops.any() ? passLoop<true, kWatchPc>(m, stops, watchedPc)
                                            : passLoop<false, kWatchPc>(m, stops, watchedPc);
    m.state.loop.totalCycles += m.state.loop.sliceCycles - sliceCyclesBefore;
    return result;
}

}  // namespace

void enterEmulation(Machine& m) {
    m.state.crtc[kCrtcCursorHigh] = 0;
    m.state.crtc[kCrtcCursorLow] = 0;
    m.state.loop.framePeriod = kDefaultFramePeriod;
    m.state.loop.frameCounter = 0;
    noteInput(m, SessionEventKind::EnterLoop);
}

void runStep(Machine& m) {
    const int32_t sliceCyclesBefore = m.state.loop.sliceCycles;
    if (m.debugger != nullptr && m.debugger->engaged) [[unlikely]] {
        runDebuggedStep(m);
    } else {
        step(m, true);
    }
    m.state.loop.totalCycles += m.state.loop.sliceCycles - sliceCyclesBefore;
}

void runStepsTowards(Machine& m, int32_t point) {
    const bool looked =
        (m.debugger != nullptr && m.debugger->engaged) || stopTestOf(m.settings).any();
    if (looked) {
        runStep(m);
        return;
    }
    const int32_t sliceCyclesBefore = m.state.loop.sliceCycles;
    step(m, false, point);
    m.state.loop.totalCycles += m.state.loop.sliceCycles - sliceCyclesBefore;
}

bool stopRequested(const Machine& m) {
    return stopTestOf(m.settings).holds(m);
}

int32_t takeBoundary(Machine& m) {
    return m.settings.fullZ80 ? passBoundary<true>(m) : passBoundary<false>(m);
}

PassResult runPass(Machine& m) {
    return pass<false>(m, 0);
}

PassResult runPassUntilPc(Machine& m, int32_t pc) {
    return pass<true>(m, pc);
}

}  // namespace k8
