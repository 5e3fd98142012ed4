#pragma once
// The memories of the memory image by name, for the Debugger window's memory view: the CPU's
// view through the paging, and the raw areas (RAM, each video bank, the cartridge, the ROMs, the
// expansion windows), what each 16 KB page shows now, and the search for a byte string.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/machine.h"

namespace k8 {

struct MemoryArea {
    const char* name;
    int32_t offset;  // in the memory image; kCpuView for the CPU's paged view
    int32_t size;
};

inline constexpr int32_t kCpuView = -1;

// The CPU view first, then the raw areas of this build.
const std::vector<MemoryArea>& memoryAreas();

// The byte at `address` of `area` (0..size-1), and a write of it (through the paging for the
// CPU view, straight into the image otherwise).
int areaByte(const Machine& m, const MemoryArea& area, int32_t address);
void writeAreaByte(Machine& m, const MemoryArea& area, int32_t address, int value);

// What page 0..3 shows now: the area's name ("SYS", "VID1", "U2"), two names for the two halves of
// page 3 when they differ ("IOM1/EXT").
std::string pageShows(const Machine& m, int page);

// The first address at or after `from` where `bytes` stand in the area (wrapping round to its
// start), or none.
std::optional<int32_t> findBytes(const Machine& m, const MemoryArea& area, int32_t from,
                                 const std::vector<uint8_t>& bytes);

}  // namespace k8
