/*
 * Gives tests their files and machines: scratch directories, whole-file reads and writes, and a
 * machine cold-started from ROM files with predictable bytes. A test fills a directory with
 * writeTestRomSet and then hands the same directory to coldMachine. Write and cold-start failures
 * are reported through GoogleTest, so they count against the running test.
 */
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "core/hardware/reset.h"

namespace k8::test {

TempDir::TempDir() {
    std::random_device random;
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    do {
        // create_directory returns false when the name is already taken, so the loop draws another
        // number; other errors throw.
        path_ = base / ("kestrel8-test-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(path_));
}

TempDir::~TempDir() {
    std::error_code error;
    // A test may have taken rights away from the directory; giving the owner's back lets
    // remove_all in. The error_code overloads report failures without throwing from the
    // destructor.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

void writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    // ASSERT_TRUE leaves only this function, so the caller goes on after a failed write.
    ASSERT_TRUE(file.good()) << "cannot write " << path;
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
                                std::istreambuf_iterator<char>());
}

std::vector<uint8_t> patternBytes(std::size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t k = 0; k < size; ++k) {
        // The cast wraps: seed 0x11 at k = 40 gives 17 + 280 = 297, stored as 0x29.
        bytes[k] = static_cast<uint8_t>(seed + k * 7);
    }
    return bytes;
}

void writeTestRomSet(const std::filesystem::path& directory) {
    writeFile(directory / "TVC12_D4.rom", patternBytes(0x2000, TestRomSeeds::sysLow));
    writeFile(directory / "TVC12_D3.rom", patternBytes(0x2000, TestRomSeeds::sysHigh));
    writeFile(directory / "TVC12_D7.rom", patternBytes(0x2000, TestRomSeeds::ext));
    writeFile(directory / "TVC22_D6.rom", patternBytes(0x2000, TestRomSeeds::sysLow64));
    writeFile(directory / "TVC22_D4.rom", patternBytes(0x2000, TestRomSeeds::sysHigh64));
    writeFile(directory / "TVC22_D7.rom", patternBytes(0x2000, TestRomSeeds::ext64));
    writeFile(directory / "hbf.rom", patternBytes(0x4000, TestRomSeeds::hbf));
    writeFile(directory / "proba.dsk", patternBytes(0x5A000, TestRomSeeds::disk));
}

std::unique_ptr<Machine> coldMachine(const std::filesystem::path& directory) {
    std::unique_ptr<Machine> machine = makeMachine();
    machine->directory = directory.string();
    const RomLoadResult loaded = coldStart(*machine);
    // ASSERT_TRUE needs a void function, so a failed start is recorded and the machine is still
    // returned.
    EXPECT_TRUE(loaded.ok) << "cold start failed at " << loaded.failedFile;
    return machine;
}

std::filesystem::path firmwareDirectory() {
    return K8_BIN_DIR;
}

struct stat entryOf(const std::filesystem::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

}  // namespace k8::test
