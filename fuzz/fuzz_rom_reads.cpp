// ROM-set, cartridge and disk-image reads of any length, then the HBF controller's ports.
//
// One file of the set is replaced by the case's file (of any length up to 5 MB, or a directory,
// a FIFO, or missing) and the machine is cold-started. A file that is there must land exactly:
// its first bytes in its slot, zeros after a short file, nothing past the slot, the rest of the
// machine as a cold start with the plain set leaves it. A file that is not there (or not a
// regular file) must stop the cold start and name that file, without waiting on a FIFO; a
// cartridge instead is unplugged with a box, CART zero, and the cold start goes on. Then the case's
// port traffic drives the floppy controller, whose Read Sector may form any offset from its 8-bit
// registers.

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/hardware/ports.h"
#include "core/hardware/reset.h"
#include "core/machine.h"
#include "fuzz_support.h"

namespace {

using namespace k8;
namespace fs = std::filesystem;

struct Slot {
    const char* name;
    int offset;  // into MemoryImage; -1: drive A's disk buffer
    std::size_t size;
    bool tvc64Plus;
    bool fullBuildOnly;  // the TVC64+ set and the HBF files
};

const Slot kSlots[] = {
    {"TVC12_D4.rom", kSys, 0x2000, false, false},
    {"TVC12_D3.rom", kSys + 0x2000, 0x2000, false, false},
    {"TVC12_D7.rom", kExt, 0x2000, false, false},
    {"TVC22_D6.rom", kSys, 0x2000, true, true},
    {"TVC22_D4.rom", kSys + 0x2000, 0x2000, true, true},
    {"TVC22_D7.rom", kExt, 0x2000, true, true},
    {"cart.crt", kCart, 0x4000, false, false},
    {"hbf.rom", kHbfRom, 0x4000, false, true},
    {"proba.dsk", -1, kDiskImageBytes, false, true},
};
constexpr int kSlotCount = sizeof(kSlots) / sizeof(kSlots[0]);
constexpr std::size_t kMaxFileLength = 5 * 1024 * 1024;

enum class FileKind { Regular, Missing, Directory, Fifo };

struct World {
    fs::path directory;
    std::vector<uint8_t> original[kSlotCount];
    // The cold-start result with the plain set, by model (TVC64+ off, on).
    std::unique_ptr<Machine> baseline[2];
    std::unique_ptr<Machine> machine;
};

void configure(Machine& m, const fs::path& directory, bool tvc64plus, bool withCartridge) {
    m.directory = directory.string();
    m.settings.tvc64Plus = tvc64plus;
    m.settings.floppy = true;
    m.cartridgeFile = withCartridge ? "cart.crt" : "";
}

World& world() {
    static World* w = [] {
        auto* created = new World;
        created->directory = fuzz::scratchDirectory() / "roms";
        fs::create_directories(created->directory);
        fuzz::writeRomSet(created->directory);
        const std::vector<uint8_t> cartridge(0x4000, 0xA5);
        fuzz::writeBytes(created->directory / "cart.crt", cartridge.data(), cartridge.size());
        for (int k = 0; k < kSlotCount; ++k) {
            created->original[k] = fuzz::readBytes(created->directory / kSlots[k].name);
        }
        for (int model = 0; model < 2; ++model) {
            created->baseline[model] = makeMachine();
            configure(*created->baseline[model], created->directory, model == 1, true);
            if (!coldStart(*created->baseline[model]).ok) {
                fuzz::fail("the plain ROM set does not cold-start");
            }
        }
        created->machine = makeMachine();
        return created;
    }();
    return *w;
}

void placeFile(const fs::path& path, FileKind kind, const std::vector<uint8_t>& content) {
    std::error_code error;
    fs::remove_all(path, error);
    if (kind == FileKind::Regular) {
        fuzz::writeBytes(path, content.data(), content.size());
    } else if (kind == FileKind::Directory) {
        fs::create_directory(path);
    } else if (kind == FileKind::Fifo) {
        ::mkfifo(path.c_str(), 0600);
    }
}

// The case's file: its length from the input (mostly around the slot's size, now and then up to
// 5 MB), its bytes the rest of the input repeated, so long files need no long inputs.
[[clang::no_sanitize("coverage")]] std::vector<uint8_t> caseFile(fuzz::FuzzInput& input,
                                                                 std::size_t slotSize) {
    const uint8_t shape = input.byte();
    const uint32_t number = input.dword();
    const std::size_t edges[] = {0, 1, slotSize - 1, slotSize, slotSize + 1, 2 * slotSize};
    std::size_t length = number % (2 * slotSize + 2);
    if (shape < 0x60) {
        length = edges[shape % 6];
    } else if (shape >= 0xF0) {
        length = number % (kMaxFileLength + 1);
    }
    const std::vector<uint8_t> pattern = input.bytes(64);
    std::vector<uint8_t> file(length, 0x5C);
    fuzz::tile(file, pattern);
    return file;
}

// The slot's bytes and everything outside it, compared in ranges.
[[clang::no_sanitize("coverage")]] void checkLoaded(const Machine& m, const Machine& baseline,
                                                    const Slot& slot,
                                                    const std::vector<uint8_t>& file) {
    const std::size_t used = std::min(file.size(), slot.size);
    const uint8_t* landed =
        slot.offset >= 0 ? m.state.memory.bytes.data() + slot.offset : m.disks[0].data();
    if (used > 0 && std::memcmp(landed, file.data(), used) != 0) {
        fuzz::fail(std::string(slot.name) + ": the file's bytes did not land in the slot");
    }
    if (!fuzz::allZero(landed + used, slot.size - used)) {
        fuzz::fail(std::string(slot.name) + ": a byte after a short file is not zero");
    }
    const uint8_t* now = m.state.memory.bytes.data();
    const uint8_t* then = baseline.state.memory.bytes.data();
    const std::size_t total = m.state.memory.bytes.size();
    const std::size_t from = slot.offset >= 0 ? static_cast<std::size_t>(slot.offset) : total;
    const std::size_t to = slot.offset >= 0 ? from + slot.size : total;
    if (std::memcmp(now, then, from) != 0 || std::memcmp(now + to, then + to, total - to) != 0) {
        fuzz::fail(std::string(slot.name) + ": MemoryImage changed outside the slot");
    }
    if constexpr (kFullBuild) {
        if (slot.offset >= 0 && m.disks[0] != baseline.disks[0]) {
            fuzz::fail(std::string(slot.name) + ": the disk buffer changed");
        }
    }
}

// The controller's ports 0x10-0x14 (and 0x5A) with the case's values; after each Read Sector
// whose offset lies in drive A's buffer, the data register must hold that byte.
[[clang::no_sanitize("coverage")]] void drivePorts(Machine& m, fuzz::FuzzInput& input) {
    while (input.remaining() >= 2) {
        const int port = 0x10 + input.byte() % 6;
        const int value = input.byte();
        if (port == 0x15) {
            portIn(m, 0x10 + value % 5);
            continue;
        }
        portOut(m, port, value);
        if constexpr (kFullBuild) {
            const FloppyState& f = m.state.floppy;
            if (port == 0x10 && (value & 0xE0) == 0x80 && f.currentDrive < kNoDrive) {
                const int d = f.currentDrive;
                const long offset = (f.track[d] * 9L + f.sector[d]) * 512 + f.side[d] * 195120L;
                if (offset < kDiskBufferSize && portIn(m, 0x13) != m.disks[0][offset]) {
                    fuzz::fail("Read Sector gave a byte other than the one at its offset");
                }
            }
        }
        m.notices.queue.clear();
    }
}

}  // namespace

