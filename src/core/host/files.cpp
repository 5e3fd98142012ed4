/*
 * Reads regular files and replaces files whole through POSIX calls, passing failures back as
 * std::error_code. Reading goes through ReadableFile, which owns a descriptor and reads at
 * explicit offsets. Replacing runs in a fixed order: replacementTarget settles which name will be
 * renamed over, ReplacementFile::create makes a temporary file in that name's directory, the
 * content and then the permissions are set through its descriptor, and commit closes and renames
 * it. Until commit has renamed it, the temporary file belongs to the object, whose destructor
 * removes it, so an early return needs no cleanup of its own.
 */
#include "core/host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <utility>

namespace k8 {

namespace {

class FileErrorCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "k8 file"; }
    std::string message(int code) const override {
        switch (static_cast<FileError>(code)) {
            case FileError::NotRegularFile: return "not a regular file";
            case FileError::SymbolicLink: return "a symbolic link";
            case FileError::LinkToNothing: return "a symbolic link to no file";
            case FileError::OtherUsersFile: return "a symbolic link to another user's file";
        }
        return "unknown file error";
    }
};

// Reads errno, so call it straight after the failed call, before anything else can overwrite it.
std::error_code lastError() {
    return {errno, std::generic_category()};
}

// A new file's name that no one can guess: 64 random bits.
std::string unpredictableName() {
    std::random_device source;
    const uint64_t bits = (uint64_t{source()} << 32) | source();
    static const char digits[] = "0123456789abcdef";
    std::string name = ".kestrel8-save-";
    // Takes four bits at a time from the top: shifts 60, 56, ... 0 give 16 hex digits, leading
    // zeros included.
    for (int shift = 60; shift >= 0; shift -= 4) {
        name += digits[(bits >> shift) & 0xF];
    }
    return name + ".tmp";
}

// A write may take fewer bytes than asked, so the loop advances by what was accepted until nothing
// is left. A signal that interrupts the call (EINTR) only causes a retry. On success `error` is
// left as it was.
bool writeAll(int descriptor, const uint8_t* bytes, std::size_t count, std::error_code& error) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = lastError();
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::filesystem::path pathIn(const std::string& directory, const std::string& name) {
    return std::filesystem::path(directory) / name;
}

std::error_code make_error_code(FileError error) {
    // An error_code keeps a pointer to its category, and categories compare by address, so there
    // has to be one object that outlives the codes made from it.
    static const FileErrorCategory category;
    return {static_cast<int>(error), category};
}

std::optional<ReadableFile> ReadableFile::open(const std::filesystem::path& path, Links links,
                                               std::error_code& error) {
    // O_NONBLOCK: opening a FIFO for reading does not wait for a writer; the check below then
    // refuses it. On a regular file the flag changes nothing.
    // A name that is no regular file now is not opened at all: opening some devices does
    // something (a tape rewinds, a terminal becomes the controlling one). The open file is
    // checked again below, as the name may change in between.
    struct stat named {};
    // lstat describes the link itself and stat what it leads to, so the S_ISLNK test below can
    // only succeed with Links::Refuse.
    const int looked =
        links == Links::Refuse ? ::lstat(path.c_str(), &named) : ::stat(path.c_str(), &named);
    if (looked != 0) {
        error = lastError();
        return std::nullopt;
    }
    if (S_ISLNK(named.st_mode)) {
        error = FileError::SymbolicLink;
        return std::nullopt;
    }
    if (!S_ISREG(named.st_mode)) {
        error = FileError::NotRegularFile;
        return std::nullopt;
    }
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (links == Links::Refuse) {
        flags |= O_NOFOLLOW;
    }
    const int descriptor = ::open(path.c_str(), flags);
    if (descriptor < 0) {
        // With O_NOFOLLOW, ELOOP means that the name has become a link since the lstat above. With
        // Links::Follow it means too many links in the path and stays a system error.
        error = links == Links::Refuse && errno == ELOOP ? make_error_code(FileError::SymbolicLink)
                                                         : lastError();
        return std::nullopt;
    }
    // From here the object owns the descriptor, so the error returns below close it.
    ReadableFile file(descriptor);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        error = lastError();
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        error = FileError::NotRegularFile;
        return std::nullopt;
    }
    file.length_ = static_cast<std::uintmax_t>(status.st_size);
    error.clear();
    return file;
}

