// SIGTERM and SIGINT end the runner as the end of its script would: a recording running is
// finished and written, and the exit status is 128 + the signal's number. A runner waiting for
// its next script line on a pipe ends too. And the `type` command names a character it has no
// key for, decoded from the script's UTF-8.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "support/process.h"
#include "support/test_support.h"

namespace k8 {
namespace {

namespace fs = std::filesystem;

// The runner started on a script that comes through a pipe kept open.
class RunningRunner {
public:
    RunningRunner(const fs::path& dir, const std::string& firstLines) {
        int input[2];
        EXPECT_EQ(::pipe(input), 0);
        // Made before the fork: between fork and exec the child only makes system calls.
        const std::string romDir = test::firmwareDirectory().string();
        const int null = ::open("/dev/null", O_WRONLY);
        child_ = ::fork();
        if (child_ == 0) {
            ::dup2(input[0], 0);
            ::close(input[0]);
            ::close(input[1]);
            ::dup2(null, 1);
            ::dup2(null, 2);
            if (::chdir(dir.c_str()) != 0) {
                ::_exit(99);
            }
            ::execl(K8_RUNNER, K8_RUNNER, "--dir", romDir.c_str(), static_cast<char*>(nullptr));
            ::_exit(98);
        }
        ::close(null);
        ::close(input[0]);
        scriptEnd_ = input[1];
        EXPECT_EQ(::write(scriptEnd_, firstLines.data(), firstLines.size()),
                  static_cast<ssize_t>(firstLines.size()));
    }
    ~RunningRunner() {
        if (scriptEnd_ >= 0) {
            ::close(scriptEnd_);
        }
        if (child_ > 0 && !waited_) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
    }
    // Sends `signal` and waits at most 20 s for the end; the exit status, or -1.
    int endWith(int signal) {
        ::kill(child_, signal);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        int status = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (::waitpid(child_, &status, WNOHANG) == child_) {
                waited_ = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

private:
    pid_t child_ = -1;
    int scriptEnd_ = -1;
    bool waited_ = false;
};

TEST(QuitSignals, EndTheRunnerWithItsRecordingWritten) {
    const struct {
        int signal;
        const char* while_;
        const char* script;
    } rows[] = {
        {SIGTERM, "running", "record rec.k8r\nkey down 65\nrun 100000000\n"},
        {SIGINT, "waiting for a line", "record rec.k8r\nkey down 65\nrun 3\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.while_);
        test::TempDir dir;
        RunningRunner runner(dir.path(), row.script);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        EXPECT_EQ(runner.endWith(row.signal), 128 + row.signal);
        ASSERT_TRUE(fs::exists(dir / "rec.k8r")) << "the recording is written";
        const test::ProcessResult played = test::runProgram(
            K8_RUNNER,
            {"--dir", test::firmwareDirectory().string(), "--replay", (dir / "rec.k8r").string()});
        EXPECT_EQ(played.exitCode, 0) << played.err;
    }
}

TEST(TypeCommand, NamesACharacterItHasNoKeyFor) {
    const std::vector<std::string> roms = {"--dir", test::firmwareDirectory().string()};
    const test::ProcessResult typed = test::runRunner(roms, "type \"caf\xc3\xa9\"\n");
    EXPECT_EQ(typed.exitCode, 2);
    EXPECT_NE(typed.err.find("type has no key for '\xc3\xa9' (U+00E9)"), std::string::npos)
        << typed.err;
    const test::ProcessResult escaped = test::runRunner(roms, "type \"\\x24\"\n");
    EXPECT_NE(escaped.err.find("type has no key for '$' (U+0024)"), std::string::npos)
        << escaped.err;
}

}  // namespace
}  // namespace k8
