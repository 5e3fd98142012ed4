/*
 * Keeps the debugger's breakpoints and watchpoints, starts its steps and runs, and words its stops
 * as text. Changes to the lists, the mode or the hold end in refreshDebugger, which derives the
 * watch tables and the engaged flag. A step request here records a mode and its targets and lifts
 * the hold; the debug pass then runs instructions, tests for the end and holds again.
 */
#include "core/debug/debugger.h"

#include <algorithm>

#include "core/debug/disassembler.h"
#include "core/host/files.h"
#include "core/machine.h"

namespace k8 {

namespace {

const char* reasonText(StopReason reason) {
    switch (reason) {
        case StopReason::None: return "running";
        case StopReason::Breakpoint: return "breakpoint";
        case StopReason::Watchpoint: return "watch";
        case StopReason::Interrupt: return "interrupt";
        case StopReason::Step: return "step";
        case StopReason::StepOver: return "step-over";
        case StopReason::StepOut: return "step-out";
        case StopReason::Frame: return "frame";
        case StopReason::Slice: return "slice";
        case StopReason::RunTo: return "run-to";
    }
    return "";
}

// CALL nn, CALL cc,nn, RST n, DJNZ e, and ED B0-B3, B8-BB (LDIR ... OTDR).
bool runsToTheNext(const Instruction& instruction) {
    const uint8_t op = instruction.bytes[0];
    if (op == 0xCD || (op & 0xC7) == 0xC4 || (op & 0xC7) == 0xC7 || op == 0x10) {
        return true;
    }
    const uint8_t second = instruction.bytes[1];
    // The mask drops bits 0, 1 and 3: 0xB0 to 0xB3 and 0xB8 to 0xBB all give 0xB0, while 0xB4
    // keeps bit 2 and fails.
    return op == 0xED && (second & 0xF4) == 0xB0;
}

// A pending interrupt entry is left alone, so its T-states are still counted on resuming.
void release(Debugger& d, RunMode mode) {
    d.held = false;
    d.mode = mode;
    d.stop = {};
    refreshDebugger(d);
}

}  // namespace

Debugger& debuggerOf(Machine& m) {
    if (!m.debugger) {
        m.debugger = std::make_unique<Debugger>();
    }
    return *m.debugger;
}

// Must follow a change to a field it reads. The tables are rebuilt from zero because watches may
// overlap: removing one must not clear another's bits.
void refreshDebugger(Debugger& d) {
    d.memoryWatch.fill(0);
    d.portWatch.fill(0);
    d.anyMemoryWatch = false;
    d.anyPortWatch = false;
    for (const Watchpoint& w : d.watchpoints) {
        if (!w.enabled) {
            continue;
        }
        const uint8_t bits = (w.onRead ? kWatchRead : 0) | (w.onWrite ? kWatchWrite : 0);
        for (int32_t at = w.first; at <= w.last; ++at) {
            if (w.port) {
                d.portWatch[at & 0xFF] |= bits;
            } else {
                d.memoryWatch[at & 0xFFFF] |= bits;
            }
        }
        (w.port ? d.anyPortWatch : d.anyMemoryWatch) = true;
    }
    const bool anyBreakpoint = std::any_of(d.breakpoints.begin(), d.breakpoints.end(),
                                           [](const Breakpoint& b) { return b.enabled; });
    // A pending entry counts too: once the hold is lifted, the debug pass must still pick up its
    // T-states.
    d.engaged = d.held || d.pendingEntry >= 0 || d.mode != RunMode::Continue || anyBreakpoint ||
                d.anyMemoryWatch || d.anyPortWatch || d.breakOnInterrupt || d.trace.on ||
                d.profile.on;
}

// Breakpoints and watchpoints share one id counter, so removal and enabling need no kind. The
// address wraps: 0x18000 becomes 0x8000.
int addBreakpoint(Debugger& d, int32_t address, Expression condition) {
    Breakpoint b;
    b.id = d.nextId++;
    b.address = address & 0xFFFF;
    b.condition = std::move(condition);
    d.breakpoints.push_back(std::move(b));
    refreshDebugger(d);
    return d.breakpoints.back().id;
}

int addWatchpoint(Debugger& d, Watchpoint watch) {
    watch.id = d.nextId++;
    d.watchpoints.push_back(watch);
    refreshDebugger(d);
    return watch.id;
}

bool removeById(Debugger& d, int id) {
    const std::size_t before = d.breakpoints.size() + d.watchpoints.size();
    std::erase_if(d.breakpoints, [id](const Breakpoint& b) { return b.id == id; });
    std::erase_if(d.watchpoints, [id](const Watchpoint& w) { return w.id == id; });
    refreshDebugger(d);
    return d.breakpoints.size() + d.watchpoints.size() != before;
}

bool enableById(Debugger& d, int id, bool enabled) {
    bool found = false;
    for (Breakpoint& b : d.breakpoints) {
        if (b.id == id) {
            b.enabled = enabled;
            found = true;
        }
    }
    for (Watchpoint& w : d.watchpoints) {
        if (w.id == id) {
            w.enabled = enabled;
            found = true;
        }
    }
    refreshDebugger(d);
    return found;
}

// An empty condition always holds. The first match in list order wins; the pointer leads into the
// vector, so use it before the list changes.
Breakpoint* breakpointHolding(Debugger& d, const Machine& m) {
    const int32_t pc = m.state.cpu.pc & 0xFFFF;
    for (Breakpoint& b : d.breakpoints) {
        if (b.enabled && b.address == pc &&
            (b.condition.steps.empty() || evaluate(b.condition, m) != 0)) {
            return &b;
        }
    }
    return nullptr;
}

void continueRunning(Debugger& d) {
    release(d, RunMode::Continue);
}

void stepInto(Debugger& d) {
    release(d, RunMode::StepInto);
}

void stepOver(Debugger& d, const Machine& m) {
    const Instruction here = disassembleAt(m, m.state.cpu.pc, nullptr);
    // A 3-byte CALL at 0xFFFE gives target 0x0001. Other instructions get kAnyPc, which ends the
    // step after one instruction. The SP kept below stops a recursive call, passing the same
    // address deeper in the stack, from ending it.
    d.targetPc = runsToTheNext(here) ? (here.address + here.length) & 0xFFFF : kAnyPc;
    d.targetSp = m.state.cpu.sp;
    release(d, RunMode::StepOver);
}

void stepOut(Debugger& d, const Machine& m) {
    // The step ends at a return that leaves SP above this value. From 0x7FF0, a nested call's RET
    // comes back to 0x7FF0 and runs on; the routine's own RET reaches 0x7FF2 and stops.
    d.targetSp = m.state.cpu.sp;
    release(d, RunMode::StepOut);
}

// Ends after the instruction during which the frame counter drops.
void runOneFrame(Debugger& d) {
    release(d, RunMode::Frame);
}

void runOneSlice(Debugger& d) {
    release(d, RunMode::Slice);
}

// The address is compared after an instruction, so starting on it runs until PC comes back there.
void runTo(Debugger& d, int32_t address) {
    d.targetPc = address & 0xFFFF;
    release(d, RunMode::RunTo);
}

bool debuggerHolds(const Machine& m) {
    return m.debugger != nullptr && m.debugger->held;
}

std::string placeText(const Debugger& d, const Machine& m) {
    const int32_t pc = m.state.cpu.pc & 0xFFFF;
    const std::string label = labelNear(d.symbols, pc);
    return "pc=" + hexWordText(pc) + (label.empty() ? "" : " (" + label + ")") + " " +
           disassembleAt(m, pc, &d.symbols).text;
}

std::string stopLine(const Debugger& d, const Machine& m) {
    std::string line = reasonText(d.stop.reason);
    if (d.stop.reason == StopReason::Breakpoint || d.stop.reason == StopReason::Watchpoint) {
        line += ' ';
        line += std::to_string(d.stop.id);
    }
    if (d.stop.reason == StopReason::Watchpoint) {
        const Access& a = d.stop.access;
        line += a.port ? (a.write ? " out port " : " in port ") : (a.write ? " write " : " read ");
        line += a.port ? hexByteText(a.address) : hexWordText(a.address);
        line += '=';
        line += hexByteText(a.value);
    }
    return line + " " + placeText(d, m);
}

bool saveDebugText(const std::string& path, const std::string& text, std::string& problem) {
    const std::filesystem::path target(path);
    // A bare file name has an empty parent path, so the current directory stands in.
    const std::filesystem::path directory =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::optional<ReplacementFile> file = ReplacementFile::create(directory, error);
    if (file && file->write(reinterpret_cast<const uint8_t*>(text.data()), text.size(), error) &&
        file->commit(target, error)) {
        return true;
    }
    problem = "cannot write '" + path + "': " + error.message();
    return false;
}

// Recording is off even when the save fails and false comes back. Without a path nothing is
// written, which counts as success.
bool stopTrace(Debugger& d, std::string& problem) {
    d.trace.on = false;
    refreshDebugger(d);
    return d.trace.path.empty() ||
           saveDebugText(d.trace.path, traceText(d.trace, d.symbols), problem);
}

bool stopProfile(Debugger& d, std::string& problem) {
    d.profile.on = false;
    refreshDebugger(d);
    return d.profile.path.empty() ||
           saveDebugText(d.profile.path, profileText(d.profile, d.symbols), problem);
}

}  // namespace k8
