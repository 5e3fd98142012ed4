#pragma once
// Shared test support: temporary directories, small files, a hand-made ROM set (never a real ROM
// image) and machines cold-started from it.

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/run/slice.h"

namespace k8::test {

// A fresh directory under the system's temporary directory, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A slice host that keeps every sound block the slices play.
struct SoundRecorder : SliceHost {
    std::vector<std::vector<uint8_t>> blocks;
    void playSound(const uint8_t* samples, int count) override {
        blocks.emplace_back(samples, samples + count);
    }
};

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> readFile(const std::filesystem::path& path);

// The directory entry at `path` itself (lstat: a link is not followed); all zero when none.
struct stat entryOf(const std::filesystem::path& path);

// Bytes that differ from file to file and from offset to offset: byte k = (seed + k * 7) & 0xFF,
// with byte 0 = seed.
std::vector<uint8_t> patternBytes(std::size_t size, uint8_t seed);

// The seeds of the test ROM set's files, so a test can predict every byte.
struct TestRomSeeds {
    static constexpr uint8_t sysLow = 0x11, sysHigh = 0x22, ext = 0x33;
    static constexpr uint8_t sysLow64 = 0x44, sysHigh64 = 0x55, ext64 = 0x66;
    static constexpr uint8_t hbf = 0x77, disk = 0x88;
};

// Writes both ROM sets (8 KB each), "hbf.rom" (16 KB) and "proba.dsk" (368,640 bytes), each
// filled with patternBytes of its seed.
void writeTestRomSet(const std::filesystem::path& directory);

// A machine whose directory is `directory`, cold-started; fails the calling test when the ROM
// set cannot be read.
std::unique_ptr<Machine> coldMachine(const std::filesystem::path& directory);

// The directory of the project's free firmware (the programs' build directory).
std::filesystem::path firmwareDirectory();

}  // namespace k8::test
