// The golden cases: each folder of tests/firmware/cases holds a runner script that drives the
// free firmware to a picture (script.txt, whose `expect` lines check the machine on the way),
// the picture it must give (golden.png) and what else the run must show (expect.json): the
// builds it applies to, the screenshot compared with golden.png, text rows and the cursor on
// screenshots, and a known failure with its reason. Every run must end with exit status 0 and
// leave clean logs (no unemulated opcode, no unhandled port).
//
// KESTREL8_UPDATE_GOLDEN=1 stores a case's screenshot as its golden.png where that is missing or
// differs from the screenshot, copying the runner's file as it is (cases marked as known
// failures keep theirs). KESTREL8_GOLDEN_CASES names another folder of cases.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "firmware_session.h"
#include "kestrel8/build_config.h"
#include "support/process.h"
#include "support/test_support.h"

namespace k8::test {
namespace {

std::filesystem::path casesDirectory() {
    const char* other = std::getenv("KESTREL8_GOLDEN_CASES");
    return other != nullptr ? std::filesystem::path(other)
                            : std::filesystem::path(K8_SOURCE_DIR) / "tests/firmware/cases";
}

struct ScreenExpectation {
    std::map<int, std::string> rows;  // row index -> its text without trailing blanks
    int cursorRow = -1;               // -1: the cursor is not looked at
    int cursorColumn = -1;
};

struct GoldenCase {
    std::string name;
    std::string script;
    std::vector<std::string> builds;  // "fd", "small"
    std::string golden;               // the screenshot compared with golden.png
    std::map<std::string, ScreenExpectation> screens;
    std::string knownFailure;  // why the case fails today; empty when it must pass

