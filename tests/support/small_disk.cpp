/*
 * Mounts a tmpfs over a temporary directory for the object's lifetime, and fills it on request.
 */
#include "support/small_disk.h"

#include <sys/mount.h>

#include <fstream>
#include <vector>

namespace k8::test {

SmallDisk::SmallDisk(const std::string& size) {
    const std::string options = "size=" + size;
    mounted_ = ::mount("tmpfs", dir_.str().c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallDisk::~SmallDisk() {
    // Unmounting comes before the member `dir_` removes the directory; MNT_DETACH works even while
    // files there are open.
    if (mounted_) {
        ::umount2(dir_.str().c_str(), MNT_DETACH);
    }
}

void SmallDisk::fillUp(const std::string& name) const {
    std::ofstream filler(dir_ / name, std::ios::binary);
    const std::vector<char> block(512, 0);
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
}

}  // namespace k8::test
