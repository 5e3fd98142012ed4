#pragma once
// The media files as the file panel names them: plain names in the machine's directory.
//
// Every name comes from the user (a listed file or a typed name), so it is checked before any
// file is touched: a name with a path separator or "..", or an absolute path, is refused with an
// error box and nothing changes. Saving never destroys the old file when the new one cannot be
// written: the new content goes to a new file in the same directory (core/files.h), which is
// then renamed over the old one; a write error is an error box with the system's reason, and the
// program goes on. A directory, a FIFO, a socket or a device at the name, or behind a link there,
// is never replaced; a link to a regular file is replaced by the new file (never written
// through: the directory may be shared). Loads read regular files only, judged by the opened file
// (a FIFO or device put there is refused, never waited on).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

#include "core/host/files.h"
#include "core/machine.h"

namespace k8 {

// Whether a name can be used as a file name in the machine's directory: no '/', '\\' or NUL, no
// "..". (An empty name is accepted: each loader and writer handles it as the panel passes it.)
bool isPlainFileName(const std::string& name);

// The path of `name` in the machine's directory, or nothing after posting the refusal box.
std::optional<std::filesystem::path> mediaPath(Machine& m, const std::string& name);

// The directory's regular files whose names match `pattern` ('*' any run, '?' one character,
// letters compared without case, as the file list shows "ALAP.TVS" for "*.tvs"), sorted by name
// without case. Names only, no directory. An unreadable directory lists nothing.
std::vector<std::string> listMediaFiles(const std::string& directory, const std::string& pattern);

// What reading a whole media file found. Any path: only a regular file is read (a FIFO or a
// device is no media file and is not waited for), at most `limit` bytes of it.
struct FileBytes {
    bool readable = false;       // a regular file that could be read
    std::uintmax_t length = 0;   // its full length
    std::vector<uint8_t> bytes;  // its first bytes, at most the limit asked for
    std::error_code error;       // why it is not readable
};
FileBytes readFileBytes(const std::filesystem::path& path, std::size_t limit);

// Bytes of an old file that follow the new content (a cassette is never shortened), copied
// without holding them all.
struct KeptTail {
    const ReadableFile* file = nullptr;  // none: nothing follows
    std::uintmax_t offset = 0;
    std::uintmax_t length = 0;
};

// Writes `bytes`, then `tail`, as the whole new content of `name` in the machine's directory,
// through a new file renamed over the old one. The new file keeps the old one's permissions when
// that is a regular file of this user, and else takes those the umask gives. On failure the old
// file is left as it was, an error box names the file and the reason, and the result is false.
bool replaceFile(Machine& m, const std::string& name, std::span<const uint8_t> bytes,
                 const KeptTail& tail = {});

}  // namespace k8
