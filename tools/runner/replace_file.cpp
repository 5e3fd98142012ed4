#include "replace_file.h"

#include <filesystem>
#include <optional>
#include <system_error>

#include "core/host/files.h"

namespace k8::runner {

namespace {

const char* kindOf(std::filesystem::file_type type) {
    switch (type) {
        case std::filesystem::file_type::fifo: return "a FIFO";
        case std::filesystem::file_type::socket: return "a socket";
        case std::filesystem::file_type::block:
        case std::filesystem::file_type::character: return "a device";
        default: return "not a regular file";
    }
}

}  // namespace

bool replaceableTarget(const std::string& path, std::string& error) {
    std::error_code reason;
    const std::filesystem::file_status status = std::filesystem::status(path, reason);
    if (status.type() == std::filesystem::file_type::not_found ||
        status.type() == std::filesystem::file_type::regular) {
        return true;
    }
    if (status.type() == std::filesystem::file_type::directory) {
        reason = std::make_error_code(std::errc::is_a_directory);
    }
    if (reason) {
        error = "cannot write " + path + ": " + reason.message();
    } else {
        error = "cannot write " + path + ": it is " + std::string(kindOf(status.type())) +
                ", not a regular file (it is left as it is)";
    }
    return false;
}

bool replaceFile(const std::string& path, std::span<const uint8_t> bytes, std::string& error) {
    if (!replaceableTarget(path, error)) {
        return false;
    }
    const std::filesystem::path target(path);
    const std::filesystem::path directory = target.has_parent_path() ? target.parent_path() : ".";
    std::error_code reason;
    std::optional<ReplacementFile> file = ReplacementFile::create(directory, reason);
    if (file && file->write(bytes.data(), bytes.size(), reason) && file->commit(target, reason)) {
        return true;
    }
    error = "cannot write " + path + ": " + reason.message();
    return false;
}

}  // namespace k8::runner
