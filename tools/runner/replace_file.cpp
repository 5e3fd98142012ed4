/*
 * Puts a byte buffer at a path by way of a separate replacement file, turning any failure into one
 * message.
 */
#include "replace_file.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/host/files.h"

namespace k8::runner {

bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    const std::filesystem::path target(path);
    // A bare name such as "a.png" has no parent path, so "." stands in for it.
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code reason;
    std::optional<ReplacementFile> file = ReplacementFile::create(directory, reason);
    // Short-circuiting keeps the order: a failed create or write skips commit.
    if (file && file->write(bytes.data(), bytes.size(), reason) && file->commit(target, reason)) {
        return true;
    }
    error = "cannot write " + path + ": " + reason.message();
    return false;
}

}  // namespace k8::runner
