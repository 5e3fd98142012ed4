/*
 * Decodes 8-bit RGB PNG files without interlace into an RgbPicture. readPng() joins the IDAT
 * chunks, inflateZlib() unpacks them block by block, and unfilter() turns the filtered rows into
 * pixels. The blocks share one BitReader and one output vector, because a block starts at the bit
 * where the previous one stopped and may copy bytes an earlier block wrote. Failures travel up as
 * false, and readPng() puts them into words.
 */
#include "png_reader.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace k8::test {

namespace {

// Reads the deflate bit stream, least significant bit first.
struct BitReader {
    // A reference, so the byte vector has to outlive the reader.
    const std::vector<uint8_t>& bytes;
    std::size_t at = 0;
    int bit = 0;
    // Stays set once the input has run out. bits() then returns 0, which is also a valid value, so
    // callers have to look at this flag.
    bool overrun = false;

    // The first bit read becomes the lowest bit of the result. From the byte 0xB4, bits(3) gives 4
    // and a following bits(2) gives 2. A count of 0 reads nothing and gives 0.
    int bits(int count) {
        int value = 0;
        for (int k = 0; k < count; ++k) {
            if (at >= bytes.size()) {
                overrun = true;
                return 0;
            }
            value |= ((bytes[at] >> bit) & 1) << k;
            if (++bit == 8) {
                bit = 0;
                ++at;
            }
        }
        return value;
    }
    // Drops the rest of a partly used byte; on a byte boundary nothing is skipped.
    void toByte() {
        if (bit != 0) {
            bit = 0;
            ++at;
        }
    }
};

// A canonical Huffman code given by the code length of each symbol.
struct Huffman {
    // The number of codes of each length, 1 to 15. `symbols` lists the used symbols by code length
    // and, within a length, by value, which is the order of their canonical codes.
    std::array<int, 16> counts{};
    std::vector<int> symbols;

    explicit Huffman(const std::vector<int>& lengths) {
        for (int length : lengths) {
            ++counts[length];
        }
        // Length 0 means an unused symbol. Counting those would shift the offsets of all real
        // codes.
        counts[0] = 0;
        std::array<int, 16> offsets{};
        for (int length = 1; length < 16; ++length) {
            offsets[length] = offsets[length - 1] + counts[length - 1];
        }
        symbols.resize(lengths.size());
        for (std::size_t symbol = 0; symbol < lengths.size(); ++symbol) {
            if (lengths[symbol] != 0) {
                // Lengths {2, 1, 0, 2} give the list 1, 0, 3, standing for the codes 0, 10 and 11.
                symbols[offsets[lengths[symbol]]++] = static_cast<int>(symbol);
            }
        }
    }