    std::filesystem::path folder() const { return casesDirectory() / name; }
};

std::string fileText(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Reads a case folder; a malformed expect.json throws, which fails that case's test.
GoldenCase loadCase(const std::string& name) {
    GoldenCase c;
    c.name = name;
    c.script = fileText(c.folder() / "script.txt");
    const nlohmann::json expect = nlohmann::json::parse(fileText(c.folder() / "expect.json"));
    c.builds = expect.at("builds").get<std::vector<std::string>>();
    c.golden = expect.at("golden").get<std::string>();
    c.knownFailure = expect.value("known_failure", "");
    const nlohmann::json screens = expect.value("screens", nlohmann::json::object());
    for (const auto& [shot, screen] : screens.items()) {
        ScreenExpectation& expectation = c.screens[shot];
        const nlohmann::json rows = screen.value("rows", nlohmann::json::object());
        for (const auto& [row, text] : rows.items()) {
            expectation.rows[std::stoi(row)] = text.get<std::string>();
        }
        if (screen.contains("cursor")) {
            expectation.cursorRow = screen.at("cursor").at(0).get<int>();
            expectation.cursorColumn = screen.at("cursor").at(1).get<int>();
        }
    }
    return c;
}

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(casesDirectory())) {
        if (entry.is_directory()) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool wantsGoldenUpdate() {
    const char* update = std::getenv("KESTREL8_UPDATE_GOLDEN");
    return update != nullptr && std::string(update) == "1";
}

// What is wrong with the screen text of one screenshot.
std::vector<std::string> screenProblems(const std::string& shotName, const RgbPicture& shot,
                                        const ScreenExpectation& expectation) {
    constexpr int kTextWidth = 512;
    constexpr int kTextHeight = 480;
    if (shot.width != kTextWidth || shot.height != kTextHeight) {
        return {shotName + ": " + std::to_string(shot.width) + " x " + std::to_string(shot.height) +
                " is no text screen"};
    }
    std::vector<std::string> problems;
    const ScreenText text = readScreenText(shot);
    for (const auto& [row, wanted] : expectation.rows) {
        if (text.row(row) != wanted) {
            problems.push_back(shotName + " row " + std::to_string(row) + ": \"" + text.row(row) +
                               "\", expected \"" + wanted + "\"");
        }
    }
    if (expectation.cursorRow >= 0 && (text.cursorRow != expectation.cursorRow ||
                                       text.cursorColumn != expectation.cursorColumn)) {
        problems.push_back(shotName + ": the cursor at (" + std::to_string(text.cursorRow) + ", " +
                           std::to_string(text.cursorColumn) + "), expected (" +
                           std::to_string(expectation.cursorRow) + ", " +
                           std::to_string(expectation.cursorColumn) + ")");
    }
    return problems;
}

// Runs the case and returns what is wrong with it; empty when it passes.
std::vector<std::string> caseProblems(const GoldenCase& c) {
    FirmwareSession session;
    const FirmwareRun run = session.run(c.script);
    if (run.process.exitCode != 0) {
        return {"the script ended with exit status " + std::to_string(run.process.exitCode) + ": " +
                run.process.err};
    }
    std::vector<std::string> problems = logProblems(run);
    // Every screenshot the case looks at, read once.
    std::map<std::string, RgbPicture> shots{{c.golden, {}}};
    for (const auto& [name, expectation] : c.screens) {
        shots[name];
    }
    for (auto& [name, picture] : shots) {
        std::string error;
        if (!readPng((session.dir() / name).string(), picture, error)) {
            problems.push_back(name + ": " + error);
        }
    }
    for (const auto& [name, expectation] : c.screens) {
        const std::vector<std::string> screen = screenProblems(name, shots.at(name), expectation);
        problems.insert(problems.end(), screen.begin(), screen.end());
    }
    const std::filesystem::path golden = c.folder() / "golden.png";
    const std::filesystem::path shotPath = session.dir() / c.golden;
    const std::string difference =
        goldenDifference(shots.at(c.golden), shotPath, golden, "failed_" + c.name + ".png");
    if (difference.empty()) {
        return problems;
    }
    if (wantsGoldenUpdate() && c.knownFailure.empty()) {
        std::filesystem::copy_file(shotPath, golden,
                                   std::filesystem::copy_options::overwrite_existing);
        std::cout << "[ golden  ] wrote " << golden << " (" << difference << ")\n";
    } else {
        problems.push_back(difference);
    }
    return problems;
}

class FirmwareGoldenCase : public testing::TestWithParam<std::string> {};

TEST_P(FirmwareGoldenCase, GivesItsPictureAndExpectations) {
    const GoldenCase c = loadCase(GetParam());
    const std::string build = kFullBuild ? "fd" : "small";
    if (std::find(c.builds.begin(), c.builds.end(), build) == c.builds.end()) {
        GTEST_SKIP() << c.name << " applies to the " << (kFullBuild ? "small" : "full")
                     << " build only";
    }
    const std::vector<std::string> problems = caseProblems(c);
    if (!c.knownFailure.empty()) {
        EXPECT_FALSE(problems.empty())
            << c.name << " is marked as a known failure (" << c.knownFailure
            << ") but passes: take the mark out of its expect.json";
        for (const std::string& problem : problems) {
            std::cout << "[ known   ] " << c.name << ": " << problem << "\n";
        }
        return;
    }
    for (const std::string& problem : problems) {
        ADD_FAILURE() << c.name << ": " << problem;
    }
}

// The update run (this program again, on a copy of three cases): a golden that matches stays as it
// is, byte for byte; a missing one and one with another picture are written from the runner's
// screenshot, pixel-identical to the committed ones.
TEST(FirmwareGoldenUpdate, WritesOnlyMissingOrDifferingGoldens) {
    const TempDir scratch;
    const std::filesystem::path cases = scratch.path() / "cases";
    std::filesystem::create_directory(cases);
    for (const char* name : {"mode2", "mode4", "prompt"}) {
        std::filesystem::copy(casesDirectory() / name, cases / name,
                              std::filesystem::copy_options::recursive);
    }
    const std::filesystem::path kept = cases / "mode2" / "golden.png";
    const std::filesystem::path missing = cases / "prompt" / "golden.png";
    const std::filesystem::path differing = cases / "mode4" / "golden.png";
    std::filesystem::remove(missing);
    std::filesystem::copy_file(kept, differing, std::filesystem::copy_options::overwrite_existing);
    const auto keptTime = std::filesystem::last_write_time(kept);

    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const ProcessResult update =
        runProgram("/usr/bin/env",
                   {"KESTREL8_UPDATE_GOLDEN=1", "KESTREL8_GOLDEN_CASES=" + cases.string(), self,
                    "--gtest_filter=Cases/FirmwareGoldenCase.*"},
                   "", scratch.path());
    ASSERT_EQ(update.exitCode, 0) << update.out << update.err;

    EXPECT_TRUE(fileText(kept) == fileText(casesDirectory() / "mode2" / "golden.png"))
        << "a matching golden keeps its bytes";
    EXPECT_EQ(std::filesystem::last_write_time(kept), keptTime)
        << "a matching golden is not rewritten";
    for (const char* name : {"prompt", "mode4"}) {
        RgbPicture written;
        RgbPicture committed;
        std::string error;
        ASSERT_TRUE(readPng((cases / name / "golden.png").string(), written, error))
            << name << error;
        ASSERT_TRUE(readPng((casesDirectory() / name / "golden.png").string(), committed, error));
        EXPECT_EQ(written.width, committed.width) << name;
        EXPECT_EQ(written.height, committed.height) << name;
        EXPECT_TRUE(written.rgb == committed.rgb) << name << ": the update wrote another picture";
    }
    EXPECT_EQ(update.out.find("wrote \"" + kept.string()), std::string::npos) << update.out;
}

INSTANTIATE_TEST_SUITE_P(Cases, FirmwareGoldenCase, testing::ValuesIn(caseNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace k8::test
