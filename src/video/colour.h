#pragma once
// The TVC's colour values turned into host RGB.
//
// The TVC describes a colour with four bits, blue, red, green and intensity, packed into a byte
// in one of two interleaved placements, the even and the odd one (core/hardware/io_map.h, which
// also turns either into its colour code).
//
// Three conversions, which differ on purpose:
//   paletteRgb  - a palette register byte by its own channel levels (2- and 4-colour modes);
//                 intensity alone is black.
//   pixel16Rgb  - a 16-colour pixel through the standard 16-colour table, code 8 (intensity
//                 alone) shown as black.
//   borderRgb   - the border through the same table, code 8 kept: dark grey.
// All of them are pure functions of their argument (or of the latches they read).

#include <array>
#include <cstdint>

#include "core/hardware/io_map.h"
#include "core/machine.h"

namespace k8 {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

// The standard 16-colour palette, indexed by colour code.
inline constexpr std::array<Rgb, 16> kPalette16 = {{
    {0, 0, 0},
    {0, 0, 128},
    {0, 128, 0},
    {0, 128, 128},
    {128, 0, 0},
    {128, 0, 128},
    {128, 128, 0},
    {192, 192, 192},
    {128, 128, 128},
    {0, 0, 255},
    {0, 255, 0},
    {0, 255, 255},
    {255, 0, 0},
    {255, 0, 255},
    {255, 255, 0},
    {255, 255, 255},
}};

// The palette rule: each channel is 0, normal (R 124, G 112, B 127) or, with bit 6 set, twice
// that. Bits 1, 3, 5 and 7 play no part.
constexpr Rgb paletteRgb(int value) {
    const int k = (value & kEvenIntensity) != 0 ? 2 : 1;
    return Rgb{static_cast<uint8_t>((value & kEvenRed) != 0 ? 124 * k : 0),
               static_cast<uint8_t>((value & kEvenGreen) != 0 ? 112 * k : 0),
               static_cast<uint8_t>((value & kEvenBlue) != 0 ? 127 * k : 0)};
}

// The standard palette entry of a colour code; only the low four bits count.
constexpr Rgb colour16Rgb(int code) {
    return kPalette16[code & 0x0F];
}

// The 16-colour pixel rule: intensity with no colour bit shows as black, not dark grey.
constexpr Rgb pixel16Rgb(int code) {
    return (code & 0x0F) == 8 ? kPalette16[0] : colour16Rgb(code);
}

// The two pixels of a 16-colour video byte: the left one from the odd placement, the right one
// from the even placement.
constexpr Rgb leftPixel16Rgb(int videoByte) {
    return pixel16Rgb(oddColourCode(videoByte));
}

constexpr Rgb rightPixel16Rgb(int videoByte) {
    return pixel16Rgb(evenColourCode(videoByte));
}

// The byte held by palette register n (0..3); 0 for any other n.
inline int paletteRegister(const Machine& m, int n) {
    return paletteRegister(m.state.latches, n);
}

// The border colour; intensity alone gives dark grey.
inline Rgb borderRgb(const Machine& m) {
    return colour16Rgb(borderColourCode(m.state.latches[kPortBorder]));
}

}  // namespace k8
