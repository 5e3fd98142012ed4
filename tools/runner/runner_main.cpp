// kestrel8fd-run / kestrel8-run: the headless runner.
//
//   kestrel8fd-run [--dir DIR] [--wav FILE] [--full-z80] [SCRIPT]
//   kestrel8fd-run [--dir DIR] [--wav FILE] --replay FILE.k8r
//   kestrel8fd-run --cpm FILE.COM [--full-z80]
//
// Exit status: 0 when the script ran to its end, 1 on a failed `expect` or a ROM file error,
// 2 on a script error (the message names the line).

#include <fstream>
#include <iostream>
#include <string>

#include "core/emulation.h"
#include "core/reset.h"
#include "cpm_exerciser.h"
#include "runner.h"
#include "sound/wave.h"
#include "wav_sink.h"

namespace {

const char* kUsage =
    "usage: kestrel8fd-run [--dir DIR] [--wav FILE] [--full-z80] [SCRIPT]\n"
    "       kestrel8fd-run [--dir DIR] [--wav FILE] --replay FILE.k8r\n"
    "       kestrel8fd-run --cpm FILE.COM [--full-z80]\n"
    "Runs the machine headless: cold-starts it from the ROM files in DIR (default: the working\n"
    "directory), then runs SCRIPT (or standard input), one command per line, '#' starts a\n"
    "comment. See the README for the commands.\n";

struct CommandLine {
    std::string directory = ".";
    std::string wavPath;
    std::string cpmFile;
    std::string replayFile;
    std::string script;
    bool fullZ80 = false;
    bool help = false;
};

bool parseCommandLine(int argc, char** argv, CommandLine& line) {
    for (int k = 1; k < argc; ++k) {
        const std::string word = argv[k];
        const bool hasValue = k + 1 < argc;
        if (word == "--help" || word == "-h") {
            line.help = true;
        } else if (word == "--full-z80") {
            line.fullZ80 = true;
        } else if (word == "--dir" && hasValue) {
            line.directory = argv[++k];
        } else if (word == "--wav" && hasValue) {
            line.wavPath = argv[++k];
        } else if (word == "--cpm" && hasValue) {
            line.cpmFile = argv[++k];
        } else if (word == "--replay" && hasValue) {
            line.replayFile = argv[++k];
        } else if (word.rfind("--", 0) != 0 && line.script.empty()) {
            line.script = word;
        } else {
            return false;
        }
    }
    return true;
}

int runScript(k8::runner::Runner& runner, std::istream& script) {
    using k8::runner::Status;
    std::string text;
    int lineNumber = 0;
    while (std::getline(script, text)) {
        ++lineNumber;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        const k8::runner::Result result = k8::runner::runLine(runner, text);
        switch (result.status) {
            case Status::Ok:
                break;
            case Status::ExpectFailed:
                std::cerr << "line " << lineNumber << ": " << result.message << "\n";
                return 1;
            case Status::Fatal:
                std::cerr << result.message << "\n";
                return 1;
            case Status::ScriptError:
                std::cerr << "line " << lineNumber << ": " << result.message << "\n";
                return 2;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine line;
    if (!parseCommandLine(argc, argv, line)) {
        std::cerr << kUsage;
        return 2;
    }
    if (line.help) {
        std::cout << kUsage;
        return 0;
    }
    if (!line.cpmFile.empty()) {
        return k8::runner::runCpmExerciser(line.cpmFile, line.fullZ80, std::cout, std::cerr);
    }

    k8::runner::Runner runner;
    runner.machine = k8::makeMachine();
    runner.out = &std::cout;
    runner.err = &std::cerr;
    runner.fullZ80 = line.fullZ80;
    runner.wavPath = line.wavPath;
    runner.machine->directory = line.directory;
    runner.machine->settings.fullZ80 = line.fullZ80;
    k8::loadWaveTemplate(*runner.machine);
    k8::runner::registerMachineCommands(runner);
    k8::runner::registerRunCommands(runner);
    k8::runner::registerMediaCommands(runner);
    k8::runner::registerPictureCommands(runner);
    k8::runner::registerSessionCommands(runner);

    const k8::RomLoadResult loaded = k8::coldStart(*runner.machine);
    if (!loaded.ok) {
        std::cerr << k8::kRomFileError << loaded.failedFile << "\n";
        return 1;
    }
    k8::enterEmulation(*runner.machine);
    if (!line.wavPath.empty() && !k8::runner::openWavSink(runner, line.wavPath)) {
        std::cerr << "cannot write " << line.wavPath << "\n";
        return 2;
    }

    int status = 0;
    if (!line.replayFile.empty()) {
        status = k8::runner::replaySessionFile(runner, line.replayFile);
    } else if (line.script.empty()) {
        status = runScript(runner, std::cin);
    } else {
        std::ifstream script(line.script);
        if (!script) {
            std::cerr << "cannot read script " << line.script << "\n";
            return 2;
        }
        status = runScript(runner, script);
    }
    for (const auto& hook : runner.atEnd) {
        hook(runner);
    }
    return status;
}
