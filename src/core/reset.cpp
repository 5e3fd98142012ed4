/*
 * Puts the machine into its cold-start or warm-reset state. A cold start clears memory, latches,
 * keys and CPU, then reads the ROM files into the memory image; a warm reset reads no file and
 * leaves memory alone. Both rebuild the paging once the latches are set.
 */
#include "core/reset.h"

#include <algorithm>

#include "core/files.h"
#include "core/memory.h"
#include "debugger/mnemonics.h"
#include "floppy/hbf.h"

namespace k8 {

RomFiles romFilesFor(bool tvc64plus) {
    if (kFullBuild && tvc64plus) {
        return {"TVC22_D6.rom", "TVC22_D4.rom", "TVC22_D7.rom"};
    }
    return {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"};
}

RomLoadResult loadRomSet(Machine& m) {
    m.state.latches.fill(0);
    m.state.memory.bytes.fill(0);
    m.state.keys.fill(0);
    if constexpr (kFullBuild) {
        // Has to follow the fill above, which would zero it again.
        m.state.latches[0x5A] = 0xFF;
    }
    m.state.cpu = CpuState{};
    m.state.reservedA = 0;
    refreshPaging(m);

    struct Source {
        std::string name;
        uint8_t* destination;
        std::size_t size;
    };
    const RomFiles rom = romFilesFor(m.settings.tvc64plus);
    uint8_t* image = m.state.memory.bytes.data();
    // The two system halves lie back to back, at kSys and kSys + 0x2000.
    std::vector<Source> sources = {
        {rom.sysLow, image + kSys, 0x2000},
        {rom.sysHigh, image + kSys + 0x2000, 0x2000},
        {rom.ext, image + kExt, 0x2000},
    };
    if (!m.cartridgeFile.empty()) {
        sources.push_back({m.cartridgeFile, image + kCart, 0x4000});
    }
    if constexpr (kFullBuild) {
        if (m.settings.floppy) {
            ensureDiskBuffers(m);
            std::vector<uint8_t>& driveA = m.disks[0];
            std::fill(driveA.begin(), driveA.begin() + kDiskImageBytes, 0);
            sources.push_back({"hbf.rom", image + kHbfRom, 0x4000});
            sources.push_back({"proba.dsk", driveA.data(), kDiskImageBytes});
        }
    }
    for (const Source& source : sources) {
        // A true result means failure. The first file that fails ends the load and is named in the
        // result; by then the machine is already cleared and holds the files read before it.
        if (readFilePrefix(pathIn(m.directory, source.name), source.destination, source.size)) {
            return {false, source.name};
        }
    }
    return {};
}

RomLoadResult coldStart(Machine& m) {
    return loadRomSet(m);
}

void warmReset(Machine& m) {
    m.state.latches[0x02] = 0;
    m.state.cpu.iff1 = 0;
    m.state.cpu.iff2 = 0;
    m.state.cpu.pc = 0;
    m.state.cpu.halted = false;
    refreshPaging(m);
}

}  // namespace k8
