#pragma once
// Driving the free firmware through this build's headless runner, started on the programs'
// directory where the firmware files were assembled, and reading back what a session left: the
// runner's printout, the message, port-write and port-read logs, the WAV capture, screenshots
// and the text the console shows on them.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/runner_session.h"

namespace k8::test {

// Slices from the cold start to a moment when the prompt is up and its cursor shows.
inline constexpr const char* kToPrompt = "run 8\n";
// The samples of one sound block (one slice).
inline constexpr int kWaveBlock = 890;

struct FirmwareRun {
    ProcessResult process;
    std::vector<std::string> printed;  // the lines before the logs
    std::vector<std::string> messageLog;
    std::vector<std::string> portWriteLog;
    std::vector<std::string> portReadLog;
    std::vector<uint8_t> wav;  // the samples of every block played, when captured

    // The value of NAME from the runner's `print` lines (the last one printed), or -1.
    long long printedValue(const std::string& name) const;
    // The value of NAME on the print line with that index (0 the first), or -1.
    long long printedValue(const std::string& name, std::size_t line) const;
};

class FirmwareSession {
public:
    // The path of a screenshot NAME.png in the session's scratch directory, for the script.
    std::string shot(const std::string& name) const;

    // Runs the script (cold-started on the firmware, in the scratch directory), with the WAV
    // capture when asked and any further runner options, and appends the log printouts.
    FirmwareRun run(const std::string& script, bool captureWav = false,
                    const std::vector<std::string>& options = {}) const;

    RgbPicture picture(const std::string& name) const;

    // The scratch directory: the runner's working directory, where relative names land.
    const TempDir& dir() const { return runner_.dir(); }

private:
    RunnerSession runner_{Roms::Firmware};
};

// What is wrong with the logs of a run: the message log's lines that report an opcode the CPU
// does not emulate or that the small build adds for the 64+ paging port, and any line in the
// port logs (the firmware uses only handled ports). Empty for a clean run.
std::vector<std::string> logProblems(const FirmwareRun& run);

// Expects the logs of a run to be clean.
void expectCleanLogs(const FirmwareRun& run);

// The text of the 4-colour console read back from a screenshot with the firmware's own font.
struct ScreenText {
    std::vector<std::string> rows;  // 30 rows of 32 characters; '?' marks a cell that is no glyph
    int cursorRow = -1;             // the inverted cell of the cursor, -1 when none shows
    int cursorColumn = -1;

    // The row's text without the trailing blanks.
    std::string row(int index) const;
    // The index of the first row that starts with `text`, or -1.
    int find(const std::string& text) const;
};
ScreenText readScreenText(const RgbPicture& shot);

// How a screenshot differs from a golden image, pixel by pixel; empty when every pixel is the
// same. A screenshot that differs is kept as `keptName` in the working directory, for a look.
std::string goldenDifference(const RgbPicture& shot, const std::filesystem::path& shotPath,
                             const std::filesystem::path& golden, const std::string& keptName);

// The tone frequency of one 890-sample block (from the distance of its rising edges), 0 when the
// block holds fewer than three.
double toneFrequency(const uint8_t* block, int count);

// A file of the programs' directory.
std::vector<uint8_t> firmwareFile(const std::string& name);

}  // namespace k8::test
