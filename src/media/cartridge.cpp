/*
 * Keeps the cartridge choice as a file name in the machine, recorded only when mediaPath accepts
 * it.
 */
#include "media/cartridge.h"

#include "media/media_files.h"

namespace k8 {

void loadCrt(Machine& m, const std::string& file) {
    if (mediaPath(m, file)) {
        m.cartridgeFile = file;
    }
}

void unloadCrt(Machine& m) {
    m.cartridgeFile.clear();
}

}  // namespace k8
