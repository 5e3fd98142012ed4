#include "core/hardware/memory.h"

#include <algorithm>
#include <cstring>

namespace k8 {

namespace {

// Where a CPU read of `address` lands, by the paging latches. Every latch combination selects a
// memory; the small build knows only VID0 and none of the slot windows.
uint32_t decodeRead(const Machine& m, int address) {
    const int p2 = m.state.latches[0x02];
    const int p3 = m.state.latches[0x03];
    const int p15 = m.state.latches[0x0F];
    const int p24 = m.state.latches[0x18];
    const int a = address;

    if (a < 0x4000) {
        switch (p2 & 0x18) {
            case 0x00: return a + 0x18000;  // SYS
            case 0x08: return a + 0x14000;  // CART
            case 0x10: return a;            // U0
            default: return a + 0xC000;     // U3
        }
    }
    if (a < 0x8000) {
        if ((p2 & 0x04) == 0) {
            return a;  // U1
        }
        if constexpr (kFullBuild) {
            static constexpr uint32_t bankBase[4] = {0xC000, 0x1C000, 0x20000, 0x24000};
            return a + bankBase[p15 & 0x03];
        }
        return a + 0xC000;  // VID0
    }
    if (a < 0xC000) {
        if (p2 & 0x20) {
            return a;  // U2
        }
        if constexpr (kFullBuild) {
            static constexpr uint32_t bankBase[4] = {0x8000, 0x18000, 0x1C000, 0x20000};
            return a + bankBase[(p15 & 0x0C) >> 2];
        }
        return a + 0x8000;  // VID0
    }
    switch (p2 & 0xC0) {
        case 0x00: return a + 0x8000;  // CART
        case 0x40: return a + 0xC000;  // SYS
        case 0x80: return a;           // U3
        default: break;                // EXT and the expansion-slot windows
    }
    if (a >= 0xE000 || !kFullBuild) {
        return a + 0x10000;  // EXT ROM (small build: 0xC000-0xDFFF never mapped)
    }
    switch (p3 & 0xC0) {
        case 0x40: return a + 0x22000;  // IOM1
        case 0x80: return a + 0x24000;  // IOM2
        case 0xC0: return a + 0x26000;  // IOM3
        default: break;                 // slot 0: the HBF interface
    }
    if (a >= 0xD000) {
        return a + 0x21000;  // HBF RAM, the first 4 KB of IOM1
    }
    static constexpr uint32_t hbfPage[4] = {0x2C000, 0x2D000, 0x2E000, 0x2F000};
    return a + hbfPage[(p24 & 0x30) >> 4];
}

// The small build drops writes through page 0 while it shows SYS or CART and through page 3
// while it shows CART or EXT; a write through page 3 showing SYS lands in the SYS image.
bool writeDropped(const Machine& m, int address) {
    if constexpr (kFullBuild) {
        return false;
    }
    const int p2 = m.state.latches[0x02];
    if (address < 0x4000) {
        return (p2 & 0x18) == 0x00 || (p2 & 0x18) == 0x08;
    }
    if (address >= 0xC000) {
        return (p2 & 0xC0) == 0x00 || (p2 & 0xC0) == 0xC0;
    }
    return false;
}

}  // namespace

uint32_t readOffset(const Machine& m, int address) {
    return decodeRead(m, address & 0xFFFF);
}

uint32_t writeOffset(const Machine& m, int address) {
    address &= 0xFFFF;
    return writeDropped(m, address) ? kWriteSink + (address & 0xFFF) : decodeRead(m, address);
}

void readBlock(const Machine& m, int32_t address, std::size_t count, uint8_t* into) {
    address &= 0xFFFF;
    while (count > 0) {
        const std::size_t inPage = std::min<std::size_t>(count, 0x1000 - (address & 0xFFF));
        const uint8_t* from =
            m.state.memory.bytes.data() + m.state.pages.read[address >> 12] + (address & 0xFFF);
        std::memcpy(into, from, inPage);
        into += inPage;
        count -= inPage;
        address = (address + static_cast<int32_t>(inPage)) & 0xFFFF;
    }
}

void refreshPaging(Machine& m) {
    for (int piece = 0; piece < 16; ++piece) {
        const int start = piece * kPageSize;
        m.state.pages.read[piece] = readOffset(m, start);
        m.state.pages.write[piece] = writeOffset(m, start);
    }
}

}  // namespace k8
