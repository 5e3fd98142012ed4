#pragma once
// Cold start (the machine rebuilt from its ROM files) and warm reset (the TVC's RESET button).

#include <string>

#include "core/machine.h"

namespace k8 {

// The text of the fatal box when a ROM file, the cartridge, "hbf.rom" or "proba.dsk" cannot be
// read; the front end shows it (title "Error") and ends the program.
inline constexpr const char* kRomFileError = "Rom File error: ";

struct RomLoadResult {
    bool ok = true;
    std::string failedFile;   // the file that stopped the loading (for the runner's message)
};

// The ROM set: file names by slot for the model in use.
struct RomFiles {
    const char* sysLow;
    const char* sysHigh;
    const char* ext;
};
RomFiles romFilesFor(bool tvc64plus);

// Sets the cold-start registers and the step fields and clears the latches (the CPU's parity
// table is a constant).
void initTables(Machine& m);

// Reallocates latches, memory and key matrix zero-filled, presets port 0x5A (full build), sets
// the registers again and reads the ROM set, cartridge, HBF ROM and disk image.
RomLoadResult loadRomSet(Machine& m);

// Mnemonic table, initTables, loadRomSet. Entering the emulation loop is the caller's business.
RomLoadResult coldStart(Machine& m);

// Port 0x02 latch = 0, IFF1 = IFF2 = 0, PC = 0; nothing else changes.
void warmReset(Machine& m);

}  // namespace k8
