#include "core/hardware/reset.h"

#include <algorithm>
#include <cstring>

#include "core/floppy/hbf.h"
#include "core/hardware/io_map.h"
#include "core/hardware/memory.h"
#include "core/host/files.h"
#include "core/host/notices.h"
#include "core/log/mnemonics.h"
#include "core/session/recording.h"

namespace k8 {

std::string romFileErrorLine(const std::string& file, const std::string& directory,
                             const std::filesystem::path& programDirectory) {
    std::error_code error;
    const std::filesystem::path looked = std::filesystem::absolute(directory, error);
    std::string line = kRomFileError + file + " (looked in " +
                       (error ? directory : looked.lexically_normal().string()) + "; ";
    const RomFiles roms = romFilesFor(false);
    const std::filesystem::path places[] = {
        programDirectory, (programDirectory / ".." / "share" / "kestrel8").lexically_normal()};
    for (const std::filesystem::path& place : places) {
        if (!programDirectory.empty() && std::filesystem::exists(place / roms.sysLow, error)) {
            return line + "the free ROM set is in " + place.string() + ")";
        }
    }
    return line + "the free ROM set is built into build/bin and installed into share/kestrel8)";
}

namespace {

constexpr std::size_t kCartridgeSize = 0x4000;

// The plugged cartridge into CART. A cartridge file that has gone or cannot be read is no reason
// to end the session: the cartridge is unplugged, CART stays zero and a box names the file.
void loadCartridge(Machine& m) {
    uint8_t* cart = m.state.memory.bytes.data() + kCart;
    const std::error_code error =
        readFilePrefix(pathIn(m.directory, m.cartridgeFile), cart, kCartridgeSize);
    if (!error) {
        return;
    }
    std::fill_n(cart, kCartridgeSize, 0);
    postNotice(m.notices, NoticeKind::ErrorBox, "Error",
               "Cartridge file \"" + m.cartridgeFile + "\" cannot be read: " + error.message() +
                   ". The cartridge is unplugged.");
    m.cartridgeFile.clear();
}

}  // namespace

RomFiles romFilesFor(bool tvc64plus) {
    if (kFullBuild && tvc64plus) {
        return {"TVC22_D6.rom", "TVC22_D4.rom", "TVC22_D7.rom"};
    }
    return {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"};
}

RomLoadResult loadRomSet(Machine& m) {
    m.state.latches.fill(0);
    // memset, not a fill loop: in the coverage-instrumented fuzz builds a loop over the 245 KB
    // image (and drive A's 360 KB below) traces a compare per byte at every cold start.
    std::memset(m.state.memory.bytes.data(), 0, m.state.memory.bytes.size());
    m.state.keys.fill(0);
    if constexpr (kFullBuild) {
        m.state.latches[kPortFloppyPresent] = kFloppyPresentColdLatch;
    }
    m.state.cpu = CpuState{};
    m.state.reservedA = 0;
    // A forced interrupt is a snapshot's instruction for its own next boundary; a machine
    // rebuilt from its ROM files starts at 0x0000, not in the interrupt routine.
    if constexpr (kFullBuild) {
        m.state.loop.forcedIntRequest = 0;
    }
    refreshPaging(m);

    struct Source {
        std::string name;
        uint8_t* destination;
        std::size_t size;
    };
    const RomFiles rom = romFilesFor(m.settings.tvc64Plus);
    uint8_t* image = m.state.memory.bytes.data();
    const std::vector<Source> roms = {
        {rom.sysLow, image + kSys, kRomHalfSize},
        {rom.sysHigh, image + kSys + kRomHalfSize, kRomHalfSize},
        {rom.ext, image + kExt, kRomHalfSize},
    };
    for (const Source& source : roms) {
        if (readFilePrefix(pathIn(m.directory, source.name), source.destination, source.size)) {
            return {false, source.name};
        }
    }
    if (!m.cartridgeFile.empty()) {
        loadCartridge(m);
    }
    if constexpr (kFullBuild) {
        if (m.settings.floppy) {
            ensureDiskBuffers(m);
            std::vector<uint8_t>& driveA = m.disks[0];
            std::memset(driveA.data(), 0, kDiskImageBytes);
            const Source floppy[] = {
                {"hbf.rom", image + kHbfRom, kHbfRomSize},
                {"proba.dsk", driveA.data(), kDiskImageBytes},
            };
            for (const Source& source : floppy) {
                if (readFilePrefix(pathIn(m.directory, source.name), source.destination,
                                   source.size)) {
                    return {false, source.name};
                }
            }
        }
    }
    return {};
}

RomLoadResult coldStart(Machine& m) {
    // The machine starts a new history: nothing before the cold start can be gone back to.
    m.rewind.clear();
    forgetShownNotices(m.notices);
    if (!recording(m)) {
        return loadRomSet(m);
    }
    const std::unique_ptr<MachineState> before = copyOfState(m.state);
    const RomLoadResult loaded = loadRomSet(m);
    if (loaded.ok) {
        // What the cold start read: the ROM set and cartridge land in the state, the disk image
        // in drive A's buffer.
        const bool readDisk = kFullBuild && m.settings.floppy;
        m.recorder->noteEdit(
            SessionEventKind::ColdStart, *before,
            readDisk ? std::span<const uint8_t>(m.disks[0]) : std::span<const uint8_t>());
    }
    return loaded;
}

void warmReset(Machine& m) {
    m.state.latches[kPortPaging] = 0;
    m.state.cpu.iff1 = 0;
    m.state.cpu.iff2 = 0;
    m.state.cpu.pc = 0;
    m.state.cpu.halted = false;
    refreshPaging(m);
    forgetShownNotices(m.notices);
    noteInput(m, SessionEventKind::WarmReset);
}

}  // namespace k8
