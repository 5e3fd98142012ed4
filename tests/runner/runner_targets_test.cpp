// The files the runner's commands name when they are not what the command needs. Outputs
// (`record`, `screenshot`) never replace a FIFO, a device node or a link to one: a script error
// and the node left as it was. Loads (`load-cas`, `load-crt`, `load-snap`, `--replay`) of a file
// that is missing or is no regular file (a FIFO, a link to a device) are a script error naming
// the file and the reason, at once (nothing waits on a FIFO). The FIFOs and device nodes are the
// test's own, made in its scratch directory.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "support/runner_session.h"

namespace k8 {
namespace {

namespace fs = std::filesystem;

// The kinds of node an output or a load may find at its name, each made by `make` at `at`.
struct OddNode {
    const char* what;
    bool (*make)(const fs::path& at);
};

bool makeFifo(const fs::path& at) {
    return ::mkfifo(at.c_str(), 0600) == 0;
}
// A copy of the null device (1, 3) and a link to a copy of the zero device (1, 5): mknod needs
// the right to make device nodes, without which the case is skipped.
bool makeNullDevice(const fs::path& at) {
    return ::mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}
bool makeLinkToZeroDevice(const fs::path& at) {
    const fs::path zero = at.parent_path() / ("zero-of-" + at.filename().string());
    if (::mknod(zero.c_str(), S_IFCHR | 0600, makedev(1, 5)) != 0) {
        return false;
    }
    fs::create_symlink(zero, at);
    return true;
}
bool makeLinkToFifo(const fs::path& at) {
    const fs::path fifo = at.parent_path() / ("fifo-of-" + at.filename().string());
    if (!makeFifo(fifo)) {
        return false;
    }
    fs::create_symlink(fifo, at);
    return true;
}

const OddNode kOddNodes[] = {
    {"a FIFO", makeFifo},
    {"a device node", makeNullDevice},
    {"a link to a device node", makeLinkToZeroDevice},
    {"a link to a FIFO", makeLinkToFifo},
};

class RunnerTargets : public test::RunnerTest {
protected:
    // Runs the script under a timeout: a runner that waits on a FIFO or reads a device without
    // end fails here instead of hanging the suite.
    test::ProcessResult runBounded(const std::string& script,
                                   const std::vector<std::string>& options = {}) const {
        std::vector<std::string> args = {"60", K8_RUNNER, "--dir", dir().str()};
        args.insert(args.end(), options.begin(), options.end());
        return test::runProgram("/usr/bin/timeout", args, script);
    }
    bool make(const OddNode& node, const std::string& name) const {
        if (!node.make(dir() / name)) {
            return false;
        }
        made_.push_back(name);
        return true;
    }
    fs::file_type typeOf(const std::string& name) const {
        return fs::symlink_status(dir() / name).type();
    }

    mutable std::vector<std::string> made_;
};

TEST_F(RunnerTargets, OutputsNeverReplaceANodeThatIsNoRegularFile) {
    const struct {
        const char* command;
        const char* script;  // %s: the target's name
    } outputs[] = {
        {"record at its start", "record %s\nrun 1\nrecord end\n"},
        {"screenshot", "screenshot %s\n"},
    };
    for (const OddNode& node : kOddNodes) {
        for (const auto& output : outputs) {
            SCOPED_TRACE(std::string(output.command) + " onto " + node.what);
            const std::string name = "target-" + std::to_string(made_.size());
            if (!make(node, name)) {
                std::cout << "[ SKIPPED  ] " << node.what << ": cannot be made here (mknod)\n";
                continue;
            }
            const fs::file_type before = typeOf(name);
            std::string script = output.script;
            script.replace(script.find("%s"), 2, (dir() / name).string());
            const test::ProcessResult result = runBounded(script);
            EXPECT_EQ(result.exitCode, 2) << result.err;
            EXPECT_NE(result.err.find("not a regular file"), std::string::npos) << result.err;
            EXPECT_EQ(typeOf(name), before) << "the node is left as it was";
        }
    }
}

TEST_F(RunnerTargets, ALoadOfAFileItCannotReadIsAScriptErrorWithTheReason) {
    for (const char* command : {"load-cas", "load-crt", "load-snap"}) {
        SCOPED_TRACE(command);
        const test::ProcessResult missing =
            runBounded(std::string(command) + " nothere\nprint pc\n");
        EXPECT_EQ(missing.exitCode, 2);
        EXPECT_EQ(missing.out, "") << "the script stops at the load";
        EXPECT_NE(missing.err.find(std::string(command) +
                                   ": cannot read nothere: No such file or directory"),
                  std::string::npos)
            << missing.err;
        for (const OddNode& node : kOddNodes) {
            SCOPED_TRACE(node.what);
            const std::string name = "odd-" + std::to_string(made_.size());
            if (!make(node, name)) {
                std::cout << "[ SKIPPED  ] " << node.what << ": cannot be made here (mknod)\n";
                continue;
            }
            const test::ProcessResult odd = runBounded(std::string(command) + " " + name + "\n");
            EXPECT_EQ(odd.exitCode, 2) << odd.err;
            EXPECT_NE(odd.err.find("cannot read " + name + ": not a regular file"),
                      std::string::npos)
                << odd.err;
        }
    }
}

TEST_F(RunnerTargets, AReplayOfAFileItCannotReadSaysWhy) {
    ASSERT_TRUE(makeFifo(dir() / "pipe.k8r"));
    const test::ProcessResult fifo = runBounded("", {"--replay", (dir() / "pipe.k8r").string()});
    EXPECT_EQ(fifo.exitCode, 2);
    EXPECT_NE(fifo.err.find("cannot be read: not a regular file"), std::string::npos) << fifo.err;
    const test::ProcessResult missing = runBounded("", {"--replay", (dir() / "gone.k8r").string()});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_NE(missing.err.find("cannot be read: No such file or directory"), std::string::npos)
        << missing.err;
}

}  // namespace
}  // namespace k8
