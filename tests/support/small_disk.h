#pragma once
// A small file system for saves that run out of room: a tmpfs of a given size mounted over a
// fresh directory, which a test can fill up to its last byte. Mounting needs root (in a
// container); `mounted()` says whether it worked, so a test can skip plainly.

#include <string>

#include "support/test_support.h"

namespace k8::test {

class SmallDisk {
public:
    // `size` as mount takes it, e.g. "64k".
    explicit SmallDisk(const std::string& size);
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const TempDir& dir() const { return dir_; }

    // Writes zeros into `name` until the file system refuses more.
    void fillUp(const std::string& name) const;

private:
    TempDir dir_;
    bool mounted_ = false;
};

}  // namespace k8::test
