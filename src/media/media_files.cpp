/*
 * Gives the media code its access to files: checking names, listing a directory, reading with a
 * size limit and replacing a file whole. Names go through mediaPath, which refuses anything but a
 * plain file name and posts the error box itself. Reading returns the bytes together with the
 * file's full length, so that a caller can tell when the limit cut it. Writing builds a temporary
 * file beside the target and renames it over the target as the last step, so an error before that
 * leaves the old file untouched.
 */
#include "media/media_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <system_error>

#include "core/files.h"
#include "core/notices.h"

namespace k8 {

namespace {

// Changes only A to Z; other bytes, such as those of UTF-8 letters, stay as they are whatever the
// locale.
char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// '*' and '?' wildcards over the whole name, letters without case.
bool matches(const std::string& pattern, const std::string& name) {
    std::size_t p = 0;
    std::size_t n = 0;
    // The place of the last star and the point in the name where its match ends. On a mismatch
    // that star takes one more character and matching resumes after it. With "*.cas" and "a.b.cas"
    // the first "." matches, "b" fails against "c", and the star grows until it covers "a.b".
    std::size_t starAt = std::string::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || lowered(pattern[p]) == lowered(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    // The name is used up, so what is left of the pattern may only be stars, which also match
    // nothing.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool lessWithoutCase(const std::string& left, const std::string& right) {
    const auto byLowered = [](char a, char b) { return lowered(a) < lowered(b); };
    if (std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(), byLowered)) {
        return true;
    }
    if (std::lexicographical_compare(right.begin(), right.end(), left.begin(), left.end(), byLowered)) {
        return false;
    }
    // Names that differ only in case are ordered by their bytes, "A.cas" before "a.cas", so the
    // sorted list does not depend on the order in which the directory gives them.
    return left < right;
}

void postWriteError(Machine& m, const std::string& name, const std::error_code& error) {
    std::string text = "Cannot write \"" + name + "\"";
    if (error) {
        text += ": " + error.message();
    }
    postNotice(m.notices, NoticeKind::ErrorBox, "Error", text + ". The old file is kept.");
}

// A name for the temporary file that nothing in the directory uses yet.
std::filesystem::path freeTemporaryPath(const std::filesystem::path& directory) {
    std::error_code error;
    for (int attempt = 0;; ++attempt) {
        std::filesystem::path candidate =
            directory / (".kestrel8-save-" + std::to_string(attempt) + ".tmp");
        // symlink_status looks at the link itself, so a link that points nowhere also counts as a
        // name in use.
        if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error))) {
            return candidate;
        }
    }
}

// `bytes`, then (from `tailOf`, when given) that file's bytes past the length of `bytes`.
bool writeNewContent(const std::filesystem::path& path, std::span<const uint8_t> bytes,
                     const std::filesystem::path* tailOf) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return false;
    }
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (tailOf != nullptr) {
        std::ifstream old(*tailOf, std::ios::binary);
        // The tail begins where the new bytes end: with 100 new bytes over a file of 130, the last
        // 30 are copied.
        old.seekg(static_cast<std::streamoff>(bytes.size()));
        std::vector<char> chunk(1 << 16);
        while (old && file) {
            old.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            // The last read is usually short and sets the end-of-file state, but gcount still
            // tells how many bytes it delivered, so they are written before the loop ends.
            file.write(chunk.data(), old.gcount());
        }
        // Reaching the end of the old file is the only good way out. A failed open, a read error
        // or a failed write stops the loop earlier and makes the whole content invalid.
        if (old.bad() || !old.eof()) {
            return false;
        }
    }
    // Buffered bytes may reach the disk only here, so the result is checked after the close.
    file.close();
    return !file.fail();
}

}  // namespace

bool isPlainFileName(const std::string& name) {
    if (name.find("..") != std::string::npos) {
        return false;
    }
    // The length 3 is given because the set contains a NUL, at which a plain C string would end.
    // An empty name passes both checks.
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

// The caller needs no message of its own for a refused name: the box is already posted when
// nullopt comes back.
std::optional<std::filesystem::path> mediaPath(Machine& m, const std::string& name) {
    if (!isPlainFileName(name)) {
        postNotice(m.notices, NoticeKind::ErrorBox, "Error",
                   "Invalid file name \"" + name +
                       "\": give a file name in the working directory, without a path or \"..\".");
        return std::nullopt;
    }
    return pathIn(m.directory, name);
}

std::vector<std::string> listMediaFiles(const std::string& directory, const std::string& pattern) {
    std::vector<std::string> names;
    std::error_code error;
    std::filesystem::directory_iterator entries(directory, error);
    if (error) {
        return names;
    }
    for (const std::filesystem::directory_entry& entry : entries) {
        std::error_code entryError;
        const std::string name = entry.path().filename().string();
        // When the type cannot be found out, the call with an error code returns false and the
        // entry is left out.
        if (entry.is_regular_file(entryError) && matches(pattern, name)) {
            names.push_back(name);
        }
    }
    std::sort(names.begin(), names.end(), lessWithoutCase);
    return names;
}

FileBytes readFileBytes(const std::filesystem::path& path, std::size_t limit) {
    // Opened without waiting (a FIFO or a device would block an ordinary open) and checked on the
    // open descriptor, so the file that is read is the one that was checked.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    FileBytes result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        result.length = static_cast<std::uintmax_t>(info.st_size);
        // The limit caps the memory used while length keeps the true size: a file of 100,000 bytes
        // with a limit of 65,000 gives 65,000 bytes and length 100,000.
        result.bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(result.length, limit)));
        std::size_t filled = 0;
        while (filled < result.bytes.size()) {
            const ssize_t got = ::read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
            // A signal interrupted the read before any byte came; trying again loses nothing.
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        // A file that shrank after fstat ends early and counts as unreadable. An empty regular
        // file needs no byte and is readable.
        result.readable = filled == result.bytes.size();
    }
    ::close(fd);
    return result.readable ? result : FileBytes{};
}

bool replaceFile(Machine& m, const std::string& name, std::span<const uint8_t> bytes, bool keepTail) {
    const std::optional<std::filesystem::path> target = mediaPath(m, name);
    if (!target) {
        return false;
    }
    std::error_code error;
    if (std::filesystem::is_directory(*target, error)) {
        postWriteError(m, name, std::make_error_code(std::errc::is_a_directory));
        return false;
    }
    // In the target's own directory, so that the rename stays within one file system and can
    // replace the target in one step.
    const std::filesystem::path temporary = freeTemporaryPath(m.directory);
    if (!writeNewContent(temporary, bytes, keepTail ? &*target : nullptr)) {
        std::filesystem::remove(temporary, error);
        postWriteError(m, name, {});
        return false;
    }
    // A file that replaces another keeps the old one's permissions.
    const std::filesystem::file_status old = std::filesystem::status(*target, error);
    if (!error && std::filesystem::exists(old)) {
        // A failure here does not stop the save, since the rename below sets the error code anew.
        std::filesystem::permissions(temporary, old.permissions(), error);
    }
    std::filesystem::rename(temporary, *target, error);
    if (error) {
        // A separate code, so that the clean-up does not overwrite the rename's error before it is
        // reported.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        postWriteError(m, name, error);
        return false;
    }
    return true;
}

}  // namespace k8
