/*
 * Runs a program as a child process with its three standard streams bound to files in a temporary
 * directory, waits for it to end, and reads the two output files back into the result. Since the
 * streams are files and not pipes, a child with much output never blocks on a parent that is only
 * waiting.
 */
#include "support/process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "support/test_support.h"

namespace k8::test {

namespace {

std::string slurp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& input, const std::filesystem::path& workingDirectory) {
    TempDir scratch;
    const std::filesystem::path in = scratch / "stdin", out = scratch / "stdout",
                                err = scratch / "stderr";
    {
        // The block closes the file, so the whole input is on disk before the child opens it.
        std::ofstream file(in, std::ios::binary);
        file << input;
    }
    ProcessResult result;
    const pid_t child = fork();
    if (child == 0) {
        const int inFd = open(in.c_str(), O_RDONLY);
        const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(inFd, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        // From here a relative `program` path resolves against the new directory. Exit code 126
        // reports that the change failed.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) {
            _exit(126);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit leaves the stream buffers copied from the parent
        // unflushed.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child killed by signal 6 gives 128 + 6 = 134.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = slurp(out);
    result.err = slurp(err);
    return result;
}

ProcessResult runRunner(const std::vector<std::string>& args, const std::string& script) {
    return runProgram(K8_RUNNER, args, script);
}

}  // namespace k8::test
