/*
 * Keeps one table of named areas and reaches their bytes by one of two routes. An area whose
 * offset is kCpuView goes through readWrapped and writeWrapped, so it follows the current paging;
 * the others index the memory image directly. The byte search reads by the same routes, and page
 * names come from looking up image offsets in the table.
 */
#include "core/debug/memory_areas.h"

#include "core/hardware/memory.h"

namespace k8 {

namespace {

constexpr int32_t k16K = 0x4000;
constexpr int32_t k8K = 0x2000;

std::vector<MemoryArea> makeAreas() {
    std::vector<MemoryArea> areas = {
        {"CPU", kCpuView, 0x10000}, {"U0", 0x0000, k16K}, {"U1", 0x4000, k16K},
        {"U2", 0x8000, k16K},       {"U3", 0xC000, k16K}, {"VID0", kVid0, k16K},
        {"CART", kCart, k16K},      {"SYS", kSys, k16K},  {"EXT", kExt, k8K},
    };
    if constexpr (kFullBuild) {
        const std::vector<MemoryArea> more = {
            {"VID1", 0x20000, k16K}, {"VID2", 0x24000, k16K}, {"VID3", 0x28000, k16K},
            {"IOM1", 0x2E000, k8K},  {"IOM2", 0x30000, k8K},  {"IOM3", 0x32000, k8K},
            {"HBF", kHbfRom, k16K},
        };
        areas.insert(areas.end(), more.begin(), more.end());
    }
    return areas;
}

// The raw area holding an image offset ("HBF RAM" is the first 4 KB of IOM1 seen through slot 0).
std::string areaNameAt(uint32_t offset) {
    for (const MemoryArea& area : memoryAreas()) {
        // The CPU view has no place of its own in the image, so it must not name an offset.
        if (area.offset != kCpuView && offset >= static_cast<uint32_t>(area.offset) &&
            offset < static_cast<uint32_t>(area.offset + area.size)) {
            return area.name;
        }
    }
    return "-";
}

}  // namespace

const std::vector<MemoryArea>& memoryAreas() {
    // Built on the first call and kept, so the returned reference stays valid.
    static const std::vector<MemoryArea> areas = makeAreas();
    return areas;
}

int areaByte(const Machine& m, const MemoryArea& area, int32_t address) {
    if (area.offset == kCpuView) {
        return readWrapped(m, address);
    }
    // The address counts from the start of the area: in U1, address 1 is image offset 0x4001.
    // Larger addresses wrap, but a negative one would not.
    return m.state.memory.bytes[area.offset + address % area.size];
}

void writeAreaByte(Machine& m, const MemoryArea& area, int32_t address, int value) {
    if (area.offset == kCpuView) {
        writeWrapped(m, address, value);
        return;
    }
    m.state.memory.bytes[area.offset + address % area.size] = static_cast<uint8_t>(value);
}

std::string pageShows(const Machine& m, int page) {
    // Some areas are only 8 KB, so each half is looked up by its first byte: page 3 asks for
    // 0xC000 and 0xE000.
    const std::string low = areaNameAt(readOffset(m, page * k16K));
    const std::string high = areaNameAt(readOffset(m, page * k16K + k8K));
    return low == high ? low : low + "/" + high;
}

std::optional<int32_t> findBytes(const Machine& m, const MemoryArea& area, int32_t from,
                                 const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) {
        return std::nullopt;
    }
    for (int32_t k = 0; k < area.size; ++k) {
        // Each start is tried once: in a 16 KB area with `from` 0x3FFF, the second try is 0.
        const int32_t start = (from + k) % area.size;
        bool found = true;
        for (std::size_t b = 0; found && b < bytes.size(); ++b) {
            // A match may itself run over the end of the area and finish at its start.
            found = areaByte(m, area, (start + static_cast<int32_t>(b)) % area.size) == bytes[b];
        }
        if (found) {
            return start;
        }
    }
    return std::nullopt;
}

}  // namespace k8
