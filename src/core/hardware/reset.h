#pragma once
// Cold start (the machine rebuilt from its ROM files) and warm reset (the TVC's RESET button).

#include <filesystem>
#include <string>

#include "core/machine.h"

namespace k8 {

// The text of the fatal box when a ROM file, "hbf.rom" or "proba.dsk" cannot be read; the front
// end shows it (title "Error") and ends the program.
inline constexpr const char* kRomFileError = "Rom File error: ";

// The stderr line of that error, which tells the user where to act: the file, the directory
// looked in, and where the free ROM set lies: beside the program (a build's bin folder), in the
// installed share/kestrel8 folder next to the program's bin folder, or, when neither has it,
// where a build or an install puts it.
std::string romFileErrorLine(const std::string& file, const std::string& directory,
                             const std::filesystem::path& programDirectory);

struct RomLoadResult {
    bool ok = true;
    std::string failedFile;  // the file that stopped the loading (for the runner's message)
};

// The ROM set: file names by slot for the model in use.
struct RomFiles {
    const char* sysLow;
    const char* sysHigh;
    const char* ext;
};
RomFiles romFilesFor(bool tvc64plus);

// Clears latches, memory and key matrix, presets port 0x5A (full build), sets the cold-start
// registers (CpuState's initial value), clears a forced interrupt (full build) and reads the ROM
// set, cartridge, HBF ROM and disk image, in that order. A cartridge file that cannot be read
// does not stop the loading: CART stays zero, the cartridge is unplugged and an error box names
// the file.
RomLoadResult loadRomSet(Machine& m);

// The machine rebuilt from its ROM files (loadRomSet). Entering the emulation loop is the
// caller's business.
RomLoadResult coldStart(Machine& m);

// Port 0x02 latch = 0, IFF1 = IFF2 = 0, PC = 0; nothing else changes.
void warmReset(Machine& m);

}  // namespace k8
