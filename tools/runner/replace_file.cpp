#include "replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace k8::runner {

namespace {

// A hidden name beside the target; mkostemp replaces the X's with random characters.
std::string temporaryTemplate(const std::string& path) {
    const std::filesystem::path target(path);
    std::string name = ".";
    name += target.filename().string();
    name += ".XXXXXX";
    return (target.parent_path() / name).string();
}

// The umask can only be read by setting it; the runner has one thread, so nothing sees the
// moment it is 0.
mode_t currentUmask() {
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Writes all of `bytes`, going on after a partial write or an interrupted one.
bool writeAll(int fd, std::span<const uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    std::string temporary = temporaryTemplate(path);
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The first step that fails decides the reason; a full disk shows in write or fsync.
    int reason = 0;
    if (fchmod(fd, 0666 & ~currentUmask()) != 0 || !writeAll(fd, bytes) || fsync(fd) != 0) {
        reason = errno;
    }
    if (close(fd) != 0 && reason == 0) {
        reason = errno;
    }
    if (reason == 0 && std::rename(temporary.c_str(), path.c_str()) != 0) {
        reason = errno;
    }
    if (reason == 0) {
        return true;
    }
    unlink(temporary.c_str());
    error = "cannot write " + path + ": " + std::strerror(reason);
    return false;
}

}  // namespace k8::runner