// The source is left with -1, which its destructor skips; otherwise both objects would close the
// same descriptor.
ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), length_(other.length_) {}

ReadableFile& ReadableFile::operator=(ReadableFile&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
        length_ = other.length_;
    }
    return *this;
}

ReadableFile::~ReadableFile() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
    }
}

// pread takes its own offset and leaves the file position alone, so calls do not depend on each
// other and the method can be const. Asking for 10 bytes at offset 95 of a 100-byte file gets 5,
// then 0, and returns true with `got` = 5. On failure `got` still counts the bytes that arrived
// before it.
bool ReadableFile::readAt(std::uintmax_t offset, uint8_t* into, std::size_t count, std::size_t& got,
                          std::error_code& error) const {
    got = 0;
    while (got < count) {
        const ssize_t read =
            ::pread(descriptor_, into + got, count - got, static_cast<off_t>(offset + got));
        if (read < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = lastError();
            return false;
        }
        if (read == 0) {
            break;
        }
        got += static_cast<std::size_t>(read);
    }
    return true;
}

std::optional<unsigned> permissionsOfOwnFile(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    return status.st_mode & 0777;
}

std::optional<ReplacementFile> ReplacementFile::create(const std::filesystem::path& directory,
                                                       std::error_code& error) {
    // O_EXCL refuses any name that is already there, a link included, so the file is always a
    // new one of ours; 0666 leaves the mode to the umask, as for any new file.
    constexpr int kAttempts = 16;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::filesystem::path path = directory / unpredictableName();
        const int descriptor =
            ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            return ReplacementFile(descriptor, std::move(path));
        }
        // Only a name that is already taken is worth another try; other errors would meet the next
        // name as well.
        if (errno != EEXIST) {
            error = lastError();
            return std::nullopt;
        }
    }
    error = std::make_error_code(std::errc::file_exists);
    return std::nullopt;
}

// A moved-from path has no guaranteed content, so it is cleared explicitly. Otherwise the source's
// destructor could unlink the file that the new object now owns.
ReplacementFile::ReplacementFile(ReplacementFile&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), path_(std::move(other.path_)) {
    other.path_.clear();
}

ReplacementFile::~ReplacementFile() {
    discard();
}

// The descriptor and the name are given up separately. After a failed rename in commit the
// descriptor is already -1 and only the unlink remains; after a successful commit there is nothing
// left to do.
void ReplacementFile::discard() {
    if (descriptor_ >= 0) {
        ::close(descriptor_);
        descriptor_ = -1;
    }
    if (!path_.empty()) {
        ::unlink(path_.c_str());
        path_.clear();
    }
}

bool ReplacementFile::write(const uint8_t* bytes, std::size_t count, std::error_code& error) {
    return writeAll(descriptor_, bytes, count, error);
}

// Copies in pieces of up to 65,536 bytes: a count of 150,000 goes as 65,536, 65,536 and 18,928.
bool ReplacementFile::copyFrom(const ReadableFile& from, std::uintmax_t offset,
                               std::uintmax_t count, std::error_code& error) {
    uint8_t chunk[1 << 16];
    while (count > 0) {
        const std::size_t want =
            count < sizeof chunk ? static_cast<std::size_t>(count) : sizeof chunk;
        std::size_t got = 0;
        if (!from.readAt(offset, chunk, want, got, error) || !write(chunk, got, error)) {
            return false;
        }
        // A short read means that the source has ended, which counts as success.
        if (got < want) {
            return true;
        }
        offset += got;
        count -= got;
    }
    return true;
}

bool ReplacementFile::setPermissions(unsigned permissions, std::error_code& error) {
    // Works on the open descriptor, so it has to come before commit, which closes it. The umask
    // does not apply to fchmod, and the mask drops set-user-ID, set-group-ID and sticky bits.
    if (::fchmod(descriptor_, permissions & 0777) != 0) {
        error = lastError();
        return false;
    }
    return true;
}

