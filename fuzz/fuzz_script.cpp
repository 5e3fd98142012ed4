// The headless runner's script language: any text, line by line, on a running machine.
//
// The process cold-starts one machine from a ROM set in its scratch directory and lets it run
// into the firmware; each case starts from a copy of that machine's state (with its settings,
// empty logs, notices and key queue, no cartridge, and only the ROM set in the directory) and a
// runner whose run commands start afresh (the loop entered, as after the runner's start), and
// runs up to 64 lines of the input through runLine, as the runner's main loop does, until one is
// fatal. Every word reaches the runner unchanged, every port and value
// included, except where a case would take long or reach outside its directory:
//   - `screenshot` is left out: it writes to any path the script names (the runner trusts its
//     script as a shell trusts its own), and the fuzzer must not write over files of the host;
//   - a valid count of slices or instructions is cut (run, run until: 1 slice; type: 1 slice
//     and its first key; step: 64), and a command that runs slices starts its first slice near
//     the slice's end, so that it runs a few thousand T-states and then the whole slice work;
//   - at most 8 lines of a case run the machine; later ones are skipped.
// Loading the ROM set again (`cold`) is left as it is: it is one of the runner's commands.
//
// The harness's own code is left out of the coverage instrumentation: it is no path of the
// runner or the machine, and its compare tracing only costs time.

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/run/emulation.h"
#include "fuzz_support.h"
#include "runner/runner.h"

namespace {

using namespace k8;
namespace fs = std::filesystem;

constexpr int kMaxLines = 64;
constexpr int kMaxRunningLines = 8;
constexpr int64_t kMaxSteps = 64;
// Where a shortened slice starts: about 2,000 instructions before its end.
constexpr int32_t kShortSliceStart = kSliceLength - 8192;

const std::set<std::string>& romSetNames() {
    static const std::set<std::string> names = {
        "TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom", "TVC22_D6.rom",
        "TVC22_D4.rom", "TVC22_D7.rom", "hbf.rom",      "proba.dsk",
    };
    return names;
}

struct World {
    fs::path directory;
    std::unique_ptr<Machine> rested;  // cold-started with the Floppy option on, run 20 slices
    runner::Runner runner;            // its machine is the case's machine
    std::ostringstream out;
};

World& world() {
    static World* w = [] {
        auto* created = new World;
        created->directory = fuzz::scratchDirectory() / "script";
        created->rested = fuzz::restedMachine(created->directory, true);
        runner::Runner& r = created->runner;
        r.machine = makeMachine();
        // The disk images are read once here and never written: every case shares them.
        r.machine->disks = created->rested->disks;
        r.out = &created->out;
        r.err = &created->out;
        runner::registerMachineCommands(r);
        runner::registerMediaCommands(r);
        runner::registerPictureCommands(r);
        return created;
    }();
    return *w;
}

// The directory as the process made it: files a case saved are gone before the next one.
[[clang::no_sanitize("coverage")]] void removeSavedFiles(const fs::path& directory) {
    std::error_code error;
    std::vector<fs::path> saved;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory, error)) {
        if (romSetNames().count(entry.path().filename().string()) == 0) {
            saved.push_back(entry.path());
        }
    }
    for (const fs::path& path : saved) {
        fs::remove_all(path, error);
    }
}

enum class Kind { Plain, Skipped, RunsSlices, Steps };

// What a command costs: nothing much, slices, or instructions.
Kind kindOf(const std::string& command) {
    if (command == "screenshot") {
        return Kind::Skipped;
    }
    if (command == "run" || command == "type") {
        return Kind::RunsSlices;
    }
    return command == "step" ? Kind::Steps : Kind::Plain;
}

bool isCount(const std::string& word) {
    int64_t value = 0;
    return runner::parseNumber(word, value) && value >= 1;
}

std::string joined(const runner::Words& words) {
    std::string line;
    for (const std::string& word : words) {
        line += word + " ";
    }
    return line;
}

// The lines a script line becomes (none when it is skipped); `running` counts the lines of the
// case that run the machine.
[[clang::no_sanitize("coverage")]] std::vector<std::string> shortened(const std::string& line,
                                                                      int& running) {
    runner::Words words;
    if (!runner::splitWords(line.substr(0, line.find('#')), words) || words.empty()) {
        return {line};
    }
    const Kind kind = kindOf(words[0]);
    if (kind == Kind::Plain) {
        return {line};
    }
    if (kind == Kind::Skipped || ++running > kMaxRunningLines) {
        return {};
    }
    if (kind == Kind::Steps) {
        if (words.size() == 2 && isCount(words[1])) {
            int64_t steps = 0;
            runner::parseNumber(words[1], steps);
            words[1] = std::to_string(std::min(steps, kMaxSteps));
        }
        return {joined(words)};
    }
    const bool until = words.size() >= 2 && words[0] == "run" && words[1] == "until";
    const std::size_t countAt = until ? 3 : words[0] == "run" ? 1 : 2;
    if (words[0] == "type" && words.size() >= 2 && words[1].size() > 3 && words[1].front() == '"' &&
        words[1].back() == '"') {
        const bool enter = words[1].compare(1, 2, "\\r") == 0;
        words[1] = "\"" + words[1].substr(1, enter ? 2 : 1) + "\"";
    }
    if (until && words.size() == 3) {
        words.push_back("1");
    } else if (words.size() > countAt && isCount(words[countAt])) {
        words[countAt] = "1";
    } else if (words[0] == "type" && words.size() == 2) {
        words.push_back("1");
    }
    return {"set slicecycles=" + std::to_string(kShortSliceStart), joined(words)};
}

}  // namespace

extern "C" [[clang::no_sanitize("coverage")]] int LLVMFuzzerTestOneInput(const uint8_t* data,
                                                                         std::size_t size) {
    World& w = world();
    removeSavedFiles(w.directory);
    runner::Runner& r = w.runner;
    Machine& m = *r.machine;
    fuzz::copyMachineState(m, *w.rested);
    m.keyInput = KeyQueue{};
    m.cartridgeFile.clear();
    m.directory = w.directory.string();
    runner::registerRunCommands(r);

    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    int running = 0;
    bool fatal = false;
    for (int n = 0; n < kMaxLines && !fatal && std::getline(script, line); ++n) {
        for (const std::string& part : shortened(line, running)) {
            if (runner::runLine(r, part).status == runner::Status::Fatal) {
                fatal = true;
                break;
            }
        }
    }
    w.out.str("");
    return 0;
}
