#pragma once
// Writing a file so that whoever reads it sees either the old file or the whole new one, never
// a part: the bytes go to a new temporary file beside the target, reach the disk, and the
// temporary is then renamed over the target (the core's ReplacementFile, core/files.h).

#include <cstdint>
#include <span>
#include <string>

namespace k8::runner {

// Whether `path` may be replaced: nothing is there, or a regular file is (or a link to one).
// A FIFO, a device, a socket or a directory there is never replaced: false, and `error` says
// what is there.
bool replaceableTarget(const std::string& path, std::string& error);

// Replaces (or creates) the file at `path` with `bytes`, when replaceableTarget allows it. The
// temporary has an unpredictable name in the target's folder and is created only if no file of that
// name exists; the new file gets the permissions of any new file (0666 less the umask). On a
// failure the temporary is removed, an old file at `path` stays as it was, and `error` names the
// file and the system's reason.
bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error);

}  // namespace k8::runner
