/*
 * Turns the bytes of a PNG file into rows of RGB values for tests to compare. readPng() walks the
 * chunks and joins the image data into one zlib stream, unpacks the stored blocks, and finally
 * strips the filter byte in front of each row. The first problem ends the reading and leaves its
 * text in the result's error field, so callers look at that before they use pixels.
 */
#pragma once
// A reader for the PNG files the runner writes, kept independent of the runner's encoder: it
// checks the signature, every chunk CRC, the zlib header and Adler-32, and accepts only what an
// 8-bit RGB picture in stored deflate blocks with filter 0 needs. Anything else is an error.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace k8::test {

// Bitwise CRC-32 with the reflected polynomial. The register starts with all bits set and is
// inverted at the end, so empty input gives 0.
inline uint32_t pngCrc(std::span<const uint8_t> bytes) {
    uint32_t crc = 0xFFFFFFFFu;
    for (uint8_t byte : bytes) {
        crc ^= byte;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ ((crc & 1) != 0 ? 0xEDB88320u : 0);
        }
    }
    return ~crc;
}

// The sums are reduced at each step, so both fit in 16 bits and can be packed into one word. Empty
// input gives 1; the single byte 0x01 gives a = 2 and b = 2, so 0x00020002.
inline uint32_t zlibAdler(std::span<const uint8_t> bytes) {
    uint32_t a = 1;
    uint32_t b = 0;
    for (uint8_t byte : bytes) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

// The sizes may already be filled in when a later step sets an error; they alone do not mean
// success.
struct PngPicture {
    std::string error;   // empty when the file was read
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;   // rows of R, G, B

    // Packed as 0xRRGGBB. The position is not checked, so x and y must lie inside the picture.
    uint32_t pixel(int x, int y) const {
        const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
        return uint32_t(rgb[at]) << 16 | uint32_t(rgb[at + 1]) << 8 | rgb[at + 2];
    }
};

inline uint32_t bigEndian32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline PngPicture readPng(const std::vector<uint8_t>& file) {
    PngPicture picture;
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature, signature + 8, file.begin())) {
        picture.error = "no PNG signature";
        return picture;
    }
    std::vector<uint8_t> zlib;
    bool ended = false;
    std::size_t at = 8;
    while (!ended) {
        // A chunk has 12 bytes besides its data: length, type and CRC, four each. They must be
        // there before the length can be read.
        if (at + 12 > file.size()) {
            picture.error = "chunk runs past the end";
            return picture;
        }
        const uint32_t length = bigEndian32(&file[at]);
        if (at + 12 + length > file.size()) {
            picture.error = "chunk runs past the end";
            return picture;
        }
        const std::string type(file.begin() + at + 4, file.begin() + at + 8);
        // The CRC covers the type and the data but not the length field.
        const std::span<const uint8_t> typeAndData(&file[at + 4], length + 4);
        if (pngCrc(typeAndData) != bigEndian32(&file[at + 8 + length])) {
            picture.error = "bad CRC in " + type;
            return picture;
        }
        const uint8_t* data = &file[at + 8];
        if (type == "IHDR") {
            picture.width = static_cast<int>(bigEndian32(data));
            picture.height = static_cast<int>(bigEndian32(data + 4));
            if (length != 13 || data[8] != 8 || data[9] != 2 || data[10] != 0 || data[11] != 0 ||
                data[12] != 0) {
                picture.error = "not an 8-bit RGB picture";
                return picture;
            }
        } else if (type == "IDAT") {
            // Image data may be split over several chunks at arbitrary points, so it is joined
            // before unpacking.
            zlib.insert(zlib.end(), data, data + length);
        } else if (type == "IEND") {
            ended = true;
        }
        at += 12 + length;
    }
    // The low four bits name the method, 8 for deflate, and the first two bytes read as one number
    // must divide by 31, as 0x7801 = 31 * 991 does. Six bytes are the two of the header plus the
    // four of the checksum.
    if (zlib.size() < 6 || (zlib[0] & 0x0F) != 8 || (zlib[0] * 256 + zlib[1]) % 31 != 0) {
        picture.error = "bad zlib header";
        return picture;
    }
    std::vector<uint8_t> raw;
    std::size_t p = 2;
    bool last = false;
    while (!last) {
        // A stored block starts with one header byte and two 16-bit lengths; type bits of zero
        // mean that the data is not compressed.
        if (p + 5 > zlib.size() || (zlib[p] & 0x06) != 0) {
            picture.error = "not a stored deflate block";
            return picture;
        }
        last = (zlib[p] & 1) != 0;
        const int len = zlib[p + 1] | zlib[p + 2] << 8;
        const int nlen = zlib[p + 3] | zlib[p + 4] << 8;
        // The second length is the complement of the first: 5 goes with 0xFFFA.
        if ((len ^ 0xFFFF) != nlen || p + 5 + len > zlib.size()) {
            picture.error = "bad stored block length";
            return picture;
        }
        raw.insert(raw.end(), zlib.begin() + p + 5, zlib.begin() + p + 5 + len);
        p += 5 + len;
    }
    // Exactly the checksum must remain, so extra bytes after the last block are an error too.
    // Testing the size first keeps the read in bounds.
    if (p + 4 != zlib.size() || bigEndian32(&zlib[p]) != zlibAdler(raw)) {
        picture.error = "bad Adler-32";
        return picture;
    }
    // Each row has one filter byte in front: a width of 575 gives 1726 bytes.
    const std::size_t stride = static_cast<std::size_t>(picture.width) * 3 + 1;
    // Must hold before the loop, which slices rows without further checks.
    if (raw.size() != stride * picture.height) {
        picture.error = "image data of the wrong size";
        return picture;
    }
    for (int y = 0; y < picture.height; ++y) {
        if (raw[y * stride] != 0) {
            picture.error = "a row with a filter";
            return picture;
        }
        picture.rgb.insert(picture.rgb.end(), raw.begin() + y * stride + 1, raw.begin() + (y + 1) * stride);
    }
    return picture;
}

}  // namespace k8::test
