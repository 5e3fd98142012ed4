#pragma once
// The HBF disk interface's controller state (a WD1793-family controller behind ports 0x10-0x14)
// and the type of the four drive buffers. Only the full build uses them; the small build carries
// the record but never fills the buffers.

#include <array>
#include <cstdint>
#include <vector>

namespace k8 {

constexpr int kDiskBufferSize = 1024000;  // one drive buffer
constexpr int kDiskImageBytes = 0x5A000;  // bytes of "proba.dsk" taken into drive A
constexpr int kNoDrive = 4;               // CurrentDrive when no select bit is set

struct FloppyState {
    int32_t currentDrive = 0;  // 0..3 = A..D, 4 = none
    // Registers per slot 0..4; slot 4 catches writes made while no drive is selected.
    std::array<uint8_t, 5> track{};
    std::array<uint8_t, 5> sector{};
    std::array<uint8_t, 5> data{};
    std::array<uint8_t, 5> side{};
};

// The four drive buffers (empty in the small build). They are media, not machine state: a copy
// of the machine's state leaves them where they are.
using DiskImages = std::array<std::vector<uint8_t>, 4>;

}  // namespace k8
