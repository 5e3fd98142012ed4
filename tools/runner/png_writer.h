#pragma once
// A small PNG encoder for the runner's screenshots: 8-bit RGB, no interlace, every row with
// filter 0, the image data in zlib stored (uncompressed) blocks. Any PNG reader accepts it, and
// a test can check the pixel bytes without an inflater.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace k8::runner {

// CRC-32 as PNG chunks use it (polynomial 0xEDB88320, initial and final XOR 0xFFFFFFFF).
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);
// Adler-32 as the zlib stream uses it.
uint32_t adler32(std::span<const uint8_t> bytes);

// The PNG file of a width x height picture given as rows of R, G, B bytes, top row first.
std::vector<uint8_t> encodePng(int width, int height, std::span<const uint8_t> rgb);

// Writes the bytes to `path`; false when the file cannot be written completely.
bool writeBinaryFile(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace k8::runner
