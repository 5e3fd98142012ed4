#pragma once
// Reading PNG pictures back in the tests (the runner's screenshots, the golden images) through
// libpng's simplified reader: every picture comes out as rows of 8-bit R, G, B bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace k8::test {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // rows of R, G, B bytes, top row first

    // The pixel at (x, y) as 0xRRGGBB.
    uint32_t pixel(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return uint32_t{rgb[at]} << 16 | uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
    }
};

// Decodes the PNG file at `path`; false (and `error` says why) when it cannot.
bool readPng(const std::string& path, RgbPicture& picture, std::string& error);

}  // namespace k8::test
