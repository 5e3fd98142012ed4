#include "core/emulation.h"

#include "core/ports.h"
#include "core/recording.h"
#include "cpu/execute.h"
#include "cpu/interrupts.h"
#include "debugger/logs.h"

namespace k8 {

namespace {

// A refused interrupt stays pending and is refused again before every instruction; the log keeps
// one line for a run of refusals, not one per instruction, so it is not flooded.
void addUnlessNewest(LogList& log, const char* line) {
    if (log.lines.empty() || log.lines.back() != line) {
        addLine(log, line);
    }
}

// Interrupt acceptance at the instruction boundary: the forced interrupt of a restored snapshot
// (whatever IFF1 holds), then a pending request in IM 1. The TVC's hardware gives no vector, so
// a request in IM 0 or IM 2 is reported and left pending.
void acceptPendingInterrupts(Machine& m) {
    LoopValues& loop = m.state.loop;
    CpuState& cpu = m.state.cpu;
    acceptForcedInterrupt(m);
    if (loop.intRequest == 0 || cpu.iff1 == 0) {
        return;
    }
    switch (cpu.im) {
        case 1:
            cpu.iff1 = 0;
            cpu.iff2 = 0;
            loop.intRequest = 0;
            leaveHalt(m);
            acceptInterrupt(m);
            break;
        case 0:
            addUnlessNewest(m.logs.message, "IM0 mode !!!");
            break;
        case 2:
            addUnlessNewest(m.logs.message, "IM2 mode !!!");
            break;
        default:
            break;
    }
}

// Whether the instruction boundary has anything to do: a forced interrupt, or a request that
// IFF1 lets in. A request held off by IFF1 = 0 (a TVC program running with DI) costs one test.
bool interruptDue(const Machine& m) {
    const bool requested = (m.state.loop.intRequest != 0) & (m.state.cpu.iff1 != 0);
    if constexpr (kFullBuild) {
        return requested | (m.state.loop.forcedIntRequest != 0);
    }
    return requested;
}

// The instruction boundary's interrupt work for both CPU modes. The full Z80 mode has its own
// acceptance (modes 0 and 2, the EI delay, the halted state), which also runs on the instruction
// right after EI.
inline void interruptsAtBoundary(Machine& m) {
    if (m.settings.fullZ80) [[unlikely]] {
        const bool forced = kFullBuild && m.state.loop.forcedIntRequest != 0;
        if (m.state.loop.intRequest != 0 || forced || m.state.cpu.eiDelay) {
            acceptFullZ80Interrupt(m);
        }
        return;
    }
    if (interruptDue(m)) [[unlikely]] {
        acceptPendingInterrupts(m);
    }
}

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
    interruptsAtBoundary(m);
    executeInstruction(m);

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

    bool holds(const Machine& m) const { return stepByStep || (breakpoint && m.state.cpu.pc == address); }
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
