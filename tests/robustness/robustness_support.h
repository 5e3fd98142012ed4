#pragma once
// Helpers of the robustness tests: what "the machine is unchanged" and "the files are unchanged"
// mean as comparable values, and a run of a check as an ordinary user (root reads files without
// read permission).

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/media/snapshot.h"
#include "support/test_support.h"

namespace k8::test {

// Everything of the machine that a load could change: the snapshot's fields (registers, flags,
// latches, interrupt words, CRTC, all of MemoryImage), the plugged cartridge, drive A's buffer,
// the key matrix and the frame period.
struct MachineWitness {
    std::vector<uint8_t> snapshot;
    std::string cartridge;
    std::vector<uint8_t> driveA;
    KeyMatrix keys;
    int32_t framePeriod;
    bool operator==(const MachineWitness&) const = default;
};

inline MachineWitness witnessOf(const Machine& m) {
    return {serialiseSnapshot(m), m.cartridgeFile, m.disks[0], m.state.keys,
            m.state.loop.framePeriod};
}

// Every entry under a directory: files with their bytes, directories as an empty marker.
using DirectoryContents = std::map<std::string, std::vector<uint8_t>>;

inline DirectoryContents contentsOf(const std::filesystem::path& directory) {
    DirectoryContents contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(directory)) {
        const std::string name = std::filesystem::relative(entry.path(), directory).string();
        contents[name] = entry.is_regular_file() ? readFile(entry.path()) : std::vector<uint8_t>{};
    }
    return contents;
}

// Runs `check` in a child process that has given up root for the user "nobody" (65534), where
// a file without read permission really cannot be read. The check returns its verdict: an empty
// text for success, else what went wrong. Not root: the check runs here, as it is.
inline std::string asOrdinaryUser(const std::function<std::string()>& check) {
    if (::geteuid() != 0) {
        return check();
    }
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) {
        return "no pipe";
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string verdict =
            ::setgid(65534) == 0 && ::setuid(65534) == 0 ? check() : "setuid failed";
        [[maybe_unused]] const ssize_t written =
            ::write(pipeEnds[1], verdict.data(), verdict.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string verdict;
    char buffer[256];
    ssize_t got;
    while ((got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        verdict.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status)) {
        return "the check's process ended abnormally";
    }
    return verdict;
}

}  // namespace k8::test
