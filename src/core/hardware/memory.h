#pragma once
// The CPU's paged view of MemoryImage.
//
// The CPU reaches memory through its bus (core/tvc_bus.h), which reads and writes with
// readWrapped/writeWrapped; readByte/writeByte serve an address that may lie just outside
// 0..0xFFFF (the runner's mem[ADDR] and poke). The decode of the paging latches
// (ports 0x02, 0x03, 0x0F, 0x18) is cached in Machine::pages, 16 pieces of 4 KB; refreshPaging
// rebuilds it and must be called whenever one of those latches changes.

#include <cstddef>
#include <cstdint>

#include "core/machine.h"

namespace k8 {

// Rebuilds the page table from the current latches.
void refreshPaging(Machine& m);

// The MemoryImage offset that a CPU read (or write) of address 0..0xFFFF reaches now.
uint32_t readOffset(const Machine& m, int address);
uint32_t writeOffset(const Machine& m, int address);

// The address correction: an address above 0xFFFF has 0x10000 taken off, a negative one 0x10000
// added, once, and the corrected value is stored back into the caller's variable.
inline void correctAddress(int32_t& address) {
    if (address > 0xFFFF) {
        address -= 0x10000;
    } else if (address < 0) {
        address += 0x10000;
    }
}

inline int readByte(Machine& m, int32_t& address) {
    correctAddress(address);
    return m.state.memory.bytes[m.state.pages.read[address >> 12] + (address & 0xFFF)];
}

inline void writeByte(Machine& m, int32_t& address, int value) {
    correctAddress(address);
    m.state.memory.bytes[m.state.pages.write[address >> 12] + (address & 0xFFF)] =
        static_cast<uint8_t>(value);
}

// The same accesses for an address that the caller computes (operands, HL, IX + d, SP + 1):
// taken modulo 65536, nothing stored back.
inline int readWrapped(const Machine& m, int32_t address) {
    address &= 0xFFFF;
    return m.state.memory.bytes[m.state.pages.read[address >> 12] + (address & 0xFFF)];
}

inline void writeWrapped(Machine& m, int32_t address, int value) {
    address &= 0xFFFF;
    m.state.memory.bytes[m.state.pages.write[address >> 12] + (address & 0xFFF)] =
        static_cast<uint8_t>(value);
}

// What readWrapped gives for `count` consecutive addresses from `address` (0..0xFFFF, wrapping
// past 0xFFFF), copied a 4 KB page of the page table at a time.
void readBlock(const Machine& m, int32_t address, std::size_t count, uint8_t* into);

}  // namespace k8