extern "C" [[clang::no_sanitize("coverage")]] int LLVMFuzzerTestOneInput(const uint8_t* data,
                                                                         std::size_t size) {
    World& w = world();
    fuzz::FuzzInput input(data, size);
    int slotIndex = input.byte() % kSlotCount;
    if (kSlots[slotIndex].fullBuildOnly && !kFullBuild) {
        slotIndex %= 3;
    }
    const Slot& used = kSlots[slotIndex];
    const FileKind kind = static_cast<FileKind>(input.byte() % 4);
    const std::vector<uint8_t> file = caseFile(input, used.size);
    const fs::path path = w.directory / used.name;

    placeFile(path, kind, file);
    Machine& m = *w.machine;
    configure(m, w.directory, used.tvc64Plus, true);
    m.notices = Notices{};
    const RomLoadResult result = coldStart(m);
    const Machine& baseline = *w.baseline[used.tvc64Plus ? 1 : 0];
    if (kind == FileKind::Regular) {
        if (!result.ok) {
            fuzz::fail(std::string(used.name) + ": a readable file stopped the cold start");
        }
        checkLoaded(m, baseline, used, file);
    } else if (used.offset == kCart) {
        // A cartridge that cannot be read is unplugged with a box, and the cold start goes on.
        if (!result.ok || !m.cartridgeFile.empty() || m.notices.queue.size() != 1) {
            fuzz::fail("a cartridge that cannot be read was not unplugged with a box");
        }
        checkLoaded(m, baseline, used, {});
    } else if (result.ok || result.failedFile != used.name) {
        fuzz::fail(std::string(used.name) +
                   ": a file that is not there did not stop the cold start");
    }
    drivePorts(m, input);
    placeFile(path, FileKind::Regular, w.original[slotIndex]);
    return 0;
}
