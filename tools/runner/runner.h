#pragma once
// The headless runner: the whole machine without windows, driven by a script of one command per
// line ('#' starts a comment). It is the programs' automation interface, used by the tests, the
// benchmarks and anyone scripting the emulator.
//
// Commands and the names that `set`, `print` and `expect` know are registered in tables, one
// registration function per concern (runner_*.cpp), so that each file adds its own.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/run/slice.h"

namespace k8::runner {

using Words = std::vector<std::string>;

enum class Status {
    Ok,
    ExpectFailed,  // exit 1
    ScriptError,   // exit 2, the message names the problem (a bad line, an output file not written)
    Fatal,         // exit 1: the machine cannot go on (a ROM file error)
};

struct Result {
    Status status = Status::Ok;
    std::string message;
};

inline Result ok() {
    return {};
}
inline Result scriptError(std::string message) {
    return {Status::ScriptError, std::move(message)};
}

struct Runner;

// A command: the words after its name.
using Command = std::function<Result(Runner&, const Words& args)>;

// A name that `set`, `print` and `expect` understand. `get` gives the value as printed (decimal,
// or a quoted text); `set` is empty for read-only names and returns false on a bad value.
struct Variable {
    std::function<std::string(Runner&)> get;
    std::function<bool(Runner&, int64_t value)> set;
};

// A family of names with an index, like mem[ADDR] or latch[PORT].
struct IndexedVariable {
    std::function<std::string(Runner&, int64_t index)> get;
    std::function<bool(Runner&, int64_t index, int64_t value)> set;
};

struct Runner {
    std::unique_ptr<Machine> machine;
    std::ostream* out = nullptr;
    std::ostream* err = nullptr;

    std::map<std::string, Command> commands;
    std::map<std::string, Variable> variables;
    std::map<std::string, IndexedVariable> indexed;

    // Hooks that other concerns fill: called after every slice the runner completes (the sound
    // block, say) and once when the script ends. An end hook that could not finish its work (an
    // output file that could not be written) says so in its result.
    std::vector<std::function<void(Runner&)>> afterSlice;
    std::vector<std::function<Result(Runner&)>> atEnd;

    // The audio sink: the run commands call it with the 890 samples of every block that the
    // slice's sound plays (the --wav option sets it). Empty: the blocks are dropped.
    std::function<void(Runner&, const uint8_t* samples, int count)> playWave;

    // Options from the command line that later commands read.
    std::string wavPath;
    bool fullZ80 = false;
};

Machine& machineOf(Runner& runner);

// A number in decimal or 0x hex (a leading '-' allowed); false when the text is not one.
bool parseNumber(const std::string& text, int64_t& value);

// Splits a script line into words; a double-quoted word keeps its spaces (and "\r" stays as the
// two characters for the command to read). Returns false on an unterminated quote.
bool splitWords(const std::string& line, Words& words);

// A file name given as a word: a word in double quotes is the text between them (a name with
// blanks, or "" for no name); any other word is the name as it stands.
std::string fileName(const std::string& word);

// Registration, one function per concern; the comment above each lists what it registers (a new
// command joins the list of its concern).
// Commands cold warm set poke pokei print mnemonic log expect; the registers, mem, img, latch,
// crtc, keys, the floppy and tvc64plus options.
void registerMachineCommands(Runner& runner);
// Commands run step out in key type; the loop's values and the run options.
void registerRunCommands(Runner& runner);
// Commands load-snap save-snap load-cas save-cas load-crt unload.
void registerMediaCommands(Runner& runner);
// Command screenshot; the sound options and the --wav sink.
void registerPictureCommands(Runner& runner);
// Commands record replay rewind; rewindreach and rewindbytes. Registered last: it wraps the
// commands of kEditCommands (runner_session.cpp) so that a recording keeps them as edits.
void registerSessionCommands(Runner& runner);

// One slice as the run commands run it: unpaced, its sound to the audio sink, then the
// after-slice hooks.
SliceResult runnerSlice(Runner& runner);

// --replay FILE: plays the recording; the exit status (0, or 1 / 2 as for a script).
int replaySessionFile(Runner& runner, const std::string& path);

// Runs one script line. Empty lines and comments are Ok.
Result runLine(Runner& runner, const std::string& line);

}  // namespace k8::runner
