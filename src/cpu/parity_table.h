#pragma once
// The parity rule of P/V as a table: parityTable[v] is 1 when v has an even number of set bits,
// 0 when odd. A constant expression, so the compiler builds it.

#include <array>
#include <cstdint>

namespace k8 {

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
