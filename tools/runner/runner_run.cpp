// Run commands of the runner: run, run until, step, out, in, key, type, and the loop values and
// loop options that set/print/expect know.
//
// The runner runs slices unpaced (runSlice): the slice's sound goes to the audio sink, and the
// after-slice hooks stand where the program hands over its events. The main
// program enters the loop once after the cold start; a Step by step or BreakPoint stop leaves it,
// and the next run or step enters it again (with the entry resets), as the Start button does.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/hardware/io_map.h"
#include "core/hardware/keyboard.h"
#include "core/hardware/ports.h"
#include "core/host/outside_text.h"
#include "core/host/quit_signals.h"
#include "core/host/typing.h"
#include "core/run/emulation.h"
#include "core/run/slice.h"
#include "runner.h"

namespace k8::runner {

namespace {

constexpr int64_t kDefaultUntilSlices = 1000;
// A key held longer than a minute of machine time is no typing.
constexpr int64_t kMaxTypeSlices = 1500;

struct LoopState {
    bool entered = true;  // the main program enters the loop after its cold start
};
using LoopStatePtr = std::shared_ptr<LoopState>;

void ensureEntered(Runner& runner, LoopState& loop) {
    if (!loop.entered) {
        enterEmulation(machineOf(runner));
        loop.entered = true;
    }
}

// The runner's side of the slice: unpaced, its sound to the audio sink, and the after-slice
// hooks where the program would hand over its events.
class RunnerSliceHost : public SliceHost {
public:
    explicit RunnerSliceHost(Runner& runner) : runner_(runner) {}