    // The next symbol, or -1 when the bits form no code.
    int decode(BitReader& in) const {
        int code = 0;
        int first = 0;
        int index = 0;
        for (int length = 1; length < 16; ++length) {
            code |= in.bits(1);
            const int count = counts[length];
            if (code - first < count) {
                return symbols[index + code - first];
            }
            index += count;
            first = (first + count) << 1;
            code <<= 1;
        }
        return -1;
    }
};

// Indexed by the length symbol minus 257. The extra bits are added to the base: symbol 265 has
// base 11 and one extra bit, so it means 11 or 12 bytes.
constexpr std::array<int, 29> kLengthBase{3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                          31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<int, 29> kLengthExtra{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                           2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// The same scheme for distances: code 4 has base 5 and one extra bit, so it means 5 or 6 bytes
// back.
constexpr std::array<int, 30> kDistanceBase{1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                            33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                            1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<int, 30> kDistanceExtra{0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                             6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Decodes symbols until the end-of-block symbol 256. Values below it are literal bytes, and those
// above it start a copy of earlier output.
bool inflateBlock(BitReader& in, const Huffman& literals, const Huffman& distances,
                  std::vector<uint8_t>& out) {
    for (;;) {
        const int symbol = literals.decode(in);
        // Input that runs out while extra bits are read is caught here too, on the next pass, so
        // the loop ends.
        if (symbol < 0 || in.overrun) {
            return false;
        }
        if (symbol < 256) {
            out.push_back(static_cast<uint8_t>(symbol));
            continue;
        }
        if (symbol == 256) {
            return true;
        }
        const int lengthCode = symbol - 257;
        // The fixed code also has the symbols 286 and 287, which stand for no length and would
        // index past the tables.
        if (lengthCode >= 29) {
            return false;
        }
        // The stream order is length code, length extra bits, distance code, distance extra bits,
        // so these reads cannot change places.
        const int length = kLengthBase[lengthCode] + in.bits(kLengthExtra[lengthCode]);
        const int distanceCode = distances.decode(in);
        if (distanceCode < 0 || distanceCode >= 30) {
            return false;
        }
        const std::size_t distance =
            static_cast<std::size_t>(kDistanceBase[distanceCode] + in.bits(kDistanceExtra[distanceCode]));
        // A copy cannot start before the first output byte.
        if (distance > out.size()) {
            return false;
        }
        for (int k = 0; k < length; ++k) {
            // Copied byte by byte because source and target may overlap: distance 1 with length 5
            // repeats the last byte five times. The output grows with each step, so the source
            // position moves along.
            out.push_back(out[out.size() - distance]);
        }
    }
}

// Reads the block's own code tables, which are themselves Huffman coded, and then the block's
// data.
bool inflateDynamic(BitReader& in, std::vector<uint8_t>& out) {
    const int literalCount = in.bits(5) + 257;
    const int distanceCount = in.bits(5) + 1;
    const int lengthCount = in.bits(4) + 4;
    static constexpr std::array<int, 19> kOrder{16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
    std::vector<int> lengthLengths(19, 0);
    for (int k = 0; k < lengthCount; ++k) {
        // The 3-bit lengths arrive in the order of kOrder; those not sent stay 0, meaning unused.
        lengthLengths[kOrder[k]] = in.bits(3);
    }
    const Huffman lengthCode(lengthLengths);
    std::vector<int> lengths;
    // Literal and distance lengths form one list, so a repeat may run across the border between
    // them. They are split only once the list is complete.
    while (static_cast<int>(lengths.size()) < literalCount + distanceCount) {
        const int symbol = lengthCode.decode(in);
        if (symbol < 0 || in.overrun) {
            return false;
        }
        if (symbol < 16) {
            lengths.push_back(symbol);
            continue;
        }
        int repeat = 0;
        int value = 0;
        // 16 repeats the previous length 3 to 6 times, and so needs one before it. 17 gives 3 to
        // 10 zeros and 18 gives 11 to 138.
        if (symbol == 16) {
            if (lengths.empty()) {
                return false;
            }
            value = lengths.back();
            repeat = 3 + in.bits(2);
        } else if (symbol == 17) {
            repeat = 3 + in.bits(3);
        } else {
            repeat = 11 + in.bits(7);
        }
        lengths.insert(lengths.end(), repeat, value);
    }
    // The last repeat may overshoot the announced total, which makes the block invalid.
    if (static_cast<int>(lengths.size()) != literalCount + distanceCount) {
        return false;
    }
    const Huffman literals(std::vector<int>(lengths.begin(), lengths.begin() + literalCount));
    const Huffman distances(std::vector<int>(lengths.begin() + literalCount, lengths.end()));
    return inflateBlock(in, literals, distances, out);
}

bool inflateFixed(BitReader& in, std::vector<uint8_t>& out) {
    std::vector<int> literalLengths(288);
    for (int symbol = 0; symbol < 288; ++symbol) {
        literalLengths[symbol] = symbol < 144 ? 8 : symbol < 256 ? 9 : symbol < 280 ? 7 : 8;
    }
    // All 30 distance codes are 5 bits long. The two unused 5-bit patterns match no code and
    // decode to -1.
    return inflateBlock(in, Huffman(literalLengths), Huffman(std::vector<int>(30, 5)), out);
}

bool inflateStored(BitReader& in, std::vector<uint8_t>& out) {
    // The length field starts on a byte boundary, so the bits left after the block header are
    // skipped. From here on the bytes are read directly through `at`.
    in.toByte();
    if (in.at + 4 > in.bytes.size()) {
        return false;
    }
    const std::size_t length = in.bytes[in.at] | in.bytes[in.at + 1] << 8;
    const std::size_t complement = in.bytes[in.at + 2] | in.bytes[in.at + 3] << 8;
    in.at += 4;
    // The length is followed by its complement: 5 is stored as 05 00 FA FF. A length of 0 is valid
    // and adds nothing.
    if ((length ^ 0xFFFF) != complement || in.at + length > in.bytes.size()) {
        return false;
    }
    out.insert(out.end(), in.bytes.begin() + in.at, in.bytes.begin() + in.at + length);
    in.at += length;
    return true;
}

uint32_t bigEndian32(const std::vector<uint8_t>& bytes, std::size_t at) {
    return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
}

// Picks the neighbour closest to left + up - upLeft. For 10, 20 and 12 the estimate is 18, so up
// wins with a distance of 2. Ties go to left, then up, and that order has to match the encoder's.
int paeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) {
        return left;
    }
    return toUp <= toUpLeft ? up : upLeft;
}

// Undoes the row filters of an RGB picture (3 bytes a pixel).
bool unfilter(const std::vector<uint8_t>& raw, RgbPicture& picture) {
    const std::size_t rowBytes = static_cast<std::size_t>(picture.width) * 3;
    // Each row has one filter byte before its pixels: 512 x 480 needs (1536 + 1) * 480 = 737760
    // bytes. The exact match keeps the row reads below within `raw`.
    if (raw.size() != (rowBytes + 1) * picture.height) {
        return false;
    }
    picture.rgb.assign(rowBytes * picture.height, 0);
    for (int y = 0; y < picture.height; ++y) {
        const uint8_t filter = raw[y * (rowBytes + 1)];
        const uint8_t* in = &raw[y * (rowBytes + 1) + 1];
        uint8_t* row = &picture.rgb[y * rowBytes];
        const uint8_t* above = y > 0 ? row - rowBytes : nullptr;
        for (std::size_t k = 0; k < rowBytes; ++k) {
            // The neighbours come from the finished output, not from `raw`, so rows and bytes have
            // to be done in this order. Three bytes back is the same colour channel of the pixel
            // to the left; neighbours outside the picture count as 0.
            const int left = k >= 3 ? row[k - 3] : 0;
            const int up = above != nullptr ? above[k] : 0;
            const int upLeft = above != nullptr && k >= 3 ? above[k - 3] : 0;
            int predicted = 0;
            switch (filter) {
            case 0: predicted = 0; break;
            case 1: predicted = left; break;
            case 2: predicted = up; break;
            case 3: predicted = (left + up) / 2; break;
            case 4: predicted = paeth(left, up, upLeft); break;
            default: return false;
            }
            // The sum wraps modulo 256: 250 + 10 gives 4.
            row[k] = static_cast<uint8_t>(in[k] + predicted);
        }
    }
    return true;
}

}  // namespace

bool inflateZlib(const std::vector<uint8_t>& stream, std::vector<uint8_t>& out) {
    // The low four bits name the method, 8 for deflate, and the two bytes read as one big-endian
    // number must be a multiple of 31: 0x789C is 30876 = 31 * 996.
    if (stream.size() < 2 || (stream[0] & 0x0F) != 8 || ((stream[0] << 8) | stream[1]) % 31 != 0) {
        return false;
    }
    BitReader in{stream};
    in.at = 2;
    for (;;) {
        // Each block begins with a last-block bit and a 2-bit type. Type 3 is reserved and fails.
        const int last = in.bits(1);
        const int type = in.bits(2);
        bool good = false;
        switch (type) {
        case 0: good = inflateStored(in, out); break;
        case 1: good = inflateFixed(in, out); break;
        case 2: good = inflateDynamic(in, out); break;
        default: good = false; break;
        }
        if (!good || in.overrun) {
            return false;
        }
        if (last == 1) {
            return true;
        }
    }
}

// Returns false with a message in `error` on failure; the picture may then already have its size
// but no usable pixels. A file that cannot be opened reads as empty and is reported as not a PNG.
bool readPng(const std::string& path, RgbPicture& picture, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    static constexpr std::array<uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() < 8 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        error = path + ": not a PNG file";
        return false;
    }
    std::vector<uint8_t> compressed;
    bool header = false;
    // 12 bytes are the length, type and CRC fields around a chunk's data. A 13-byte IHDR at 8 puts
    // the next chunk at 8 + 12 + 13 = 33.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::size_t length = bigEndian32(bytes, at);
        const std::string type(bytes.begin() + at + 4, bytes.begin() + at + 8);
        if (at + 12 + length > bytes.size()) {
            error = path + ": a chunk runs past the end";
            return false;
        }
        const std::size_t data = at + 8;
        if (type == "IHDR") {
            picture.width = static_cast<int>(bigEndian32(bytes, data));
            picture.height = static_cast<int>(bigEndian32(bytes, data + 4));
            const bool rgb8 = bytes[data + 8] == 8 && bytes[data + 9] == 2 && bytes[data + 12] == 0;
            if (!rgb8) {
                error = path + ": only 8-bit RGB pictures without interlace are read";
                return false;
            }
            header = true;
        } else if (type == "IDAT") {
            // The zlib stream may be split at any byte between IDAT chunks, so the parts are
            // joined before inflating.
            compressed.insert(compressed.end(), bytes.begin() + data, bytes.begin() + data + length);
        } else if (type == "IEND") {
            break;
        }
        at += 12 + length;
    }
    std::vector<uint8_t> raw;
    // The order matters: unfilter() needs the size from the header and the inflated bytes.
    if (!header || !inflateZlib(compressed, raw) || !unfilter(raw, picture)) {
        error = path + ": the picture data cannot be decoded";
        return false;
    }
    return true;
}

}  // namespace k8::test
