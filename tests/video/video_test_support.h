#pragma once
// Reading the host picture back in the video tests.

#include <ostream>

#include "video/colour.h"
#include "video/renderer.h"

namespace k8 {

// Lets GoogleTest print a colour in a failure message.
inline void PrintTo(const Rgb& c, std::ostream* os) {
    *os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

// The colour of host pixel (x, row); the buffer holds blue, green, red, 0.
inline Rgb pixelAt(const ScreenBits& bits, int x, int row) {
    const uint8_t* p = bits.bytes.data() + row * kScreenRowBytes + x * 4;
    return Rgb{p[2], p[1], p[0]};
}

}  // namespace k8
