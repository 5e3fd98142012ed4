// Machine commands of the runner: cold, warm, set, poke, pokei, print, mnemonic, log, expect,
// and the names of registers, flags, options and memory that set/print/expect know.

#include <cstdint>
#include <ostream>

#include "core/hardware/io_map.h"
#include "core/hardware/memory.h"
#include "core/hardware/reset.h"
#include "core/log/mnemonics.h"
#include "runner.h"

namespace k8::runner {

namespace {

// A plain integer cell of the machine, with the range it may hold.
Variable cell(int32_t CpuState::*field, int64_t maximum) {
    // The lambdas keep the member pointer and the limit, not an address inside a machine, and look
    // up the runner's machine at each call. So the entries can be registered once and used with
    // whatever machine the runner holds then.
    return {
        [field](Runner& r) { return std::to_string(r.machine->state.cpu.*field); },
        [field, maximum](Runner& r, int64_t v) {
            // The check is made on the 64-bit value, before the cast to 32 bits could change it. A
            // refusal leaves the register as it was and becomes "cannot set" in setCommand.
            if (v < 0 || v > maximum) return false;
            r.machine->state.cpu.*field = static_cast<int32_t>(v);
            return true;
        },
    };
}

// Two member pointers pick the cell: `set` chooses the main or the alternate flags, `flag` one
// flag within them. Each flag is a byte of its own that may hold only 0 or 1.
Variable flagCell(Flags CpuState::*set, uint8_t Flags::*flag) {
    return {
        [set, flag](Runner& r) { return std::to_string((r.machine->state.cpu.*set).*flag); },
        [set, flag](Runner& r, int64_t v) {
            if (v != 0 && v != 1) return false;
            (r.machine->state.cpu.*set).*flag = static_cast<uint8_t>(v);
            return true;
        },
    };
}

// The same flags as flagCell's, seen as one byte: packed on reading and spread over the single
// flags on writing. Setting `f` therefore changes what `fz` or `fc` print, and the other way
// round.
Variable flagsByte(Flags CpuState::*set) {
    return {
        [set](Runner& r) { return std::to_string(packFlags(r.machine->state.cpu.*set)); },
        [set](Runner& r, int64_t v) {
            if (v < 0 || v > 255) return false;
            unpackFlags(r.machine->state.cpu.*set, static_cast<int>(v));
            return true;
        },
    };
}

// Shows a bool as 0 or 1 and takes nothing else, so a value such as 2 is refused and not read as
// true.
Variable option(bool Settings::*field) {
    return {
        [field](Runner& r) { return std::to_string(r.machine->settings.*field ? 1 : 0); },
        [field](Runner& r, int64_t v) {
            if (v != 0 && v != 1) return false;
            r.machine->settings.*field = v != 0;
            return true;
        },
    };
}

void addRegisters(Runner& runner) {
    struct Named {
        const char* name;
        int32_t CpuState::*field;
        int64_t maximum;
    };
    // The last column is the largest value `set` accepts; the smallest is 0 for all of them. `im`
    // stops at 2 because the Z80 has interrupt modes 0, 1 and 2.
    static const Named registers[] = {
        {"pc", &CpuState::pc, 0xFFFF}, {"sp", &CpuState::sp, 0xFFFF},
        {"ix", &CpuState::ix, 0xFFFF}, {"iy", &CpuState::iy, 0xFFFF},
        {"a", &CpuState::a, 255},      {"b", &CpuState::b, 255},
        {"c", &CpuState::c, 255},      {"d", &CpuState::d, 255},
        {"e", &CpuState::e, 255},      {"h", &CpuState::h, 255},
        {"l", &CpuState::l, 255},      {"a'", &CpuState::aAlt, 255},
        {"b'", &CpuState::bAlt, 255},  {"c'", &CpuState::cAlt, 255},
        {"d'", &CpuState::dAlt, 255},  {"e'", &CpuState::eAlt, 255},
        {"h'", &CpuState::hAlt, 255},  {"l'", &CpuState::lAlt, 255},
        {"i", &CpuState::i, 255},      {"r", &CpuState::r, 255},
        {"im", &CpuState::im, 2},      {"iff1", &CpuState::iff1, 1},
        {"iff2", &CpuState::iff2, 1},  {"cycles", &CpuState::cycles, 1000},
    };
    for (const Named& named : registers) {
        runner.variables[named.name] = cell(named.field, named.maximum);
    }
    struct NamedFlag {
        const char* name;
        uint8_t Flags::*flag;
    };
    static const NamedFlag flags[] = {
        {"fs", &Flags::s},  {"fz", &Flags::z},   {"f5", &Flags::f5}, {"fh", &Flags::h},
        {"f3", &Flags::f3}, {"fpv", &Flags::pv}, {"fn", &Flags::n},  {"fc", &Flags::c},
    };
    // Each flag is registered twice, for instance `fz` for the main set and `fz'` for the
    // alternate one, following the quote mark of the alternate registers above.
    for (const NamedFlag& named : flags) {
        runner.variables[named.name] = flagCell(&CpuState::f, named.flag);
        runner.variables[std::string(named.name) + "'"] = flagCell(&CpuState::fAlt, named.flag);
    }
    runner.variables["f"] = flagsByte(&CpuState::f);
    runner.variables["f'"] = flagsByte(&CpuState::fAlt);
    // Printed in quotes so that no prefix still shows as "" and not as nothing. The empty second
    // member makes the name read-only; setCommand has to test for it, since calling an empty
    // std::function throws.
    runner.variables["prefix"] = {
        [](Runner& r) {
            std::string quoted = "\"";
            quoted += prefixText(r.machine->state.cpu.prefix);
            quoted += '"';
            return quoted;
        },
        {},
    };
    runner.variables["floppy"] = option(&Settings::floppy);
    runner.variables["tvc64plus"] = option(&Settings::tvc64Plus);
}

bool isByte(int64_t value) {
    return value >= 0 && value <= 255;
}

// The accessors here use the index as it comes. They rely on resolve having checked it against
// indexLimit, so any other caller must do the same check first.
void addIndexed(Runner& runner) {
    runner.indexed["mem"] = {
        [](Runner& r, int64_t index) {
            int32_t address = static_cast<int32_t>(index);
            return std::to_string(readByte(*r.machine, address));
        },
        [](Runner& r, int64_t index, int64_t value) {
            if (!isByte(value)) return false;
            int32_t address = static_cast<int32_t>(index);
            writeByte(*r.machine, address, static_cast<int>(value));
            return true;
        },
    };
    // Offsets count through the whole memory image, whatever is paged in, so img[N] and mem[N]
    // need not be the same byte.
    runner.indexed["img"] = {
        [](Runner& r, int64_t index) {
            return std::to_string(r.machine->state.memory.bytes[index]);
        },
        [](Runner& r, int64_t index, int64_t value) {
            if (!isByte(value)) return false;
            r.machine->state.memory.bytes[index] = static_cast<uint8_t>(value);
            return true;
        },
    };
    runner.indexed["latch"] = {
        [](Runner& r, int64_t index) { return std::to_string(r.machine->state.latches[index]); },
        [](Runner& r, int64_t index, int64_t value) {
            if (!isByte(value)) return false;
            r.machine->state.latches[index] = static_cast<uint8_t>(value);
            // The latch is stored directly, not by a port write, so the paging that depends on it
            // is brought up to date here; otherwise `mem` and `poke` could go on using the old
            // mapping.
            refreshPaging(*r.machine);
            return true;
        },
    };
    runner.indexed["crtc"] = {
        [](Runner& r, int64_t index) { return std::to_string(r.machine->state.crtc[index]); },
        // Only what the entry can hold after a port write: anything larger would reach the
        // frame period's 17 x (R14 x 256 + R15).
        [](Runner& r, int64_t index, int64_t value) {
            // Passing the largest byte through crtcEntryInRange gives the highest value this entry
            // can hold. A larger one is refused, not cut down to fit.
            const int64_t highest = crtcEntryInRange(static_cast<int>(index), kByteMask);
            if (value < 0 || value > highest) return false;
            r.machine->state.crtc[index] = static_cast<int32_t>(value);
            return true;
        },
    };
    runner.indexed["keys"] = {
        [](Runner& r, int64_t index) { return std::to_string(r.machine->state.keys[index]); },
        [](Runner& r, int64_t index, int64_t value) {
            if (!isByte(value)) return false;
            r.machine->state.keys[index] = static_cast<uint8_t>(value);
            return true;
        },
    };
}

// The valid index range of each indexed family.
int64_t indexLimit(const std::string& family) {
    // Each limit is one past the last valid index. A new family in addIndexed needs its line here
    // too: without one it gets 0 and resolve refuses every index.
    if (family == "mem") return 0x10000;
    if (family == "img") return kMemoryImageSize;
    if (family == "latch") return 256;
    if (family == "crtc") return 19;
    if (family == "keys") return 16;
    return 0;
}

// A name as `set`/`print` know it: a plain variable, or FAMILY[INDEX].
struct NameRef {
    // After a successful resolve exactly one of the two pointers is set, and `index` matters only
    // with `indexed`. They point into the runner's maps, whose entries stay in place while others
    // are added, but not if the entry itself is erased.
    const Variable* variable = nullptr;
    const IndexedVariable* indexed = nullptr;
    int64_t index = 0;
};

// A name without '[' is looked up among the plain variables, any other among the families. On
// false `problem` has the text for the user and `ref` must not be used.
bool resolve(Runner& runner, const std::string& name, NameRef& ref, std::string& problem) {
    const std::size_t open = name.find('[');
    if (open == std::string::npos) {
        const auto found = runner.variables.find(name);
        if (found == runner.variables.end()) {
            problem = "unknown name '" + name + "'";
            return false;
        }
        ref.variable = &found->second;
        return true;
    }
    const std::string family = name.substr(0, open);
    const auto found = runner.indexed.find(family);
    // The closing bracket is tested before the index is cut out, and the order matters: for "mem["
    // the length would be 4 - 3 - 2, which wraps around. For "mem[0x10]" it is 9 - 3 - 2 = 4,
    // giving "0x10".
    if (found == runner.indexed.end() || name.back() != ']' ||
        !parseNumber(name.substr(open + 1, name.size() - open - 2), ref.index)) {
        problem = "unknown name '" + name + "'";
        return false;
    }
    if (ref.index < 0 || ref.index >= indexLimit(family)) {
        problem = "index out of range in '" + name + "'";
        return false;
    }
    ref.indexed = &found->second;
    return true;
}

// Needs a ref that resolve has filled; with both pointers null the second branch would dereference
// null.
std::string valueOf(Runner& runner, const NameRef& ref) {
    return ref.variable ? ref.variable->get(runner) : ref.indexed->get(runner, ref.index);
}

// Splits at the first '='. An empty name is refused but an empty value is not: `set` then fails to
// read it as a number, while `expect` compares it as text.
bool splitAssignment(const std::string& word, std::string& name, std::string& value) {
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos || equals == 0) {
        return false;
    }
    name = word.substr(0, equals);
    value = word.substr(equals + 1);
    return true;
}

Result coldCommand(Runner& runner, const Words&) {
    // A ROM file that cannot be loaded is Fatal and not a script error: the script ends with exit
    // status 1 and the message carries no line number.
    const RomLoadResult loaded = coldStart(*runner.machine);
    if (!loaded.ok) {
        return {Status::Fatal, std::string(kRomFileError) + loaded.failedFile};
    }
    return ok();
}

Result warmCommand(Runner& runner, const Words&) {
    warmReset(*runner.machine);
    return ok();
}

Result setCommand(Runner& runner, const Words& args) {
    if (args.empty()) {
        return scriptError("set needs NAME=VALUE");
    }
    // Assignments take effect one by one, left to right, so a latch set first already decides
    // where a mem[...] later on the same line goes. When one fails, those before it stay done.
    for (const std::string& word : args) {
        std::string name, text, problem;
        int64_t value = 0;
        NameRef ref;
        if (!splitAssignment(word, name, text) || !parseNumber(text, value)) {
            return scriptError("set needs NAME=VALUE, got '" + word + "'");
        }
        if (!resolve(runner, name, ref, problem)) {
            return scriptError(problem);
        }
        // A read-only variable has an empty `set`, which counts as not stored without being
        // called. Families are called without that test, so each must have a setter.
        const bool stored = ref.variable ? ref.variable->set && ref.variable->set(runner, value)
                                         : ref.indexed->set(runner, ref.index, value);
        if (!stored) {
            return scriptError("cannot set '" + word + "'");
        }
    }
    return ok();
}

// poke ADDR BYTE ... through writeByte; pokei OFFSET BYTE ... straight into MemoryImage.
Result pokeCommand(Runner& runner, const Words& args, bool throughPaging) {
    int64_t start = 0;
    if (args.size() < 2 || !parseNumber(args[0], start)) {
        return scriptError("poke needs an address and bytes");
    }
    const int64_t limit = throughPaging ? 0x10000 : kMemoryImageSize;
    for (std::size_t k = 1; k < args.size(); ++k) {
        int64_t value = 0;
        // The first byte word has k = 1 and goes to `start` itself. Each byte is checked at its
        // own address just before it is written, without wrapping: poke 0xFFFF 1 2 stores the 1
        // and then fails on the 2.
        const int64_t at = start + static_cast<int64_t>(k - 1);
        if (!parseNumber(args[k], value) || value < 0 || value > 255 || at < 0 || at >= limit) {
            return scriptError("bad byte or address in poke: '" + args[k] + "'");
        }
        if (throughPaging) {
            int32_t address = static_cast<int32_t>(at);
            writeByte(*runner.machine, address, static_cast<int>(value));
        } else {
            runner.machine->state.memory.bytes[at] = static_cast<uint8_t>(value);
        }
    }
    return ok();
}

Result printCommand(Runner& runner, const Words& args) {
    if (args.empty()) {
        return scriptError("print needs names");
    }
    // The line is collected first and written only when all names are resolved, so an unknown name
    // prints an error and no partial line.
    std::string line;
    for (const std::string& name : args) {
        NameRef ref;
        std::string problem;
        if (!resolve(runner, name, ref, problem)) {
            return scriptError(problem);
        }
        if (!line.empty()) {
            line += ' ';
        }
        line += name + "=" + valueOf(runner, ref);
    }
    *runner.out << line << "\n";
    return ok();
}

Result expectCommand(Runner& runner, const Words& args) {
    if (args.empty()) {
        return scriptError("expect needs NAME=VALUE");
    }
    // Stops at the first mismatch; later words on the line are not looked at.
    for (const std::string& word : args) {
        std::string name, wanted, problem;
        NameRef ref;
        if (!splitAssignment(word, name, wanted)) {
            return scriptError("expect needs NAME=VALUE, got '" + word + "'");
        }
        if (!resolve(runner, name, ref, problem)) {
            return scriptError(problem);
        }
        const std::string actual = valueOf(runner, ref);
        int64_t wantedNumber = 0;
        int64_t actualNumber = 0;
        // When both sides are numbers they are compared by value, so pc=0x19F4 matches the printed
        // 6644. Otherwise the texts must be equal, quotes included, as with `prefix`.
        const bool numeric = parseNumber(wanted, wantedNumber) && parseNumber(actual, actualNumber);
        if (numeric ? wantedNumber != actualNumber : wanted != actual) {
            *runner.err << "expect failed: " << name << "=" << actual << ", expected " << wanted
                        << "\n";
            return {Status::ExpectFailed, "expect failed"};
        }
    }
    return ok();
}

Result mnemonicCommand(Runner& runner, const Words& args) {
    int64_t opcode = 0;
    if (args.empty() || args.size() > 2 || !parseNumber(args[0], opcode) || opcode < 0 ||
        opcode > 255) {
        return scriptError("mnemonic needs OPCODE [PREFIX]");
    }
    // The prefix as a word (DDCB) or quoted ("" for none, as `print prefix` writes it).
    std::string prefix = args.size() == 2 ? args[1] : "";
    // The length test keeps a single '"' from being taken as both the opening and the closing
    // quote, and makes the subtraction of 2 valid.
    if (prefix.size() >= 2 && prefix.front() == '"' && prefix.back() == '"') {
        prefix = prefix.substr(1, prefix.size() - 2);
    }
    *runner.out << mnemonicOf(embeddedMnemonicTable(), static_cast<int>(opcode), prefix) << "\n";
    return ok();
}

Result logCommand(Runner& runner, const Words& args) {
    if (args.size() != 1) {
        return scriptError("log needs one of message, out, in, floppy");
    }
    DebugLogs& logs = runner.machine->logs;
    // Picks the list by its script name; an unknown word falls through to null, which is refused
    // before the loop uses the pointer.
    const LogList* log = args[0] == "message"  ? &logs.message
                         : args[0] == "out"    ? &logs.portWrite
                         : args[0] == "in"     ? &logs.portRead
                         : args[0] == "floppy" ? &logs.floppy
                                               : nullptr;
    if (log == nullptr) {
        return scriptError("unknown log '" + args[0] + "'");
    }
    // The "end" line after the entries is written even for an empty log, so whoever reads the
    // output knows where the list stops.
    for (const std::string& line : log->lines) {
        *runner.out << line << "\n";
    }
    *runner.out << "end\n";
    return ok();
}

}  // namespace

// Fills all three tables: variables, families and commands. It has to run before
// registerSessionCommands, which wraps commands that are already registered.
void registerMachineCommands(Runner& runner) {
    addRegisters(runner);
    addIndexed(runner);
    runner.commands["cold"] = coldCommand;
    runner.commands["warm"] = warmCommand;
    runner.commands["set"] = setCommand;
    runner.commands["poke"] = [](Runner& r, const Words& a) { return pokeCommand(r, a, true); };
    runner.commands["pokei"] = [](Runner& r, const Words& a) { return pokeCommand(r, a, false); };
    runner.commands["print"] = printCommand;
    runner.commands["expect"] = expectCommand;
    runner.commands["mnemonic"] = mnemonicCommand;
    runner.commands["log"] = logCommand;
}

}  // namespace k8::runner
