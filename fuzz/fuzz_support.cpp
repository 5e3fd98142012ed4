/*
 * Support shared by the fuzz harnesses: it decodes a case's raw bytes into values, keeps a scratch
 * directory per process with a ROM set in it, and builds machines that have already run.
 * restedMachine does the slow work of writing the set, cold-starting and running; copyMachineState
 * then gives a case its starting point from that result. Failed set-up and broken invariants both
 * go through fail, which aborts the process.
 */
#include "fuzz_support.h"

#include "core/hardware/reset.h"
#include "core/run/slice.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace k8::fuzz {

// Past the end this yields 0 without advancing, so a short input still decodes; a loop that reads
// until the input ends must test remaining().
uint8_t FuzzInput::byte() {
    return position_ < size_ ? data_[position_++] : 0;
}

uint16_t FuzzInput::word() {
    // Read into a local first, because the operands of | have no fixed evaluation order. Bytes 34
    // 12 (hex) give 0x1234.
    const uint16_t low = byte();
    return static_cast<uint16_t>(low | (byte() << 8));
}

uint32_t FuzzInput::dword() {
    const uint32_t low = word();
    return low | (static_cast<uint32_t>(word()) << 16);
}

std::vector<uint8_t> FuzzInput::bytes(std::size_t count) {
    // Cut to what is left, not padded, so the result may be shorter than count or empty.
    const std::size_t taken = count < remaining() ? count : remaining();
    std::vector<uint8_t> result(data_ + position_, data_ + position_ + taken);
    position_ += taken;
    return result;
}

std::vector<uint8_t> FuzzInput::rest() {
    return bytes(remaining());
}

// The state must not be zero: shifts and XORs would keep it there and each draw would be 0. The
// product is not fed back into the state.
uint32_t Random::next() {
    // xorshift64*
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<uint32_t>((state * 0x2545F4914F6CDD1DULL) >> 32);
}

const std::filesystem::path& scratchDirectory() {
    static const std::filesystem::path directory = [] {
        const std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        // The process id keeps fuzzers running in parallel out of each other's files.
        const std::filesystem::path path = base / ("k8fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    // The directory (a ROM set, the cases' files, in memory under /dev/shm) goes with the
    // process when it ends normally; after a crash it stays for the finding's analysis.
    static const bool removedAtExit = std::atexit([] {
                                          // Registered after the path was built, so at exit this
                                          // runs before the path is destroyed.
                                          std::error_code error;
                                          std::filesystem::remove_all(scratchDirectory(), error);
                                      }) == 0;
    static_cast<void>(removedAtExit);
    return directory;
}

void writeBytes(const std::filesystem::path& path, const uint8_t* data, std::size_t size) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!file) {
        fail("cannot write " + path.string());
    }
}

std::vector<uint8_t> readBytes(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t length = std::filesystem::file_size(path, error);
    std::vector<uint8_t> bytes(error ? 0 : static_cast<std::size_t>(length));
    std::ifstream file(path, std::ios::binary);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A missing or shortened file ends up here with just the bytes really read, possibly none.
    bytes.resize(static_cast<std::size_t>(file.gcount()));
    return bytes;
}

void writeRomSet(const std::filesystem::path& directory) {
    struct RomFile {
        const char* name;
        std::size_t size;
    };
    static const RomFile files[] = {
        {"TVC12_D4.rom", 0x2000}, {"TVC12_D3.rom", 0x2000}, {"TVC12_D7.rom", 0x2000},
        {"TVC22_D6.rom", 0x2000}, {"TVC22_D4.rom", 0x2000}, {"TVC22_D7.rom", 0x2000},
        {"hbf.rom", 0x4000},      {"proba.dsk", 0x5A000},
    };
    const std::filesystem::path firmware = K8_BIN_DIR;
    for (const RomFile& file : files) {
        std::error_code error;
        std::filesystem::copy_file(firmware / file.name, directory / file.name,
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) {
            // NOPs, and at the image's last bytes JP 0 so the CPU stays inside the ROM.
            std::vector<uint8_t> image(file.size, 0x00);
            // The two zero bytes that follow are the jump's address: in a 0x2000 image the
            // instruction fills 0x1FFD to 0x1FFF.
            image[file.size - 3] = 0xC3;
            writeBytes(directory / file.name, image.data(), image.size());
        }
    }
}

// The zero count is tested first, since count - 1 would wrap and from may point just past a
// buffer.
bool allZero(const uint8_t* from, std::size_t count) {
    // Zero, and each byte equal to the next: one library compare instead of a loop whose every
    // load the address sanitizer checks.
    return count == 0 || (from[0] == 0 && std::memcmp(from, from + 1, count - 1) == 0);
}

[[clang::no_sanitize("coverage")]] void tile(std::span<uint8_t> bytes,
                                             std::span<const uint8_t> pattern) {
    if (pattern.empty() || bytes.empty()) {
        return;
    }
    std::size_t filled = std::min(pattern.size(), bytes.size());
    std::memcpy(bytes.data(), pattern.data(), filled);
    // The filled part doubles each time: a 3-byte pattern in 20 bytes grows 3, 6, 12, 20. Source
    // and target never overlap, as copied is at most filled.
    while (filled < bytes.size()) {
        const std::size_t copied = std::min(filled, bytes.size() - filled);
        std::memcpy(bytes.data() + filled, bytes.data(), copied);
        filled += copied;
    }
}

void fail(const std::string& message) {
    std::fprintf(stderr, "fuzz invariant broken: %s\n", message.c_str());
    std::abort();
}

std::unique_ptr<Machine> restedMachine(const std::filesystem::path& directory, bool floppy) {
    std::filesystem::create_directories(directory);
    writeRomSet(directory);
    std::unique_ptr<Machine> m = makeMachine();
    m->directory = directory.string();
    m->settings.floppy = floppy;
    if (!coldStart(*m).ok) {
        fail("the ROM set does not cold-start");
    }
    enterEmulation(*m);
    SliceHost headless;
    for (int slice = 0; slice < 20; ++slice) {
        runSlice(*m, headless);
    }
    return m;
}

// Disks, directory, cartridge name and key queue are not copied; a harness that needs them resets
// them itself.
void copyMachineState(Machine& to, const Machine& from) {
    to.state = from.state;
    to.settings = from.settings;
    to.logs = DebugLogs{};
    to.notices = Notices{};
}

}  // namespace k8::fuzz
