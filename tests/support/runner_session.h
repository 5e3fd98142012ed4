#pragma once
// A session of this build's headless runner (kestrel8fd-run in the full test programs,
// kestrel8-run in the small ones). The session's scratch directory is the runner's working
// directory, so the relative file names of a script (screenshots, saves on the hand-made set)
// land there and go with the session.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/test_support.h"

namespace k8::test {

// The ROM files the session's machine starts on.
enum class Roms {
    HandMade,  // writeTestRomSet, written into the scratch directory, which is the ROM directory
    Firmware,  // the free firmware, read in place from the programs' directory
    FirmwareCopy,  // the free firmware and its media copied into the scratch directory, for
                   // scripts that save beside the ROM files
};

class RunnerSession {
public:
    explicit RunnerSession(Roms roms = Roms::HandMade);

    // Runs `script` on standard input with `--dir` the ROM directory, then `options`.
    ProcessResult run(const std::string& script,
                      const std::vector<std::string>& options = {}) const;

    const TempDir& dir() const { return scratch_; }
    std::filesystem::path operator/(const std::string& name) const { return scratch_ / name; }
    std::filesystem::path romDirectory() const;

private:
    TempDir scratch_;
    Roms roms_;
};

// The fixture of tests that drive the runner on the hand-made ROM set.
class RunnerTest : public ::testing::Test {
protected:
    ProcessResult run(const std::string& script,
                      const std::vector<std::string>& options = {}) const {
        return session_.run(script, options);
    }
    const TempDir& dir() const { return session_.dir(); }

    RunnerSession session_;
};

}  // namespace k8::test
