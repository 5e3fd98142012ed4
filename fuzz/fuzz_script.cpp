// The headless runner's script language: any text, line by line, on a cold-started machine.
//
// Each case cold-starts the machine from a ROM set in the process's scratch directory and runs
// up to 64 lines of the input through runLine, as the runner's main loop does, until one is
// fatal. The machine's files live in that directory alone; `screenshot`, which writes to any
// path the script names (the runner trusts its script as a shell trusts its own), is left out so
// that the fuzzer cannot write over files of the host. Commands that run the machine get their
// counts cut down, so a case stays short; every other word reaches the runner unchanged.

#include <set>
#include <sstream>
#include <string>

#include "core/emulation.h"
#include "core/reset.h"
#include "fuzz_support.h"
#include "runner/runner.h"

namespace {

using namespace k8;
namespace fs = std::filesystem;

constexpr int kMaxLines = 64;
constexpr int64_t kMaxCount = 3;

struct World {
    runner::Runner runner;
    std::ostringstream out;
    fs::path directory;
};

World& world() {
    static World* w = [] {
        auto* created = new World;
        created->directory = fuzz::scratchDirectory() / "script";
        fs::create_directories(created->directory);
        fuzz::writeRomSet(created->directory);
        runner::Runner& r = created->runner;
        r.machine = makeMachine();
        r.out = &created->out;
        r.err = &created->out;
        runner::registerMachineCommands(r);
        runner::registerRunCommands(r);
        runner::registerMediaCommands(r);
        runner::registerPictureCommands(r);
        return created;
    }();
    return *w;
}

// The commands that run the machine for a count of slices, instructions or frames.
bool runsTheMachine(const std::string& command) {
    static const std::set<std::string> names = {"run", "step", "type", "key", "out", "in"};
    return names.count(command) != 0;
}

std::string shortened(const std::string& line) {
    runner::Words words;
    if (!runner::splitWords(line.substr(0, line.find('#')), words) || words.empty()) {
        return line;
    }
    if (words[0] == "screenshot") {
        return "";
    }
    if (!runsTheMachine(words[0])) {
        return line;
    }
    // "run until pc=ADDR" alone runs up to 1000 slices: give it the short count.
    if (words.size() == 3 && words[0] == "run" && words[1] == "until") {
        words.push_back(std::to_string(kMaxCount));
    }
    std::string result;
    for (const std::string& word : words) {
        int64_t value = 0;
        const bool large = runner::parseNumber(word, value) && (value > kMaxCount || value < 0);
        result += (large ? std::to_string(value & kMaxCount) : word) + " ";
    }
    return result;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    World& w = world();
    runner::Runner& r = w.runner;
    Machine& m = *r.machine;
    m.settings = Settings{};
    m.cartridgeFile.clear();
    m.directory = w.directory.string();
    m.logs = DebugLogs{};
    m.notices = Notices{};
    if (!coldStart(m).ok) {
        fuzz::fail("the ROM set does not cold-start");
    }
    enterEmulation(m);

    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    for (int n = 0; n < kMaxLines && std::getline(script, line); ++n) {
        const runner::Result result = runner::runLine(r, shortened(line));
        if (result.status == runner::Status::Fatal) {
            break;
        }
    }
    w.out.str("");
    return 0;
}