bool ReplacementFile::commit(const std::filesystem::path& target, std::error_code& error) {
    // The new content reaches the disk before its name replaces the old file, so a crash leaves
    // the old file or the new one, never a short one.
    if (::fsync(descriptor_) != 0) {
        error = lastError();
        return false;
    }
    const int closed = ::close(descriptor_);
    // Cleared before the result is looked at: even after a failed close the number must not be
    // closed again by discard, as it may by then belong to another file.
    descriptor_ = -1;
    if (closed != 0) {
        error = lastError();
        return false;
    }
    // rename works only within one file system, which is why the temporary file is made in the
    // target's own directory.
    if (::rename(path_.c_str(), target.c_str()) != 0) {
        error = lastError();
        return false;
    }
    // The temporary name is gone; with an empty path the destructor has nothing to unlink.
    path_.clear();
    std::filesystem::path directory = target.parent_path();
    if (directory.empty()) {
        directory = ".";
    }
    // Flushes the directory entry that the rename changed. The new content is already in place by
    // now, so a failure here does not turn the result into false.
    const int directoryDescriptor = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directoryDescriptor >= 0) {
        ::fsync(directoryDescriptor);
        ::close(directoryDescriptor);
    }
    return true;
}

std::optional<std::filesystem::path> replacementTarget(const std::filesystem::path& path,
                                                       LinkedTarget links, std::error_code& error) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) {
        if (errno == ENOENT) {
            error.clear();
            return path;
        }
        error = lastError();
        return std::nullopt;
    }
    if (S_ISDIR(status.st_mode)) {
        error = std::make_error_code(std::errc::is_a_directory);
        return std::nullopt;
    }
    if (!S_ISLNK(status.st_mode)) {
        if (!S_ISREG(status.st_mode)) {
            error = FileError::NotRegularFile;
            return std::nullopt;
        }
        error.clear();
        return path;
    }
    struct stat linked {};
    // stat follows the link, so `leads` is false when the link's target cannot be reached.
    const bool leads = ::stat(path.c_str(), &linked) == 0;
    if (leads && !S_ISREG(linked.st_mode)) {
        // A link to a device or a FIFO is left alone as well: the save is refused.
        error = S_ISDIR(linked.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                        : make_error_code(FileError::NotRegularFile);
        return std::nullopt;
    }
    // The rename will replace the link itself, so a link that leads nowhere is accepted here.
    if (links == LinkedTarget::ReplaceLink) {
        error.clear();
        return path;
    }
    if (!leads) {
        error = FileError::LinkToNothing;
        return std::nullopt;
    }
    if (linked.st_uid != ::geteuid()) {
        error = FileError::OtherUsersFile;
        return std::nullopt;
    }
    // Renaming over `path` would replace the link, so the caller gets the resolved name of the
    // file behind it.
    std::filesystem::path resolved = std::filesystem::canonical(path, error);
    if (error) {
        return std::nullopt;
    }
    return resolved;
}

namespace {

// A bare name such as "a.bin" has an empty parent path and stands for the current directory.
std::filesystem::path directoryOf(const std::filesystem::path& target) {
    return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

}  // namespace

std::error_code checkReplaceable(const std::filesystem::path& path, LinkedTarget links) {
    std::error_code error;
    const std::optional<std::filesystem::path> target = replacementTarget(path, links, error);
    if (target) {
        // The returned object is a temporary, destroyed at the end of this statement, and its
        // destructor removes the trial file. `error` was cleared by replacementTarget, so it is
        // set afterwards only if create failed.
        ReplacementFile::create(directoryOf(*target), error);
    }
    return error;
}

bool replaceWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                      LinkedTarget links, std::error_code& error) {
    const std::optional<std::filesystem::path> target = replacementTarget(path, links, error);
    if (!target) {
        return false;
    }
    std::optional<ReplacementFile> file = ReplacementFile::create(directoryOf(*target), error);
    // Has to be read before commit, while the target name still means the old file. Without a
    // value, as for a new name, the mode from the umask stays.
    const std::optional<unsigned> permissions = permissionsOfOwnFile(*target);
    // The chain stops at the first step that fails, with `error` set by that step, and `file` then
    // removes its temporary on return.
    return file && file->write(bytes.data(), bytes.size(), error) &&
           (!permissions || file->setPermissions(*permissions, error)) &&
           file->commit(*target, error);
}

std::error_code readFilePrefix(const std::filesystem::path& path, uint8_t* destination,
                               std::size_t capacity) {
    std::error_code error;
    const std::optional<ReadableFile> file = ReadableFile::open(path, Links::Follow, error);
    std::size_t got = 0;
    if (file) {
        // The bool is not needed: open cleared `error`, and readAt sets it only on failure.
        file->readAt(0, destination, capacity, got, error);
    }
    return error;
}

}  // namespace k8
