// Debug commands of the runner: break, watch, delete, continue, step-over, step-out, symbols,
// disassemble, trace and profile, over the machine's debugger (debugger/debugger.h).
//
// A stop of the debugger prints one line: the reason, PC with its label, the instruction at PC
// ("breakpoint 1 pc=19F4H (fill) CALL store"). `continue` and the steps run at most a number of
// slices; when none stops them they print "limit N slices" and the place. Trace and profile
// are written when switched off and at the end of the script.

#include <ostream>

#include "core/debug/debugger.h"
#include "core/debug/disassembler.h"
#include "core/host/quit_signals.h"
#include "core/log/mnemonics.h"
#include "runner.h"

namespace k8::runner {

namespace {

constexpr int64_t kDefaultContinueSlices = 3000;  // two minutes of the TVC
// An instruction takes at least one byte, so 0x10000 lines are enough to walk the whole 16-bit
// address space once.
constexpr int64_t kMostDisassembledLines = 0x10000;

// Commands take the debugger as a reference from here and make no null test. writeAtEnd and
// parseAddressWord look at the machine's own pointer instead and treat null as no debugger in use.
Debugger& debuggerOfRunner(Runner& runner) {
    return debuggerOf(machineOf(runner));
}

// Rebuilds a condition from the words the script line was split into, with one blank between them:
// words x, y, z with `from` 1 give "y z". A `from` at or past the end gives an empty text.
std::string joined(const Words& words, std::size_t from) {
    std::string text;
    for (std::size_t k = from; k < words.size(); ++k) {
        if (!text.empty()) {
            text += ' ';
        }
        text += words[k];
    }
    return text;
}

// A label is looked up in the table as it stands now and only its number is kept, so `symbols` has
// to run before the commands that name labels. On false the callers put `problem` in their
// message.
bool addressOf(Runner& runner, const std::string& word, int32_t& address, std::string& problem) {
    return parseAddress(word, debuggerOfRunner(runner).symbols, address, problem);
}

// The place of a breakpoint or watch: "19F4H (fill)".
std::string placeOf(const Debugger& d, int32_t address) {
    const std::string label = labelNear(d.symbols, address);
    return hexWordText(address) + (label.empty() ? "" : " (" + label + ")");
}

// break ADDR|LABEL [if COND]; break interrupt.
Result breakCommand(Runner& runner, const Words& args) {
    Debugger& d = debuggerOfRunner(runner);
    // Tested before any address is parsed, so a lone `interrupt` is this switch even if a label
    // has that name.
    if (args.size() == 1 && args[0] == "interrupt") {
        d.breakOnInterrupt = true;
        // The flag is written straight into the debugger's data, so refreshDebugger has to follow,
        // as it does after delete interrupt and after a trace or profile is started.
        refreshDebugger(d);
        *runner.out << "break interrupt\n";
        return ok();
    }
    // One word is an unconditional breakpoint; with more, the second must be `if` and at least one
    // word of condition must follow. So "break fill if" is refused here, before anything is
    // parsed.
    if (args.empty() || (args.size() > 1 && (args[1] != "if" || args.size() < 3))) {
        return scriptError("break needs an address or label, then optionally: if CONDITION");
    }
    int32_t address = 0;
    std::string problem;
    Expression condition;
    if (!addressOf(runner, args[0], address, problem) ||
        (args.size() > 2 && !parseExpression(joined(args, 2), d.symbols, condition, problem))) {
        return scriptError("break: " + problem);
    }
    // The condition is moved away here, so the echo below takes its text from the words again. The
    // id printed is the number that `delete` expects.
    const int id = addBreakpoint(d, address, std::move(condition));
    *runner.out << "break " << id << " at " << placeOf(d, address);
    if (args.size() > 2) {
        *runner.out << " if " << joined(args, 2);
    }
    *runner.out << "\n";
    return ok();
}

// watch read|write|rw ADDR[..END]; watch in|out PORT.
Result watchCommand(Runner& runner, const Words& args) {
    const std::string usage =
        "watch needs read, write or rw and ADDR[..END], or in or out and a port";
    if (args.size() != 2) {
        return scriptError(usage);
    }
    Watchpoint w;
    const std::string& kind = args[0];
    // The kind sets three flags: `in` is a port read, `out` a port write, and `rw` a memory watch
    // with both directions on. An unknown word leaves both directions off, which the next test
    // catches.
    w.port = kind == "in" || kind == "out";
    w.onRead = kind == "read" || kind == "rw" || kind == "in";
    w.onWrite = kind == "write" || kind == "rw" || kind == "out";
    if (!w.onRead && !w.onWrite) {
        return scriptError(usage);
    }
    Debugger& d = debuggerOfRunner(runner);
    std::string problem;
    const std::size_t dots = args[1].find("..");
    // Without ".." `dots` is npos, substr returns the whole word, and first and last become the
    // same address. With it, "fill..store" splits into "fill" and "store".
    const std::string firstWord = args[1].substr(0, dots);
    const std::string lastWord = dots == std::string::npos ? firstWord : args[1].substr(dots + 2);
    if (!addressOf(runner, firstWord, w.first, problem) ||
        !addressOf(runner, lastWord, w.last, problem)) {
        return scriptError("watch: " + problem);
    }
    // A port may not be written as a range, not even one within 0..255. Without dots first equals
    // last, so testing the last one against 0xFF covers both.
    if (w.last < w.first || (w.port && (w.last > 0xFF || dots != std::string::npos))) {
        return scriptError(w.port ? "watch: a port is one number 0..255"
                                  : "watch: the range ends before it starts");
    }
    const int id = addWatchpoint(d, w);
    *runner.out << "watch " << id << " " << kind << " "
                << (w.port ? hexByteText(w.first) : placeOf(d, w.first));
    if (w.last != w.first) {
        *runner.out << ".." << placeOf(d, w.last);
    }
    *runner.out << "\n";
    return ok();
}

// delete N; delete interrupt.
Result deleteCommand(Runner& runner, const Words& args) {
    Debugger& d = debuggerOfRunner(runner);
    if (args.size() == 1 && args[0] == "interrupt") {
        d.breakOnInterrupt = false;
        refreshDebugger(d);
        return ok();
    }
    int64_t id = 0;
    if (args.size() != 1 || !parseNumber(args[0], id)) {
        return scriptError("delete needs the number of a breakpoint or watch");
    }
    // One call removes either kind, so the number that `break` or `watch` printed is enough.
    if (!removeById(d, static_cast<int>(id))) {
        return scriptError("delete: there is no breakpoint or watch " + args[0]);
    }
    return ok();
}

// Runs slices until the debugger stops (its line printed) or `slices` have run.
Result runUntilStop(Runner& runner, int64_t slices) {
    for (int64_t k = 0; k < slices; ++k) {
        const SliceResult result = runnerLoopSlice(runner);
        if (result == SliceResult::DebuggerStopped) {
            reportDebuggerStop(runner);
            return ok();
        }
        // A stopped machine or a quit signal ends the command early with Ok and without the limit
        // line; after a signal the script's own loop then ends the run.
        if (result == SliceResult::Stopped || quitSignal() != 0) {
            return ok();
        }
    }
    // Reached only when all the slices ran without a stop. The result is still Ok, so a script can
    // tell a limit from a stop only by the printed line.
    Debugger& d = debuggerOfRunner(runner);
    continueRunning(d);
    *runner.out << "limit " << slices << " slices " << placeText(d, machineOf(runner)) << "\n";
    return ok();
}

// No word means the default of 3000, a word must be a number from 1 up, and more words are
// refused. The value in `slices` counts only when this returns true.
bool sliceCount(const Words& args, int64_t& slices) {
    slices = kDefaultContinueSlices;
    return args.empty() || (args.size() == 1 && parseNumber(args[0], slices) && slices >= 1);
}

Result continueCommand(Runner& runner, const Words& args) {
    int64_t slices = 0;
    if (!sliceCount(args, slices)) {
        return scriptError("continue needs an optional number of slices from 1 up");
    }
    continueRunning(debuggerOfRunner(runner));
    return runUntilStop(runner, slices);
}

// Serves both steps, `out` choosing which. The count is checked first, so a mistyped line leaves
// the debugger as it was.
Result stepOverCommand(Runner& runner, const Words& args, bool out) {
    int64_t slices = 0;
    if (!sliceCount(args, slices)) {
        return scriptError(std::string(out ? "step-out" : "step-over") +
                           " needs an optional number of slices from 1 up");
    }
    Debugger& d = debuggerOfRunner(runner);
    if (out) {
        stepOut(d, machineOf(runner));
    } else {
        stepOver(d, machineOf(runner));
    }
    return runUntilStop(runner, slices);
}

Result symbolsCommand(Runner& runner, const Words& args) {
    if (args.size() != 1) {
        return scriptError("symbols needs a file name");
    }
    std::string problem;
    if (!loadPasmoSymbols(fileName(args[0]), debuggerOfRunner(runner).symbols, problem)) {
        return scriptError("symbols: " + problem);
    }
    return ok();
}

// disassemble ADDR|LABEL N: N lines "ADDR  BYTES  [LABEL: ]INSTRUCTION".
Result disassembleCommand(Runner& runner, const Words& args) {
    int32_t address = 0;
    int64_t lines = 0;
    std::string problem;
    // `problem` is filled only when the address is at fault, so a bad line count gives the message
    // without a reason after it.
    if (args.size() != 2 || !addressOf(runner, args[0], address, problem) ||
        !parseNumber(args[1], lines) || lines < 1 || lines > kMostDisassembledLines) {
        return scriptError("disassemble needs an address or label and a number of lines" +
                           (problem.empty() ? std::string() : ": " + problem));
    }
    const Debugger& d = debuggerOfRunner(runner);
    for (int64_t k = 0; k < lines; ++k) {
        const Instruction instruction = disassembleAt(machineOf(runner), address, &d.symbols);
        std::string line = hexWord(address) + "  " + bytesText(instruction);
        // Brings the label or instruction to column 16 on every line. resize also cuts, so address
        // and bytes together must fit in 16 characters.
        line.resize(16, ' ');
        const std::string label = labelAt(d.symbols, address);
        *runner.out << line << (label.empty() ? "" : label + ": ") << instruction.text << "\n";
        // The next line starts after this instruction, wrapping at the top of memory: 3 bytes at
        // FFFE lead to 0001.
        address = (address + instruction.length) & 0xFFFF;
    }
    return ok();
}

Result traceOrProfileOff(Runner& runner, bool trace) {
    Debugger& d = debuggerOfRunner(runner);
    std::string problem;
    if (!(trace ? stopTrace(d, problem) : stopProfile(d, problem))) {
        return scriptError(problem);
    }
    return ok();
}

// trace on FILE | trace off; profile on FILE | profile off.
Result traceOrProfileCommand(Runner& runner, const Words& args, bool trace) {
    const char* name = trace ? "trace" : "profile";
    Debugger& d = debuggerOfRunner(runner);
    if (args.size() == 1 && args[0] == "off") {
        return traceOrProfileOff(runner, trace);
    }
    if (args.size() != 2 || args[0] != "on") {
        return scriptError(std::string(name) + " needs on FILE or off");
    }
    if (trace) {
        startTrace(d.trace, fileName(args[1]));
    } else {
        startProfile(d.profile, fileName(args[1]));
    }
    // startTrace and startProfile receive only their own part of the debugger, so the debugger as
    // a whole is refreshed here.
    refreshDebugger(d);
    return ok();
}

// At the end of the script: a trace or profile still on is written.
Result writeAtEnd(Runner& runner) {
    const Machine& m = machineOf(runner);
    // A script that never used the debugger may have none, and the lines below dereference it.
    if (!m.debugger) {
        return ok();
    }
    if (m.debugger->trace.on) {
        const Result written = traceOrProfileOff(runner, true);
        if (written.status != Status::Ok) {
            return written;
        }
    }
    return m.debugger->profile.on ? traceOrProfileOff(runner, false) : ok();
}

}  // namespace

// A plain number comes first and needs no debugger; it is returned without a range check, which is
// left to the caller. Only a word that is not a number is tried as a label.
bool parseAddressWord(Runner& runner, const std::string& word, int64_t& address) {
    if (parseNumber(word, address)) {
        return true;
    }
    const Machine& m = machineOf(runner);
    int32_t value = 0;
    std::string problem;
    if (!m.debugger || !parseAddress(word, m.debugger->symbols, value, problem)) {
        return false;
    }
    address = value;
    return true;
}

void releaseDebugger(Runner& runner) {
    Machine& m = machineOf(runner);
    if (debuggerHolds(m)) {
        continueRunning(*m.debugger);
    }
}

// Needs a machine that has a debugger, since the pointer is dereferenced untested; runUntilStop
// calls it only after DebuggerStopped.
void reportDebuggerStop(Runner& runner) {
    const Machine& m = machineOf(runner);
    *runner.out << stopLine(*m.debugger, m) << "\n";
}

// Commands are stored by name, so a second call would just replace them, but it would add the end
// hook twice.
void registerDebugCommands(Runner& runner) {
    runner.commands["break"] = breakCommand;
    runner.commands["watch"] = watchCommand;
    runner.commands["delete"] = deleteCommand;
    runner.commands["continue"] = continueCommand;
    runner.commands["step-over"] = [](Runner& r, const Words& a) {
        return stepOverCommand(r, a, false);
    };
    runner.commands["step-out"] = [](Runner& r, const Words& a) {
        return stepOverCommand(r, a, true);
    };
    runner.commands["symbols"] = symbolsCommand;
    runner.commands["disassemble"] = disassembleCommand;
    runner.commands["trace"] = [](Runner& r, const Words& a) {
        return traceOrProfileCommand(r, a, true);
    };
    runner.commands["profile"] = [](Runner& r, const Words& a) {
        return traceOrProfileCommand(r, a, false);
    };
    runner.atEnd.push_back(writeAtEnd);
}

}  // namespace k8::runner
