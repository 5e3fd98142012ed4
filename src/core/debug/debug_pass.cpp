#include "core/debug/debug_pass.h"

#include "core/debug/debugger.h"
#include "core/debug/disassembler.h"
#include "core/debug/watching_bus.h"
#include "core/hardware/memory.h"
#include "core/run/pass_steps.h"

namespace k8 {

namespace {

// RET, RET cc, RETI, RETN and the ED mirrors of RETN.
bool isReturn(const std::array<uint8_t, kLongestInstruction>& bytes) {
    const uint8_t op = bytes[0];
    return op == 0xC9 || (op & 0xC7) == 0xC0 || (op == 0xED && (bytes[1] & 0xC7) == 0x45);
}

void hold(Debugger& d, StopReason reason, int id = 0) {
    d.held = true;
    d.mode = RunMode::Continue;
    d.stop = {reason, id, d.access};
    refreshDebugger(d);
}

bool holdAtBreakpoint(Debugger& d, const Machine& m) {
    Breakpoint* b = breakpointHolding(d, m);
    if (b == nullptr) {
        return false;
    }
    b->hits += 1;
    hold(d, StopReason::Breakpoint, b->id);
    return true;
}

// The watchpoint that the access belongs to (the first enabled one that covers it).
int watchOf(Debugger& d, const Access& access) {
    for (Watchpoint& w : d.watchpoints) {
        const int32_t at = access.port ? access.address & 0xFF : access.address;
        const int32_t first = w.port ? w.first & 0xFF : w.first;
        const int32_t last = w.port ? w.last & 0xFF : w.last;
        if (w.enabled && w.port == access.port && at >= first && at <= last &&
            (access.write ? w.onWrite : w.onRead)) {
            w.hits += 1;
            return w.id;
        }
    }
    return 0;
}

// The step asked for has come to its end after an instruction at `pc` with `bytes`, SP `sp`
// before it.
bool stepEnded(const Debugger& d, const Machine& m, const std::array<uint8_t, 4>& bytes, int32_t sp,
               int32_t frameCounter) {
    const CpuState& c = m.state.cpu;
    switch (d.mode) {
        case RunMode::StepInto: return true;
        case RunMode::StepOver:
            return d.targetPc == kAnyPc || (c.pc == d.targetPc && c.sp >= d.targetSp);
        case RunMode::StepOut:
            return isReturn(bytes) && c.sp == ((sp + 2) & 0xFFFF) && c.sp > d.targetSp;
        case RunMode::Frame: return m.state.loop.frameCounter < frameCounter;
        case RunMode::RunTo: return c.pc == d.targetPc;
        case RunMode::Continue:
        case RunMode::Slice: return false;
    }
    return false;
}

StopReason reasonOf(RunMode mode) {
    switch (mode) {
        case RunMode::StepInto: return StopReason::Step;
        case RunMode::StepOver: return StopReason::StepOver;
        case RunMode::StepOut: return StopReason::StepOut;
        case RunMode::Frame: return StopReason::Frame;
        case RunMode::RunTo: return StopReason::RunTo;
        case RunMode::Slice: return StopReason::Slice;
        case RunMode::Continue: break;
    }
    return StopReason::None;
}

// One instruction after its boundary, with the trace and the profile; true when the debugger
// holds after it.
bool instructionAfterBoundary(Machine& m, Debugger& d, int32_t entry) {
    CpuState& c = m.state.cpu;
    const int32_t pc = c.pc;
    const int32_t sp = c.sp;
    const int32_t frameCounter = m.state.loop.frameCounter;
    std::array<uint8_t, kLongestInstruction> bytes{};
    for (int k = 0; k < kLongestInstruction; ++k) {
        bytes[k] = static_cast<uint8_t>(readWrapped(m, pc + k));
    }
    d.access = {};
    runWatchedInstruction(m, entry);
    if (d.trace.on) {
        recordTrace(d.trace, pc, disassemble(bytes, pc, nullptr).length, bytes, c);
    }
    if (d.profile.on) {
        recordProfile(d.profile, pc, c.cycles - entry);
    }
    if (d.access.seen) {
        d.access.watchId = watchOf(d, d.access);
        hold(d, StopReason::Watchpoint, d.access.watchId);
        return true;
    }
    if (d.mode != RunMode::Continue && stepEnded(d, m, bytes, sp, frameCounter)) {
        hold(d, reasonOf(d.mode));
        return true;
    }
    return holdAtBreakpoint(d, m);
}

// After an interrupt entry taken at the boundary: a stop there, when "break on interrupt" is
// on or a breakpoint holds at the routine's first instruction. The entry's T-states wait.
bool holdAtEntry(Machine& m, Debugger& d, int32_t entry) {
    d.access = {};
    if (d.breakOnInterrupt) {
        hold(d, StopReason::Interrupt);
    } else if (!holdAtBreakpoint(d, m)) {
        return false;
    }
    d.pendingEntry = entry;
    d.pendingPc = m.state.cpu.pc;
    d.pendingSp = m.state.cpu.sp;
    d.pendingSliceCycles = m.state.loop.sliceCycles;
    refreshDebugger(d);
    m.state.cpu.cycles = entry;
    return true;
}

// The T-states of the entry the debugger stopped after, or -1. An entry is pending only while
// the machine stands where it stopped: after a reset, a snapshot, a rewind or a new PC the
// machine is at an ordinary boundary and the entry is dropped.
int32_t takePendingEntry(const Machine& m, Debugger& d) {
    if (d.pendingEntry < 0) {
        return -1;
    }
    const bool stillThere = m.state.cpu.pc == d.pendingPc && m.state.cpu.sp == d.pendingSp &&
                            m.state.loop.sliceCycles == d.pendingSliceCycles;
    const int32_t entry = stillThere ? d.pendingEntry : -1;
    d.pendingEntry = -1;
    refreshDebugger(d);
    return entry;
}

}  // namespace

void runWatchedInstruction(Machine& m, int32_t entry) {
    if (m.settings.fullZ80) {
        runFromBoundary<WatchingTvcBus, true>(m, entry, true);
    } else {
        runFromBoundary<WatchingTvcBus, false>(m, entry, true);
    }
}

PassResult runDebuggedPass(Machine& m, int32_t watchedPc) {
    Debugger& d = *m.debugger;
    for (;;) {
        if (d.held) {
            return PassResult::DebuggerStopped;
        }
        // With an entry pending, the boundary was taken before the stop and the slice end was
        // tested before it.
        int32_t entry = takePendingEntry(m, d);
        if (entry < 0) {
            if (m.state.loop.sliceCycles > kSliceLength) {
                if (d.mode == RunMode::Slice) {
                    hold(d, StopReason::Slice);
                }
                return PassResult::SliceEnded;
            }
            entry = takeBoundary(m);
            if (entry != 0 && holdAtEntry(m, d, entry)) {
                return PassResult::DebuggerStopped;
            }
        }
        const bool held = instructionAfterBoundary(m, d, entry);
        if (stopRequested(m)) {
            return PassResult::Stopped;
        }
        if (held) {
            return PassResult::DebuggerStopped;
        }
        if (watchedPc >= 0 && m.state.cpu.pc == watchedPc) {
            return PassResult::ReachedPc;
        }
    }
}

void runDebuggedStep(Machine& m) {
    Debugger& d = *m.debugger;
    int32_t entry = takePendingEntry(m, d);
    if (entry < 0) {
        entry = takeBoundary(m);
    }
    d.access = {};
    runWatchedInstruction(m, entry);
}

void finishPendingEntry(Machine& m) {
    if (m.debugger == nullptr || m.debugger->pendingEntry < 0) {
        return;
    }
    runStep(m);
    m.debugger->stop = {StopReason::Step, 0, {}};
}

}  // namespace k8
