/*
 * Joins names to a directory and loads the start of a file into a caller's buffer.
 */
#include "core/files.h"

#include <fstream>
#include <system_error>

namespace k8 {

std::filesystem::path pathIn(const std::string& directory, const std::string& name) {
    return std::filesystem::path(directory) / name;
}

bool readFilePrefix(const std::filesystem::path& path, uint8_t* destination, std::size_t capacity) {
    std::error_code error;
    // With the error code passed, a failed query gives false instead of throwing.
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    file.read(reinterpret_cast<char*>(destination), static_cast<std::streamsize>(capacity));
    // A short file sets eofbit and failbit but not badbit, so testing the stream itself would
    // reject it.
    return !file.bad();
}

}  // namespace k8
