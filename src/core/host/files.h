#pragma once
// The machine's files on the host: ROM images, the cartridge, the disk image and the media the
// file panel loads and saves. Every name is relative to the machine's directory,
// but for a cartridge that the user chose by its absolute path.
//
// The directory may be shared with other programs, and any of them may put a link, a FIFO or a
// device where a file is expected, or swap one in between two looks at a name. So a file is
// judged by what was opened, never by a look at its name before: a read opens without waiting
// (a FIFO cannot block it) and then checks the open file (only a regular file is read); a
// replacement is written into a new file created exclusively under an unpredictable name (no
// link or earlier file is followed or reused), flushed to the disk, and only then renamed over
// the old name. This file is the one place that uses the host's file calls (POSIX): the C++
// streams can express none of these.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>

namespace k8 {

// `name` in `directory`; an absolute `name` stands for itself.
std::filesystem::path pathIn(const std::string& directory, const std::string& name);

// Errors of a name that is there but is not a file to read.
enum class FileError {
    NotRegularFile = 1,  // a directory, a FIFO, a device, a socket
    SymbolicLink,        // a link, where links are refused
    LinkToNothing,       // a link that leads to no file
    OtherUsersFile,      // a link to a file of another user
};
std::error_code make_error_code(FileError error);

// Whether a name that is a symbolic link is followed when it is opened for reading.
enum class Links { Follow, Refuse };

// A regular file open for reading, closed with the object.
class ReadableFile {
public:
    // Opens `path` without waiting and checks what was opened; nothing when it is not there, not
    // a regular file, a link that is refused, or cannot be opened (`error` says which).
    static std::optional<ReadableFile> open(const std::filesystem::path& path, Links links,
                                            std::error_code& error);

    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&& other) noexcept;
    ReadableFile(const ReadableFile&) = delete;
    ReadableFile& operator=(const ReadableFile&) = delete;
    ~ReadableFile();

    // The length of the opened file when it was opened.
    std::uintmax_t length() const { return length_; }

    // Reads up to `count` bytes from `offset`; `got` is less only at the end of the file.
    bool readAt(std::uintmax_t offset, uint8_t* into, std::size_t count, std::size_t& got,
                std::error_code& error) const;

private:
    explicit ReadableFile(int descriptor) : descriptor_(descriptor) {}
    int descriptor_ = -1;
    std::uintmax_t length_ = 0;
};

// The permission bits (rwx for owner, group and others) of `path` when it is a regular file of
// this user, the name itself and not a link's target; nothing otherwise.
std::optional<unsigned> permissionsOfOwnFile(const std::filesystem::path& path);

// The new content of a file, written beside it and renamed over it once complete. The new file
// is created exclusively under an unpredictable name in the target's directory, with the mode
// the umask gives a new file. A replacement that is not committed removes its file.
class ReplacementFile {
public:
    static std::optional<ReplacementFile> create(const std::filesystem::path& directory,
                                                 std::error_code& error);

    ReplacementFile(ReplacementFile&& other) noexcept;
    ReplacementFile& operator=(ReplacementFile&&) = delete;
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;
    ~ReplacementFile();

    bool write(const uint8_t* bytes, std::size_t count, std::error_code& error);
    // Appends `count` bytes of `from` starting at `offset` (fewer when `from` ends sooner).
    bool copyFrom(const ReadableFile& from, std::uintmax_t offset, std::uintmax_t count,
                  std::error_code& error);
    // Gives the new file these permission bits instead of the umask's.
    bool setPermissions(unsigned permissions, std::error_code& error);
    // Flushes the new file to the disk and renames it over `target` (then flushes the directory).
    bool commit(const std::filesystem::path& target, std::error_code& error);

    const std::filesystem::path& path() const { return path_; }

private:
    ReplacementFile(int descriptor, std::filesystem::path path)
        : descriptor_(descriptor), path_(std::move(path)) {}
    void discard();
    int descriptor_ = -1;
    std::filesystem::path path_;
};

// What a new content written to a name does with a symbolic link there. A save into a directory
// other programs share replaces the link by a new file (a planted link never leads the save
// elsewhere); a file of the program's own, such as its settings kept in a dotfile folder, is
// written through its link to the file the link leads to, so the link stays a link.
enum class LinkedTarget { ReplaceLink, WriteThrough };

// The name a new content of `path` is renamed to: `path` itself when nothing is there or a
// regular file is; with WriteThrough, the regular file of this user that a link at `path` leads
// to. Nothing (and `error` says why) when `path` is, or its link leads to, anything but a regular
// file: a directory, a FIFO, a socket or a device is never replaced; with WriteThrough also for
// a link that leads nowhere or to another user's file.
std::optional<std::filesystem::path> replacementTarget(const std::filesystem::path& path,
                                                       LinkedTarget links, std::error_code& error);

// Whether a new content of `path` could be written now: its name is one replacementTarget
// accepts and a new file can be made in the target's directory (it is made and removed again).
// The error says why not; none when it could.
std::error_code checkReplaceable(const std::filesystem::path& path, LinkedTarget links);

// `bytes` as the whole new content of `path`, through a ReplacementFile beside the target that
// replacementTarget names; a regular file of this user keeps its permissions. On failure the old
// file is as it was and `error` says why.
bool replaceWholeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                      LinkedTarget links, std::error_code& error);

// Copies the first bytes of a regular file, at most `capacity`, to `destination`; the rest of
// the destination is left as it is. A file shorter than the capacity is no error; a file that
// is missing, is not a regular file or cannot be read is (the bytes already copied stay).
std::error_code readFilePrefix(const std::filesystem::path& path, uint8_t* destination,
                               std::size_t capacity);

}  // namespace k8

template <>
struct std::is_error_code_enum<k8::FileError> : std::true_type {};