    void playSound(const uint8_t* samples, int count) override {
        if (runner_.playWave) {
            runner_.playWave(runner_, samples, count);
        }
    }
    void handOverEvents(Machine&) override {
        for (const auto& hook : runner_.afterSlice) {
            hook(runner_);
        }
    }

private:
    Runner& runner_;
};

void reportStop(Runner& runner, LoopState& loop) {
    loop.entered = false;
    *runner.out << "stopped pc=" << machineOf(runner).state.cpu.pc << "\n";
}

// Runs `slices` slices; false when the pass stopped on the way.
bool runSlices(Runner& runner, LoopState& loop, int64_t slices) {
    for (int64_t k = 0; k < slices; ++k) {
        ensureEntered(runner, loop);
        RunnerSliceHost host(runner);
        if (runSlice(machineOf(runner), host) == SliceResult::Stopped) {
            reportStop(runner, loop);
            return false;
        }
        if (quitSignal() != 0) {
            return false;
        }
    }
    return true;
}

// A count argument: absent gives the default, present must be a number from 1 up.
bool countArgument(const Words& args, std::size_t index, int64_t fallback, int64_t& count) {
    count = fallback;
    if (index >= args.size()) {
        return true;
    }
    return parseNumber(args[index], count) && count >= 1;
}

bool numberInRange(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    return parseNumber(text, value) && value >= low && value <= high;
}

Result runCommand(Runner& runner, LoopState& loop, const Words& args) {
    int64_t slices = 0;
    if (args.size() != 1 || !countArgument(args, 0, 1, slices)) {
        return scriptError("run needs a number of slices");
    }
    runSlices(runner, loop, slices);
    return ok();
}

// run until pc=ADDR [N]: until PC equals ADDR after an instruction, at most N slices.
Result runUntilCommand(Runner& runner, LoopState& loop, const Words& args) {
    int64_t address = 0;
    int64_t slices = 0;
    const bool wellFormed = (args.size() == 1 || args.size() == 2) &&
                            args[0].rfind("pc=", 0) == 0 &&
                            numberInRange(args[0].substr(3), 0, 0xFFFF, address) &&
                            countArgument(args, 1, kDefaultUntilSlices, slices);
    if (!wellFormed) {
        return scriptError("run until needs pc=ADDR and an optional number of slices");
    }
    Machine& m = machineOf(runner);
    for (int64_t k = 0; k < slices; ++k) {
        ensureEntered(runner, loop);
        RunnerSliceHost host(runner);
        const SliceResult result = runSliceUntilPc(m, host, static_cast<int32_t>(address));
        if (result == SliceResult::ReachedPc) {
            return ok();
        }
        if (quitSignal() != 0) {
            return ok();
        }
        if (result == SliceResult::Stopped) {
            reportStop(runner, loop);
            if (m.state.cpu.pc == address) {
                return ok();
            }
            return {Status::ExpectFailed,
                    "pc=" + std::to_string(address) +
                        " not reached: stopped at pc=" + std::to_string(m.state.cpu.pc)};
        }
    }
    return {Status::ExpectFailed, "pc=" + std::to_string(address) + " not reached in " +
                                      std::to_string(slices) + " slices"};
}

// step [N]: N whole instructions, the slice work done wherever the pass would do it. A stop
// leaves the loop and the next instruction enters it again, as pressing Start does.
Result stepCommand(Runner& runner, LoopState& loop, const Words& args) {
    int64_t steps = 0;
    if (args.size() > 1 || !countArgument(args, 0, 1, steps)) {
        return scriptError("step needs an optional number of instructions");
    }
    Machine& m = machineOf(runner);
    for (int64_t k = 0; k < steps; ++k) {
        ensureEntered(runner, loop);
        if (m.state.loop.sliceCycles > kSliceLength) {
            RunnerSliceHost host(runner);
            finishSlice(m, host);
        }
        beforeRunning(m);
        runStep(m);
        if (stopRequested(m)) {
            loop.entered = false;
        }
    }
    return ok();
}

Result outCommand(Runner& runner, const Words& args) {
    int64_t port = 0;
    int64_t value = 0;
    if (args.size() != 2 || !numberInRange(args[0], 0, 0xFFFF, port) ||
        !numberInRange(args[1], 0, 255, value)) {
        return scriptError("out needs a port and a byte");
    }
    portOut(machineOf(runner), static_cast<int>(port), static_cast<int>(value));
    return ok();
}

Result inCommand(Runner& runner, const Words& args) {
    int64_t port = 0;
    if (args.size() != 1 || !numberInRange(args[0], 0, 0xFFFF, port)) {
        return scriptError("in needs a port");
    }
    *runner.out << "in=" << portIn(machineOf(runner), static_cast<int>(port)) << "\n";
    return ok();
}

Result keyCommand(Runner& runner, const Words& args) {
    int64_t code = 0;
    if (args.size() != 2 || (args[0] != "down" && args[0] != "up") ||
        !numberInRange(args[1], 0, 255, code)) {
        return scriptError("key needs down or up and a virtual-key code");
    }
    if (args[0] == "down") {
        machineOf(runner).keyInput.press(machineOf(runner).state, static_cast<int>(code), false);
    } else {
        machineOf(runner).keyInput.release(machineOf(runner).state, static_cast<int>(code));
    }
    return ok();
}

// The text of a `type` argument, UTF-8: within the double quotes \r is Enter, \\ a backslash and
// \xNN the character with that hex code (so \x22 is a double quote and \x23 the comment sign).
bool textOfWord(const std::string& word, std::u32string& text, std::string& problem) {
    if (word.size() < 2 || word.front() != '"' || word.back() != '"') {
        problem = "type needs a text in double quotes";
        return false;
    }
    const std::string quoted = word.substr(1, word.size() - 2);
    std::string unescaped;
    for (std::size_t k = 0; k < quoted.size(); ++k) {
        if (quoted[k] != '\\') {
            unescaped += quoted[k];
            continue;
        }
        int64_t code = 0;
        if (quoted.compare(k, 2, "\\r") == 0) {
            unescaped += '\r';
            k += 1;
        } else if (quoted.compare(k, 2, "\\\\") == 0) {
            unescaped += '\\';
            k += 1;
        } else if (quoted.compare(k, 2, "\\x") == 0 && k + 4 <= quoted.size() &&
                   parseNumber("0x" + quoted.substr(k + 2, 2), code)) {
            unescaped += encodeUtf8(static_cast<char32_t>(code));
            k += 3;
        } else {
            problem = "type knows the escapes \\r, \\\\ and \\xNN";
            return false;
        }
    }
    text = decodeUtf8(unescaped);
    return true;
}

// The keys of a text; false on a character that no key types.
bool keysOfText(const std::u32string& text, std::vector<TypedKey>& keys, std::string& problem) {
    for (const char32_t c : text) {
        const std::optional<TypedKey> key = typedKeyOf(c);
        if (!key) {
            problem = "type has no key for " + characterName(c);
            return false;
        }
        keys.push_back(*key);
    }
    return true;
}

// type "TEXT" [SLICES]: every character's key (with Shift when the character needs it) held for
// SLICES slices, then released for as long.
Result typeCommand(Runner& runner, LoopState& loop, const Words& args) {
    std::u32string text;
    std::vector<TypedKey> keys;
    std::string problem;
    int64_t slices = 0;
    if (args.empty() || args.size() > 2) {
        return scriptError("type needs a text in double quotes and an optional number of slices");
    }
    if (!textOfWord(args[0], text, problem) || !keysOfText(text, keys, problem)) {
        return scriptError(problem);
    }
    if (!countArgument(args, 1, kTypingPhaseSlices, slices) || slices > kMaxTypeSlices) {
        return scriptError("type needs a number of slices from 1 to " +
                           std::to_string(kMaxTypeSlices));
    }
    Machine& m = machineOf(runner);
    Typist typist(static_cast<int>(slices));
    typist.add(keys);
    while (true) {
        typist.poll(m);
        if (!typist.busy()) {
            break;
        }
        if (!runSlices(runner, loop, 1)) {
            typist.stop(m);
            break;
        }
    }
    return ok();
}

template <typename T>
Variable loopValue(T LoopValues::*field, int64_t low, int64_t high) {
    return {
        [field](Runner& r) { return std::to_string(machineOf(r).state.loop.*field); },
        [field, low, high](Runner& r, int64_t v) {
            if (v < low || v > high) return false;
            machineOf(r).state.loop.*field = static_cast<T>(v);
            return true;
        },
    };
}

Variable flagOption(bool Settings::*field) {
    return {
        [field](Runner& r) { return std::to_string(machineOf(r).settings.*field ? 1 : 0); },
        [field](Runner& r, int64_t v) {
            if (v != 0 && v != 1) return false;
            machineOf(r).settings.*field = v != 0;
            return true;
        },
    };
}

Variable numberOption(int32_t Settings::*field, int64_t high) {
    return {
        [field](Runner& r) { return std::to_string(machineOf(r).settings.*field); },
        [field, high](Runner& r, int64_t v) {
            if (v < 0 || v > high) return false;
            machineOf(r).settings.*field = static_cast<int32_t>(v);
            return true;
        },
    };
}

void addVariables(Runner& runner) {
    constexpr int64_t kInt32Max = 0x7FFFFFFF;
    // Frame periods beyond the longest the machine can set would let the next instruction's
    // count overflow.
    runner.variables["intrequest"] = loopValue(&LoopValues::intRequest, 0, 1);
    runner.variables["forcedintrequest"] = loopValue(&LoopValues::forcedIntRequest, 0, 1);
    runner.variables["frameperiod"] = loopValue(&LoopValues::framePeriod, 0, kLongestFramePeriod);
    runner.variables["framecounter"] = loopValue(&LoopValues::frameCounter, 0, kLongestFramePeriod);
    runner.variables["slicecycles"] = loopValue(&LoopValues::sliceCycles, 0, kInt32Max);
    runner.variables["slicecount"] = loopValue(&LoopValues::sliceCount, 0, kInt32Max);
    runner.variables["totalcycles"] = {
        [](Runner& r) { return std::to_string(machineOf(r).state.loop.totalCycles); },
        {},
    };
    runner.variables["crtit"] = flagOption(&Settings::crtIt);
    runner.variables["nohalt"] = flagOption(&Settings::noHalt);
    runner.variables["stepbystep"] = flagOption(&Settings::stepByStep);
    runner.variables["breakpoint"] = flagOption(&Settings::breakpoint);
    runner.variables["screenbw"] = flagOption(&Settings::screenBW);
    runner.variables["bpaddr"] = numberOption(&Settings::breakpointAddress, 0xFFFF);
    runner.variables["speed"] = numberOption(&Settings::speedValue, 1000000);
}

}  // namespace

SliceResult runnerSlice(Runner& runner) {
    RunnerSliceHost host(runner);
    return runSlice(machineOf(runner), host);
}

void registerRunCommands(Runner& runner) {
    const LoopStatePtr loop = std::make_shared<LoopState>();
    runner.commands["run"] = [loop](Runner& r, const Words& args) {
        if (!args.empty() && args[0] == "until") {
            return runUntilCommand(r, *loop, Words(args.begin() + 1, args.end()));
        }
        return runCommand(r, *loop, args);
    };
    runner.commands["step"] = [loop](Runner& r, const Words& args) {
        return stepCommand(r, *loop, args);
    };
    runner.commands["type"] = [loop](Runner& r, const Words& args) {
        return typeCommand(r, *loop, args);
    };
    runner.commands["out"] = outCommand;
    runner.commands["in"] = inCommand;
    runner.commands["key"] = keyCommand;
    addVariables(runner);
}

}  // namespace k8::runner
