#pragma once
// The CPU's two read-only tables. They are constant expressions, so "building them at start-up"
// costs nothing: the compiler has already done it.

#include <array>
#include <cstdint>

namespace k8 {

// bitMask[b] is 2 to the power b: bit b of a value is tested, set and cleared through it.
inline constexpr std::array<int32_t, 16> bitMask = [] {
    std::array<int32_t, 16> masks{};
    for (int b = 0; b < 16; ++b) {
        masks[b] = 1 << b;
    }
    return masks;
}();

// parityTable[v] is 1 when v has an even number of set bits, 0 when odd (the P/V parity rule).
inline constexpr std::array<uint8_t, 256> parityTable = [] {
    std::array<uint8_t, 256> parity{};
    for (int v = 0; v < 256; ++v) {
        int ones = 0;
        for (int bit = 0; bit < 8; ++bit) {
            ones += (v >> bit) & 1;
        }
        parity[v] = (ones % 2 == 0) ? 1 : 0;
    }
    return parity;
}();

}  // namespace k8
