#pragma once
// The runner's screenshots as PNG files, written by libpng: 8-bit RGB, no interlace, tuned for
// speed over size (zlib level 1, every row with the Up filter).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace k8::runner {

// The PNG file of a width x height picture given as rows of R, G, B bytes, top row first, in
// `png`; false when libpng refuses it (`error` says why).
bool encodePng(int width, int height, std::span<const uint8_t> rgb, std::vector<uint8_t>& png,
               std::string& error);

}  // namespace k8::runner
