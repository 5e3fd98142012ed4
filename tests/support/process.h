#pragma once
// Running the headless runner (or any program) from a test: arguments, a script on standard
// input, and what comes back.

#include <filesystem>
#include <string>
#include <vector>

namespace k8::test {

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs `program` with `args`, feeding `input` on standard input, in `workingDirectory` (the
// test's own when empty). Arguments are passed as they are (no shell interprets them).
ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input = "",
                         const std::filesystem::path& workingDirectory = {});

// This build's headless runner.
ProcessResult runRunner(const std::vector<std::string>& args, const std::string& script = "");

}  // namespace k8::test
