/*
 * Keeps the cartridge choice as a name in cartridgeFile, with no image bytes; both ways of
 * choosing check first and assign last.
 */
#include "core/media/cartridge.h"

#include "core/media/media_files.h"

namespace k8 {

bool loadCrt(Machine& m, const std::string& file) {
    if (!mediaPath(m, file)) {
        return false;
    }
    m.cartridgeFile = file;
    return true;
}

bool plugCartridgePath(Machine& m, const std::filesystem::path& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error || !readFileBytes(absolute, 0).readable) {
        return false;
    }
    // Normalising works on the text alone: "/a/b/../c.crt" is recorded as "/a/c.crt".
    m.cartridgeFile = absolute.lexically_normal().string();
    return true;
}

void unloadCrt(Machine& m) {
    m.cartridgeFile.clear();
}

}  // namespace k8
