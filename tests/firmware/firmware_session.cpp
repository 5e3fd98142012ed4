/*
 * Runs a script in the headless runner and turns what it leaves behind into data a test can check.
 * run() appends the log commands to the script, cuts the runner's output back into printout and
 * three logs, and loads the captured samples. A screenshot the script stored under shot() is
 * loaded by picture(), so run() has to come first; the picture then goes to readScreenText() or
 * goldenDifference(). Badly ended logs and unreadable pictures are reported as non-fatal test
 * failures, so the caller goes on with a partly filled result.
 */
#include "firmware_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <sstream>

namespace k8::test {

namespace {

constexpr int kColumns = 32;
constexpr int kRows = 30;
constexpr int kCellPixels = 16;     // 8 TVC pixels of 2 x 2 host pixels
constexpr int kFontOffset = 0x100;  // in the table half, TVC12_D3.rom
constexpr int kGlyphs = 96;

// A final newline gives no extra empty line, so output that closes with "end\n" has "end" as its
// last element, which run() relies on.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        lines.push_back(line);
    }
    return lines;
}

// The samples of the data chunk of a RIFF/WAVE file.
std::vector<uint8_t> wavSamples(const std::vector<uint8_t>& file) {
    // The first chunk starts at 12, after "RIFF", the size and "WAVE". A chunk needs at least its
    // 8 header bytes to be looked at.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        const std::string id(file.begin() + at, file.begin() + at + 4);
        const std::size_t size =
            file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | std::size_t{file[at + 7]} << 24;
        if (id == "data") {
            // A declared size beyond the end of the file is cut to the bytes that are there.
            const std::size_t end = std::min(file.size(), at + 8 + size);
            return {file.begin() + at + 8, file.begin() + end};
        }
        // Chunks are padded to an even length and the size leaves the pad byte out: a chunk of
        // size 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return {};
}

}  // namespace

namespace {

// The value of NAME on one print line, or -1.
long long valueOnLine(const std::string& line, const std::string& name) {
    long long value = -1;
    std::istringstream words(line);
    std::string word;
    while (words >> word) {
        // The "=" belongs to the match, so asking for A does not pick up AB=3. When a name occurs
        // twice on a line, the later value stands.
        if (word.rfind(name + "=", 0) == 0) {
            value = std::stoll(word.substr(name.size() + 1));
        }
    }
    return value;
}

}  // namespace

long long FirmwareRun::printedValue(const std::string& name) const {
    long long value = -1;
    for (const std::string& line : printed) {
        const long long onLine = valueOnLine(line, name);
        // A line without the name yields -1 and leaves the value of an earlier line in place.
        value = onLine >= 0 ? onLine : value;
    }
    return value;
}

long long FirmwareRun::printedValue(const std::string& name, std::size_t line) const {
    return line < printed.size() ? valueOnLine(printed[line], name) : -1;
}

std::string FirmwareSession::shot(const std::string& name) const {
    return (runner_ / (name + ".png")).string();
}

