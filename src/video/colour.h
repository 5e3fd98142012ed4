#pragma once
// The TVC's colour values turned into host RGB.
//
// The TVC describes a colour with four bits, blue, red, green and intensity, packed into a byte
// in one of two interleaved placements:
//   even: B bit 0, R bit 2, G bit 4, I bit 6   (palette registers, ports 0x60..0x63; the right
//                                               pixel of a 16-colour byte)
//   odd:  B bit 1, R bit 3, G bit 5, I bit 7   (the border, port 0x00; the left pixel of a
//                                               16-colour byte)
// The colour code of either is c = 8*I + 4*R + 2*G + B.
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

// Colour code of the even placement (bits 0, 2, 4, 6) and of the odd one (bits 1, 3, 5, 7).
constexpr int evenColourCode(int value) {
    return ((value >> 6) & 1) * 8 + ((value >> 2) & 1) * 4 + ((value >> 4) & 1) * 2 + (value & 1);
}

constexpr int oddColourCode(int value) {
    return evenColourCode(value >> 1);
}

// The palette rule: each channel is 0, normal (R 124, G 112, B 127) or, with bit 6 set, twice
// that. Bits 1, 3, 5 and 7 play no part.
constexpr Rgb paletteRgb(int value) {
    const int k = (value & 0x40) != 0 ? 2 : 1;
    return Rgb{static_cast<uint8_t>((value & 0x04) != 0 ? 124 * k : 0),
               static_cast<uint8_t>((value & 0x10) != 0 ? 112 * k : 0),
               static_cast<uint8_t>((value & 0x01) != 0 ? 127 * k : 0)};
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

// The byte held by palette register n (ports 0x60..0x63); 0 for any other n.
inline int paletteRegister(const Machine& m, int n) {
    return n >= 0 && n <= 3 ? m.state.latches[0x60 + n] : 0;
}

// The border colour from port 0x00 (odd placement); intensity alone gives dark grey.
inline Rgb borderRgb(const Machine& m) {
    return colour16Rgb(oddColourCode(m.state.latches[0x00]));
}

}  // namespace k8
