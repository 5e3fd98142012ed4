#include "core/hardware/memory.h"

#include <algorithm>
#include <cstring>

#include "core/hardware/io_map.h"

namespace k8 {

namespace {

// The CPU address space in four pages of 16 KB, and the EXT ROM's half of page 3.
constexpr int kPage1Start = 0x4000;
constexpr int kPage2Start = 0x8000;
constexpr int kPage3Start = 0xC000;
constexpr int kExtStart = 0xE000;
constexpr int kHbfRamStart = 0xD000;
constexpr int kPageOffsetMask = 0x3FFF;

constexpr std::array<int, 4> kSlotWindows = {0, kIom1, kIom2, kIom3};

// Where a CPU read of `address` lands, by the paging latches. Every latch combination selects a
// memory; the small build knows only VID0 and none of the slot windows.
uint32_t decodeRead(const Machine& m, int address) {
    const PortLatches& latches = m.state.latches;
    const int paging = latches[kPortPaging];
    const int videoBanks = latches[kPortVideoBanks];
    const int a = address;
    const int inPage = a & kPageOffsetMask;

    if (a < kPage1Start) {
        switch (page0Memory(paging)) {
            case Page0::Sys: return kSys + inPage;
            case Page0::Cart: return kCart + inPage;
            case Page0::U0: return kU0 + inPage;
            case Page0::U3: return kU3 + inPage;
        }
    }
    if (a < kPage2Start) {
        if (!page1ShowsVideo(paging)) {
            return kU1 + inPage;
        }
        const int bank = kFullBuild ? page1VideoBank(videoBanks) : 0;
        return kVideoBankOffsets[bank] + inPage;
    }
    if (a < kPage3Start) {
        if (page2ShowsU2(paging)) {
            return kU2 + inPage;
        }
        const int bank = kFullBuild ? page2VideoBank(videoBanks) : 0;
        return kVideoBankOffsets[bank] + inPage;
    }
    switch (page3Memory(paging)) {
        case Page3::Cart: return kCart + inPage;
        case Page3::Sys: return kSys + inPage;
        case Page3::U3: return kU3 + inPage;
        case Page3::Ext: break;  // EXT and the expansion-slot windows
    }
    if (a >= kExtStart || !kFullBuild) {
        return kExt + (a - kExtStart);  // small build: 0xC000-0xDFFF never mapped
    }
    const int slot = expansionSlot(latches[kPortRowAndSlot]);
    if (slot != 0) {
        return kSlotWindows[slot] + (a - kPage3Start);
    }
    // Slot 0, the HBF interface: its RAM is the first 4 KB of IOM1.
    if (a >= kHbfRamStart) {
        return kIom1 + (a - kHbfRamStart);
    }
    return kHbfRom + hbfRomPage(latches[kPortHbfRomPage]) * kHbfRomPageSize + (a - kPage3Start);
}

// The small build drops writes through page 0 while it shows SYS or CART and through page 3
// while it shows CART or EXT; a write through page 3 showing SYS lands in the SYS image.
bool writeDropped(const Machine& m, int address) {
    if constexpr (kFullBuild) {
        return false;
    }
    const int paging = m.state.latches[kPortPaging];
    if (address < kPage1Start) {
        const Page0 page = page0Memory(paging);
        return page == Page0::Sys || page == Page0::Cart;
    }
    if (address >= kPage3Start) {
        const Page3 page = page3Memory(paging);
        return page == Page3::Cart || page == Page3::Ext;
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
        const std::size_t inPage = std::min<std::size_t>(count, kPageSize - (address & 0xFFF));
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
