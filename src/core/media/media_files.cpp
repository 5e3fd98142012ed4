#include "core/media/media_files.h"

#include <algorithm>
#include <system_error>

#include "core/host/notices.h"

namespace k8 {

namespace {

char lowered(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// '*' and '?' wildcards over the whole name, letters without case.
bool matches(const std::string& pattern, const std::string& name) {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::string::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == '?' || lowered(pattern[p]) == lowered(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

bool lessWithoutCase(const std::string& left, const std::string& right) {
    const auto byLowered = [](char a, char b) { return lowered(a) < lowered(b); };
    if (std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end(),
                                     byLowered)) {
        return true;
    }
    if (std::lexicographical_compare(right.begin(), right.end(), left.begin(), left.end(),
                                     byLowered)) {
        return false;
    }
    return left < right;
}

void postWriteError(Machine& m, const std::string& name, const std::error_code& error) {
    postNotice(m.notices, NoticeKind::ErrorBox, "Error",
               "Cannot write \"" + name + "\": " + error.message() + ". The old file is kept.");
}

}  // namespace

bool isPlainFileName(const std::string& name) {
    if (name.find("..") != std::string::npos) {
        return false;
    }
    return name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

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
    FileBytes result;
    const std::optional<ReadableFile> file = ReadableFile::open(path, Links::Follow, result.error);
    if (!file) {
        return result;
    }
    result.length = file->length();
    result.bytes.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(result.length, limit)));
    std::size_t got = 0;
    if (!file->readAt(0, result.bytes.data(), result.bytes.size(), got, result.error)) {
        result.bytes.clear();
        return result;
    }
    // A file that shrank after it was opened ends where its bytes end.
    result.bytes.resize(got);
    result.readable = true;
    return result;
}

bool replaceFile(Machine& m, const std::string& name, std::span<const uint8_t> bytes,
                 const KeptTail& tail) {
    const std::optional<std::filesystem::path> target = mediaPath(m, name);
    if (!target) {
        return false;
    }
    std::error_code error;
    // A directory, a FIFO, a socket or a device there, or a link to one, stays as it is.
    if (!replacementTarget(*target, LinkedTarget::ReplaceLink, error)) {
        postWriteError(m, name, error);
        return false;
    }
    std::optional<ReplacementFile> replacement = ReplacementFile::create(m.directory, error);
    // A file of ours keeps its permissions (never a setuid bit); a link's target and another
    // user's file give nothing, and the new file has the umask's mode.
    const std::optional<unsigned> permissions = permissionsOfOwnFile(*target);
    const bool written = replacement && replacement->write(bytes.data(), bytes.size(), error) &&
                         (tail.file == nullptr ||
                          replacement->copyFrom(*tail.file, tail.offset, tail.length, error)) &&
                         (!permissions || replacement->setPermissions(*permissions, error)) &&
                         replacement->commit(*target, error);
    if (!written) {
        postWriteError(m, name, error);
        return false;
    }
    return true;
}

}  // namespace k8
