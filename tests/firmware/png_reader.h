#pragma once
// Reading PNG pictures back in the firmware tests: the runner's screenshots (stored blocks) and
// the golden images (compressed). Only what those use: 8-bit RGB, no interlace, the five row
// filters, and the whole of deflate.

#include <cstdint>
#include <string>
#include <vector>

namespace k8::test {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;   // rows of R, G, B bytes, top row first

    uint32_t pixel(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return uint32_t{rgb[at]} << 16 | uint32_t{rgb[at + 1]} << 8 | rgb[at + 2];
    }
};

// Decodes the PNG file at `path`; false (and `error` says why) when it cannot.
bool readPng(const std::string& path, RgbPicture& picture, std::string& error);

// The bytes of a zlib stream inflated; false on a malformed stream.
bool inflateZlib(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out);

}  // namespace k8::test
