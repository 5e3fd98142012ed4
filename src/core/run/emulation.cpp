#include "core/run/emulation.h"

#include <algorithm>

#include "core/buses/tvc_bus.h"
#include "core/hardware/io_map.h"
#include "core/run/interrupts.h"
#include "core/session/recording.h"
#include "cpu/run_instructions.h"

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

// Whether the CPU, halted, waits at its HALT until the next event without running anything:
// the full Z80 always (only an interrupt or an NMI ends its wait, and the pass takes those at
// the boundary); the faithful CPU while it still stands on the HALT with NOHALT off and no
// request pending, so that running the HALT again would only wait again.
template <bool kFullZ80>
bool waitsAtHalt(const Machine& m) {
    const CpuState& c = m.state.cpu;
    if (!c.halted) {
        return false;
    }
    if constexpr (kFullZ80) {
        return true;
    }
    return !m.settings.noHalt && m.state.loop.intRequest == 0 && readWrapped(m, c.pc) == 0x76;
}

// From one instruction boundary to the next event: the slice end, the end of the frame period,
// or an instruction that ends the run (run_instructions.h). First the boundary's work (PC folded,
// interrupts); then, while a request may be taken at the next boundary (or right after an entry,
// or when `oneInstruction`), a single instruction, else instructions until the event. A halted
// CPU waits in one step. The T-states are counted into the slice and the frame, and cpu.cycles is
// left as a step leaves it: the last instruction's T-states with an entry taken before it. Every
// count, R, the frame counter and the slice end come out as instruction by instruction.
template <bool kFullZ80>
void runToNextEvent(Machine& m, bool oneInstruction) {
    using Bus = FixedModeBus<TvcBus, kFullZ80>;
    const Bus bus{{m}};
    CpuState& c = m.state.cpu;
    LoopValues& loop = m.state.loop;
    if (static_cast<uint32_t>(c.pc) > 0xFFFF) [[unlikely]] {
        bus.wrapPc();
    }
    c.cycles = 0;
    takeInterruptsAtBoundary(m);
    // The entry's T-states are kept apart, so that a port written by the instruction after it
    // sees the slice's count without them, as it would at any other boundary.
    const int32_t entry = c.cycles;
    c.cycles = 0;
    const int32_t toEvent =
        std::min(kSliceLength - loop.sliceCycles, loop.framePeriod - loop.frameCounter) - entry;
    const bool single = oneInstruction || entry != 0 || (loop.intRequest != 0 && c.iff1 != 0);
    int32_t last = 0;
    if (waitsAtHalt<kFullZ80>(m)) {
        // Steps of 4 T-states while the count stays within toEvent, one at least.
        const int32_t steps = single || toEvent < 4 ? 1 : toEvent / 4 + 1;
        waitAtHalt(c, steps);
        last = 4;
    } else {
        c.runLimit = single ? kRunEnded : toEvent;
        LastInstruction watch;
        runInstructions(bus, watch);
        last = watch.cycles(c);
    }
    const int32_t ran = entry + c.cycles;
    loop.sliceCycles += ran;
    loop.frameCounter += ran;
    c.cycles = entry + last;
    if (loop.frameCounter > loop.framePeriod) [[unlikely]] {
        endFramePeriod(m);
    }
}

void step(Machine& m, bool oneInstruction) {
    if (m.settings.fullZ80) {
        runToNextEvent<true>(m, oneInstruction);
    } else {
        runToNextEvent<false>(m, oneInstruction);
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
    m.state.crtc[kCrtcCursorHigh] = 0;
    m.state.crtc[kCrtcCursorLow] = 0;
    m.state.loop.framePeriod = kDefaultFramePeriod;
    m.state.loop.frameCounter = 0;
    noteInput(m, SessionEventKind::EnterLoop);
}

void runStep(Machine& m) {
    const int32_t sliceCyclesBefore = m.state.loop.sliceCycles;
    step(m, true);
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
