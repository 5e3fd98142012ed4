#pragma once
// Shared pieces of the fuzz targets: reading structured values off the fuzzer's bytes, a private
// scratch directory per process, and a ROM set to cold-start from.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"

namespace k8::fuzz {

// The fuzzer's bytes as a stream of values. Past the end every read gives 0, so a short input
// is still a complete case.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    uint8_t byte();
    uint16_t word();
    uint32_t dword();
    bool flag() { return (byte() & 1) != 0; }
    // The next `count` bytes (fewer at the end of the input).
    std::vector<uint8_t> bytes(std::size_t count);
    // Everything not yet read.
    std::vector<uint8_t> rest();
    std::size_t remaining() const { return size_ - position_; }

private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// A small deterministic generator for decisions that need more bits than the input holds.
struct Random {
    uint64_t state;
    uint32_t next();
};

// A directory of this process alone (under /dev/shm when it exists), created on first use and
// removed when the process ends normally.
const std::filesystem::path& scratchDirectory();

void writeBytes(const std::filesystem::path& path, const uint8_t* data, std::size_t size);
std::vector<uint8_t> readBytes(const std::filesystem::path& path);

// Writes a complete ROM set (both models), "hbf.rom" and "proba.dsk" into `directory`: the free
// firmware from the build when it is there, otherwise small images of NOPs that loop back.
void writeRomSet(const std::filesystem::path& directory);

// A machine with a ROM set written into `directory`, cold-started and run for 20 slices, so it
// stands in the running firmware. The Floppy option is off unless asked for (a case that copies
// the machine then has no disk buffers to think of).
std::unique_ptr<Machine> restedMachine(const std::filesystem::path& directory, bool floppy = false);

// The machine state a case changes, copied from `from` (logs and notices start empty): each case
// starts from one machine made once per process instead of a cold start of its own.
void copyMachineState(Machine& to, const Machine& from);

// Whether every byte of [from, from + count) is zero; no compare traced per byte, as the check of
// a 16 KB slot with std::any_of did.
bool allZero(const uint8_t* from, std::size_t count);

// Fills `bytes` with `pattern` repeated (byte k is pattern[k % pattern.size()]): the pattern once,
// then what is there so far doubled, a dozen copies for a MemoryImage instead of thousands.
void tile(std::span<uint8_t> bytes, std::span<const uint8_t> pattern);

// Stops the process with a message: a broken invariant is a finding like a sanitizer report.
[[noreturn]] void fail(const std::string& message);

}  // namespace k8::fuzz
