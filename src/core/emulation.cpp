#include "core/emulation.h"

#include "core/recording.h"
#include "core/tvc_bus.h"
#include "cpu/execute.h"
#include "cpu/interrupts.h"
#include "debugger/logs.h"

namespace k8 {

namespace {

// The end of a frame period: the TVC's cursor interrupt. With the CRT IT patch off the full build
// takes the request back at once and the small build keeps it; both return to the default
// period. The overshoot past the period is dropped.
void endFramePeriod(Machine& m) {
    LoopValues& loop = m.state.loop;
    loop.intRequest = 1;
    if (!m.settings.crtIt) {
        loop.framePeriod = kDefaultFramePeriod;
        if constexpr (kFullBuild) {
            loop.intRequest = 0;
        }
    }
    loop.frameCounter = 0;
}

// One pass without the slice-end test. The T-states are counted into the slice and the frame
// here; the running total is brought up to date by the callers, once per pass.
inline void step(Machine& m) {
    CpuState& cpu = m.state.cpu;
    cpu.cycles = 0;
    if (cpu.pc > 0xFFFF) [[unlikely]] {
        addLine(m.logs.message, "Overflow:PC!");
        cpu.pc -= 0x10000;
    }
    takeInterruptsAtBoundary(m);
    executeInstruction(TvcBus{m});

    LoopValues& loop = m.state.loop;
    loop.sliceCycles += cpu.cycles;
    loop.frameCounter += cpu.cycles;
    if (loop.frameCounter > loop.framePeriod) [[unlikely]] {
        endFramePeriod(m);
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
        return {settings.stepByStep, settings.breakpoint, settings.bpAddress};
    }
    return {false, false, 0};
}

template <bool kStops, bool kWatchPc>
PassResult passLoop(Machine& m, const StopTest& stops, int32_t watchedPc) {
    for (;;) {
        if (m.state.loop.sliceCycles > kSliceLength) [[unlikely]] {
            return PassResult::SliceEnded;
        }
        step(m);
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

template <bool kWatchPc>
PassResult pass(Machine& m, int32_t watchedPc) {
    const int32_t sliceCyclesBefore = m.state.loop.sliceCycles;
    const StopTest stops = stopTestOf(m.settings);
    const PassResult result = stops.any() ? passLoop<true, kWatchPc>(m, stops, watchedPc)
                                          : passLoop<false, kWatchPc>(m, stops, watchedPc);
    m.state.loop.totalCycles += m.state.loop.sliceCycles - sliceCyclesBefore;
    return result;
}

}  // namespace

void enterEmulation(Machine& m) {
    m.state.crtc[14] = 0;
    m.state.crtc[15] = 0;
    m.state.loop.framePeriod = kDefaultFramePeriod;
    m.state.loop.frameCounter = 0;
    noteInput(m, SessionEventKind::EnterLoop);
}

void runStep(Machine& m) {
    const int32_t sliceCyclesBefore = m.state.loop.sliceCycles;
    step(m);
    m.state.loop.totalCycles += m.state.loop.sliceCycles - sliceCyclesBefore;
}

bool stopRequested(const Machine& m) {
    return stopTestOf(m.settings).holds(m);
}

PassResult runPass(Machine& m) {
    return pass<false>(m, 0);
}

PassResult runPassUntilPc(Machine& m, int32_t pc) {
    return pass<true>(m, pc);
}

}  // namespace k8
