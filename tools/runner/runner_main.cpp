// kestrel8fd-run / kestrel8-run: the headless runner.
//
//   kestrel8fd-run [--dir DIR] [--wav FILE] [--full-z80] [SCRIPT]
//   kestrel8fd-run [--dir DIR] [--wav FILE] --replay FILE.k8r
//   kestrel8fd-run --cpm FILE.COM [--full-z80]
//   kestrel8fd-run --help | --version
//
// Exit status: 0 when the script ran to its end; 1 on a failed `expect`, or when a file the
// machine loads cannot be read (a ROM file error, the --cpm program); 2 on a script error (the
// message names the line), when the script cannot be read, and when an output file (--wav,
// screenshot) cannot be written; 128 + the signal's number after SIGTERM or SIGINT, which end
// the script at the next slice or line as its end would (a recording and the WAV file are
// finished and written).

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "core/hardware/reset.h"
#include "core/hardware/wave.h"
#include "core/host/quit_signals.h"
#include "core/run/emulation.h"
#include "cpm_exerciser.h"
#include "kestrel8/build_config.h"
#include "runner.h"
#include "wav_sink.h"

namespace {

const char* kUsage =
    "usage: kestrel8fd-run [--dir DIR] [--wav FILE] [--full-z80] [SCRIPT]\n"
    "       kestrel8fd-run [--dir DIR] [--wav FILE] --replay FILE.k8r\n"
    "       kestrel8fd-run --cpm FILE.COM [--full-z80]\n"
    "       kestrel8fd-run --help | --version\n"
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
    bool version = false;
};

bool parseCommandLine(int argc, char** argv, CommandLine& line) {
    for (int k = 1; k < argc; ++k) {
        const std::string word = argv[k];
        const bool hasValue = k + 1 < argc;
        if (word == "--help" || word == "-h") {
            line.help = true;
        } else if (word == "--version") {
            line.version = true;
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

// A script line longer than this is no script: reading stops there (a file of zeros or a device
// would otherwise grow the line without end).
constexpr std::size_t kLongestLine = 1 << 20;

enum class LineRead { Line, End, TooLong, Failed };

// The next line without its '\n'; a last line without one counts too.
LineRead readLine(std::FILE* script, std::string& line) {
    line.clear();
    for (int ch = std::getc(script); ch != EOF; ch = std::getc(script)) {
        if (ch == '\n') {
            return LineRead::Line;
        }
        if (line.size() == kLongestLine) {
            return LineRead::TooLong;
        }
        line += static_cast<char>(ch);
    }
    if (std::ferror(script)) {
        // A quit signal interrupts a read that waits for the next line.
        return k8::quitSignal() != 0 ? LineRead::End : LineRead::Failed;
    }
    return line.empty() ? LineRead::End : LineRead::Line;
}

int exitStatusOf(const k8::runner::Result& result) {
    using k8::runner::Status;
    switch (result.status) {
        case Status::Ok: return 0;
        case Status::ExpectFailed:
        case Status::Fatal: return 1;
        case Status::ScriptError: return 2;
    }
    return 2;
}

int runScript(k8::runner::Runner& runner, std::FILE* script, const std::string& scriptName) {
    using k8::runner::Status;
    std::string text;
    int lineNumber = 0;
    for (;;) {
        const LineRead read = readLine(script, text);
        if (read == LineRead::End) {
            return 0;
        }
        if (read == LineRead::Failed) {
            std::cerr << "cannot read script " << scriptName << ": " << std::strerror(errno)
                      << "\n";
            return 2;
        }
        ++lineNumber;
        if (read == LineRead::TooLong) {
            std::cerr << "line " << lineNumber << ": longer than " << kLongestLine
                      << " characters\n";
            return 2;
        }
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        const k8::runner::Result result = k8::runner::runLine(runner, text);
        if (result.status == Status::Fatal) {
            std::cerr << result.message << "\n";
        } else if (result.status != Status::Ok) {
            std::cerr << "line " << lineNumber << ": " << result.message << "\n";
        }
        if (result.status != Status::Ok) {
            return exitStatusOf(result);
        }
        if (k8::quitSignal() != 0) {
            return 0;
        }
    }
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
    if (line.version) {
        std::cout << (k8::kFullBuild ? "kestrel8fd-run " : "kestrel8-run ") << k8::kVersion << "\n";
        return 0;
    }
    if (!line.cpmFile.empty()) {
        return k8::runner::runCpmExerciser(line.cpmFile, line.fullZ80, std::cout, std::cerr);
    }

    std::error_code noDirectory;
    if (!std::filesystem::is_directory(line.directory, noDirectory)) {
        std::cerr << (k8::kFullBuild ? "kestrel8fd-run" : "kestrel8-run") << ": --dir "
                  << line.directory << ": no such directory\n";
        return 2;
    }

    k8::catchQuitSignals(k8::InterruptedCalls::Fail);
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
        std::error_code error;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
        std::cerr << k8::romFileErrorLine(loaded.failedFile, line.directory,
                                          error ? std::filesystem::path() : self.parent_path())
                  << "\n";
        return 1;
    }
    k8::enterEmulation(*runner.machine);
    if (!line.wavPath.empty() && !k8::runner::openWavSink(runner, line.wavPath)) {
        return 2;
    }

    int status = 0;
    if (!line.replayFile.empty()) {
        status = k8::runner::replaySessionFile(runner, line.replayFile);
    } else if (line.script.empty()) {
        status = runScript(runner, stdin, "from standard input");
    } else {
        std::FILE* script = std::fopen(line.script.c_str(), "rb");
        if (script == nullptr) {
            std::cerr << "cannot read script " << line.script << ": " << std::strerror(errno)
                      << "\n";
            return 2;
        }
        status = runScript(runner, script, line.script);
        std::fclose(script);
    }
    // The outputs are finished whatever the script's end; a failure among them fails a script
    // that had succeeded.
    for (const auto& hook : runner.atEnd) {
        const k8::runner::Result result = hook(runner);
        if (result.status != k8::runner::Status::Ok) {
            std::cerr << result.message << "\n";
            if (status == 0) {
                status = exitStatusOf(result);
            }
        }
    }
    if (const int signal = k8::quitSignal(); signal != 0) {
        std::cerr << "ended by signal " << signal << " (" << strsignal(signal)
                  << "): the outputs are finished\n";
        return 128 + signal;
    }
    return status;
}
