#pragma once
// The debugger of the Debugger window and the runner's debug commands: breakpoints with
// conditions, watchpoints on memory and ports, a break at interrupt entry, the program's
// labels, the trace and the profile, and the run control (step into, over, out, one frame, one
// slice, to an address) with the stop it last made.
//
// It lives beside the machine (Machine::debugger), made when first used. While nothing is set
// (`engaged` false) the emulation pass does not look at it beyond one test per pass; while
// something is, the pass runs one instruction at a time through it (debug_pass.h).
//
// A stop of the debugger holds the machine between two instructions: the emulation loop has not
// returned (nothing of the loop's entry is redone), and the next pass goes on from there once the
// hold is released (continueRunning and the steps).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/debug/expression.h"
#include "core/debug/profile.h"
#include "core/debug/symbols.h"
#include "core/debug/trace.h"

namespace k8 {

struct Breakpoint {
    int id = 0;
    int32_t address = 0;
    Expression condition;  // no steps: always
    bool enabled = true;
    int64_t hits = 0;  // stops it made
};

struct Watchpoint {
    int id = 0;
    bool port = false;  // a port number (its low eight bits) in place of a memory range
    int32_t first = 0;
    int32_t last = 0;
    bool onRead = false;   // memory reads (opcode fetches included), port IN
    bool onWrite = false;  // memory writes, port OUT
    bool enabled = true;
    int64_t hits = 0;
};

enum class StopReason : uint8_t {
    None,
    Breakpoint,
    Watchpoint,
    Interrupt,  // interrupt entry: PC on the routine's first instruction
    Step,
    StepOver,
    StepOut,
    Frame,
    Slice,
    RunTo,
};

// What the first watched access of an instruction was.
struct Access {
    bool seen = false;
    bool port = false;
    bool write = false;
    int32_t address = 0;
    int value = 0;
    int watchId = 0;
};

struct DebugStop {
    StopReason reason = StopReason::None;
    int id = 0;     // the breakpoint or watchpoint
    Access access;  // a watchpoint's access
};

enum class RunMode : uint8_t { Continue, StepInto, StepOver, StepOut, Frame, Slice, RunTo };

// A step over an instruction that runs to the next by itself ends after it, wherever PC goes.
inline constexpr int32_t kAnyPc = -1;

// Bits of the watch tables.
inline constexpr uint8_t kWatchRead = 1;
inline constexpr uint8_t kWatchWrite = 2;

struct Debugger {
    std::vector<Breakpoint> breakpoints;
    std::vector<Watchpoint> watchpoints;
    int nextId = 1;
    bool breakOnInterrupt = false;
    SymbolTable symbols;
    Trace trace;
    Profile profile;

    RunMode mode = RunMode::Continue;
    int32_t targetPc = 0;  // step over (kAnyPc: the next instruction), run to
    int32_t targetSp = 0;  // step over, step out
    bool held = false;
    DebugStop stop;
    // The T-states of an interrupt entry taken at the boundary where the debugger stopped (on
    // the routine's first instruction): they are counted with that instruction when it runs.
    // -1: none.
    int32_t pendingEntry = -1;
    int32_t pendingPc = 0;  // where the machine stood then: PC, SP and loop.sliceCycles
    int32_t pendingSp = 0;
    int32_t pendingSliceCycles = 0;

    // Which addresses and ports are watched (kWatchRead, kWatchWrite), from the enabled
    // watchpoints; the first watched access of the instruction running.
    std::array<uint8_t, 0x10000> memoryWatch{};
    std::array<uint8_t, 256> portWatch{};
    bool anyMemoryWatch = false;
    bool anyPortWatch = false;
    Access access;

    // Anything set that the pass must look at: see refreshDebugger.
    bool engaged = false;
};

// The debugger of the machine, made when first asked for.
Debugger& debuggerOf(Machine& m);

// After any change to the lists, the modes or trace and profile: the watch tables and
// `engaged` made again.
void refreshDebugger(Debugger& d);

// The id of the new breakpoint; `condition` may be empty.
int addBreakpoint(Debugger& d, int32_t address, Expression condition);
int addWatchpoint(Debugger& d, Watchpoint watch);
// false when no breakpoint or watchpoint has the id.
bool removeById(Debugger& d, int id);
bool enableById(Debugger& d, int id, bool enabled);

// The breakpoint that holds at the machine's PC now (enabled, its condition true), or null.
Breakpoint* breakpointHolding(Debugger& d, const Machine& m);

// Holding is over: the machine runs on (Continue), or for the step asked.
void continueRunning(Debugger& d);
void stepInto(Debugger& d);
// CALL, RST, DJNZ and the repeating block instructions run to the instruction after them;
// any other instruction is a step into.
void stepOver(Debugger& d, const Machine& m);
// Until a return takes the address the current call pushed.
void stepOut(Debugger& d, const Machine& m);
void runOneFrame(Debugger& d);
void runOneSlice(Debugger& d);
void runTo(Debugger& d, int32_t address);

// Whether the debugger holds the machine (the desktop then runs no slices).
bool debuggerHolds(const Machine& m);

// The stop as one line: the reason, PC with its label, the instruction at PC. For example
// "breakpoint 1 pc=0105H (loop) DJNZ loop", "watch 2 write 5015H=03H pc=0109H (main+9) RET".
std::string stopLine(const Debugger& d, const Machine& m);

// "pc=0105H (loop) DJNZ loop": PC, its label, the instruction there.
std::string placeText(const Debugger& d, const Machine& m);

// Trace and profile off: their texts written to their files when they have one. False with
// `problem` set when a file cannot be written.
bool stopTrace(Debugger& d, std::string& problem);
bool stopProfile(Debugger& d, std::string& problem);

}  // namespace k8

namespace k8 {

// Writes `text` to `path` (a new file renamed over the old one once complete). False with
// `problem` set when it cannot be written.
bool saveDebugText(const std::string& path, const std::string& text, std::string& problem);

}  // namespace k8