FirmwareRun FirmwareSession::run(const std::string& script, bool captureWav,
                                 const std::vector<std::string>& options) const {
    std::vector<std::string> args = options;
    const std::string wavPath = (runner_ / "sound.wav").string();
    if (captureWav) {
        args.push_back("--wav");
        args.push_back(wavPath);
    }
    FirmwareRun result;
    // The leading newline ends a last script line that has none. The order of the log commands
    // fixes the order in which the output is taken apart below.
    result.process = runner_.run(script + "\nlog message\nlog out\nlog in\n", args);
    std::vector<std::string> lines = splitLines(result.process.out);
    if (result.process.exitCode != 0) {
        // The script stopped before the logs; the caller looks at the exit status.
        result.printed = lines;
        return result;
    }
    // The three logs close with "end" each, the port-read log last; the script's own printout
    // before them is lines of NAME=VALUE.
    std::array<std::vector<std::string>*, 3> logs{&result.portReadLog, &result.portWriteLog,
                                                  &result.messageLog};
    // The output is cut from the back, with `end` one past the part not yet assigned. For A=1, m,
    // end, end, end the read log takes the last "end" and is empty, the write log likewise, the
    // message log gets m, and A=1 is left as the printout.
    std::size_t end = lines.size();
    for (std::vector<std::string>* log : logs) {
        if (end == 0 || lines[end - 1] != "end") {
            ADD_FAILURE() << "the runner's output does not end with the logs:\n"
                          << result.process.out << result.process.err;
            return result;
        }
        std::size_t begin = end - 1;
        // A log reaches back to the "end" of the log before it. The message log has no such line
        // before it, so there the first line with a '=' marks the script's printout.
        while (begin > 0 && lines[begin - 1] != "end" &&
               lines[begin - 1].find('=') == std::string::npos) {
            --begin;
        }
        // The closing "end" is left out of the log, and the next log has to close right before
        // `begin`.
        log->assign(lines.begin() + begin, lines.begin() + end - 1);
        end = begin;
    }
    result.printed.assign(lines.begin(), lines.begin() + end);
    if (captureWav) {
        result.wav = wavSamples(readFile(wavPath));
    }
    return result;
}

RgbPicture FirmwareSession::picture(const std::string& name) const {
    RgbPicture picture;
    std::string error;
    // EXPECT rather than ASSERT: the function returns a value, and after a failure the caller
    // still gets the picture as far as it was filled.
    EXPECT_TRUE(readPng(shot(name), picture, error)) << error;
    return picture;
}

std::vector<std::string> logProblems(const FirmwareRun& run) {
    std::vector<std::string> problems;
    for (const std::string& line : run.messageLog) {
        // Other message lines are let through, while each line of the two port logs counts as a
        // problem.
        if (line.find("OPCODE: ") != std::string::npos ||
            line.find("64k+ Lapozas!") != std::string::npos) {
            problems.push_back("message log: " + line);
        }
    }
    for (const std::string& line : run.portWriteLog) {
        problems.push_back("port-write log: " + line);
    }
    for (const std::string& line : run.portReadLog) {
        problems.push_back("port-read log: " + line);
    }
    return problems;
}

void expectCleanLogs(const FirmwareRun& run) {
    for (const std::string& problem : logProblems(run)) {
        ADD_FAILURE() << problem;
    }
}

std::string ScreenText::row(int index) const {
    std::string text = rows.at(index);
    // For a row of blanks only, find_last_not_of gives npos; adding 1 wraps it to 0 and the whole
    // text is erased. An index outside `rows`, which is empty after a failed read, throws from
    // at().
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

int ScreenText::find(const std::string& text) const {
    for (int k = 0; k < static_cast<int>(rows.size()); ++k) {
        // rfind with position 0 tests the start of the row only, so text further right does not
        // match.
        if (rows[k].rfind(text, 0) == 0) {
            return k;
        }
    }
    return -1;
}

// Each cell is packed into a 64-bit number and looked up among the font's glyphs packed the same
// way, so a cell has to match a glyph exactly. A picture other than 512 x 480 is reported and
// gives no rows.
ScreenText readScreenText(const RgbPicture& shot) {
    ScreenText text;
    if (shot.width != kColumns * kCellPixels || shot.height != kRows * kCellPixels) {
        ADD_FAILURE() << "a screenshot of " << shot.width << " x " << shot.height
                      << " is no text screen";
        return text;
    }
    const std::vector<uint8_t> tables = firmwareFile("TVC12_D3.rom");
    std::map<uint64_t, char> glyphs;
    for (int code = 0; code < kGlyphs; ++code) {
        uint64_t bits = 0;
        for (int line = 0; line < 8; ++line) {
            // The top line of the glyph ends up in the highest byte. Code 1, the character 0x21,
            // is read from 0x108 to 0x10F.
            bits = bits << 8 | tables.at(kFontOffset + code * 8 + line);
        }
        // emplace keeps the first entry, so of two characters with the same shape the lower code
        // is reported.
        glyphs.emplace(bits, static_cast<char>(0x20 + code));
    }
    // The background is the colour most of the screen shows.
    std::map<uint32_t, int> counts;
    // One sample for each 2 x 2 block is enough, as a TVC pixel covers the whole block.
    for (int y = 0; y < shot.height; y += 2) {
        for (int x = 0; x < shot.width; x += 2) {
            ++counts[shot.pixel(x, y)];
        }
    }
    const uint32_t background =
        std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) {
            return a.second < b.second;
        })->first;

    for (int row = 0; row < kRows; ++row) {
        std::string line;
        for (int column = 0; column < kColumns; ++column) {
            uint64_t bits = 0;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const bool ink = shot.pixel(column * kCellPixels + 2 * x,
                                                row * kCellPixels + 2 * y) != background;
                    // Left to right and top to bottom, the same bit order as the glyph keys; any
                    // colour other than the background counts as ink.
                    bits = bits << 1 | (ink ? 1 : 0);
                }
            }
            // The cursor inverts its cell; the firmware never prints the solid block, so a solid
            // cell is the cursor on a blank.
            const uint64_t inverted = ~bits;
            auto plain = glyphs.find(bits);
            auto under = glyphs.find(inverted);
            // Glyph 0x7F is refused here so that a solid cell falls through to the cursor branch.
            if (plain != glyphs.end() && plain->second != 0x7F) {
                line += plain->second;
            } else if (under != glyphs.end()) {
                line += under->second;
                // If several cells match inverted, the last one in reading order is the reported
                // cursor.
                text.cursorRow = row;
                text.cursorColumn = column;
            } else {
                line += '?';
            }
        }
        text.rows.push_back(line);
    }
    return text;
}

