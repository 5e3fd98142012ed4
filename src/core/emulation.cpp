#include "core/emulation.h"

#include "core/ports.h"
#include "cpu/execute.h"
#include "debugger/logs.h"
#include "sound/wave.h"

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
    LoopValues& loop = m.loop;
    CpuState& cpu = m.cpu;
    if constexpr (kFullBuild) {
        if (loop.forcedIntRequest != 0) {
            loop.forcedIntRequest = 0;
            cpu.iff1 = 0;
            acceptInterrupt(m);
        }
    }
    if (loop.intRequest == 0 || cpu.iff1 == 0) {
        return;
    }
    switch (cpu.im) {
        case 1:
            cpu.iff1 = 0;
            cpu.iff2 = 0;
            loop.intRequest = 0;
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

bool interruptPending(const Machine& m) {
    if constexpr (kFullBuild) {
        return (m.loop.intRequest | m.loop.forcedIntRequest) != 0;
    }
    return m.loop.intRequest != 0;
}

// The end of a frame period: the TVC's cursor interrupt. With the CRT IT patch off the full build
// takes the request back at once and the small build keeps it; both return to the default
// period. The overshoot past the period is dropped.
void endFramePeriod(Machine& m) {
    LoopValues& loop = m.loop;
    loop.intRequest = 1;
    if (!m.settings.crtIt) {
        loop.framePeriod = kDefaultFramePeriod;
        if constexpr (kFullBuild) {
            loop.intRequest = 0;
        }
    }
    loop.frameCounter = 0;
}

inline void step(Machine& m) {
    CpuState& cpu = m.cpu;
    cpu.cycles = 0;
    if (cpu.pc > 0xFFFF) [[unlikely]] {
        addLine(m.logs.message, "Overflow:PC!");
        cpu.pc -= 0x10000;
    }
    if (interruptPending(m)) [[unlikely]] {
        acceptPendingInterrupts(m);
    }
    executeInstruction(m);

    LoopValues& loop = m.loop;
    loop.sliceCycles += cpu.cycles;
    loop.frameCounter += cpu.cycles;
    loop.totalCycles += cpu.cycles;
    if (loop.frameCounter > loop.framePeriod) [[unlikely]] {
        endFramePeriod(m);
    }
}

template <bool kWatchPc>
PassResult passLoop(Machine& m, int32_t watchedPc) {
    for (;;) {
        if (m.loop.sliceCycles > kSliceLength) [[unlikely]] {
            return PassResult::SliceEnded;
        }
        step(m);
        if (stopRequested(m)) [[unlikely]] {
            return PassResult::Stopped;
        }
        if constexpr (kWatchPc) {
            if (m.cpu.pc == watchedPc) {
                return PassResult::ReachedPc;
            }
        }
    }
}

}  // namespace

void enterEmulation(Machine& m) {
    m.crtc[14] = 0;
    m.crtc[15] = 0;
    m.loop.framePeriod = kDefaultFramePeriod;
    m.loop.frameCounter = 0;
}

void runStep(Machine& m) {
    step(m);
}

bool stopRequested(const Machine& m) {
    if constexpr (kFullBuild) {
        const Settings& settings = m.settings;
        return settings.stepByStep || (settings.breakpoint && m.cpu.pc == settings.bpAddress);
    }
    return false;
}

PassResult runPass(Machine& m) {
    return passLoop<false>(m, 0);
}

PassResult runPassUntilPc(Machine& m, int32_t pc) {
    return passLoop<true>(m, pc);
}

bool sliceSound(Machine& m) {
    return soundSlice(m);
}

void sliceReset(Machine& m) {
    clearWave(m);
    m.loop.sliceCycles = 0;
}

}  // namespace k8