std::string goldenDifference(const RgbPicture& shot, const std::filesystem::path& shotPath,
                             const std::filesystem::path& golden, const std::string& keptName) {
    RgbPicture expected;
    std::string error;
    if (!readPng(golden.string(), expected, error)) {
        return golden.string() + ": " + error +
               " (KESTREL8_UPDATE_GOLDEN=1 writes the golden images)";
    }
    if (shot.width != expected.width || shot.height != expected.height) {
        return "the screenshot is " + std::to_string(shot.width) + " x " +
               std::to_string(shot.height) + ", the golden image " +
               std::to_string(expected.width) + " x " + std::to_string(expected.height);
    }
    int differing = 0;
    int firstX = -1;
    int firstY = -1;
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            // The count goes up only for a differing pixel, and its old value 0 singles out the
            // first one in reading order.
            if (shot.pixel(x, y) != expected.pixel(x, y) && differing++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (differing == 0) {
        return "";
    }
    // Kept beside the test program; the session's scratch directory goes.
    const std::filesystem::path kept = std::filesystem::current_path() / keptName;
    // With an error code the copy does not throw, so the difference is still returned if the copy
    // fails.
    std::error_code copyError;
    std::filesystem::copy_file(shotPath, kept, std::filesystem::copy_options::overwrite_existing,
                               copyError);
    return std::to_string(differing) + " pixels differ from " + golden.string() +
           ", the first at (" + std::to_string(firstX) + ", " + std::to_string(firstY) +
           "); the screenshot is kept as " + kept.string();
}

double toneFrequency(const uint8_t* block, int count) {
    std::vector<int> rises;
    for (int k = 1; k < count; ++k) {
        // A rise is a step from exactly 0x80, the level between pulses, to anything above it, so a
        // change between two higher levels is not counted.
        if (block[k] > 0x80 && block[k - 1] == 0x80) {
            rises.push_back(k);
        }
    }
    if (rises.size() < 3) {
        return 0;
    }
    // n rises span n - 1 periods. Rises at 10, 60 and 110 give 22050 * 2 / 100 = 441 Hz.
    return 22050.0 * static_cast<double>(rises.size() - 1) / (rises.back() - rises.front());
}

std::vector<uint8_t> firmwareFile(const std::string& name) {
    return readFile(std::filesystem::path(K8_BIN_DIR) / name);
}

}  // namespace k8::test
