#include "piecewise_packing.h"

#include <algorithm>

#include "fuzz_support.h"

namespace k8::fuzz {

namespace {

// CMF and FLG of a zlib stream: deflate with a 32 KB window, the fastest level, no dictionary.
constexpr uint8_t kZlibHeader[] = {0x78, 0x01};
constexpr int64_t kAdlerBase = 65521;

}  // namespace

PiecewisePacker::PiecewisePacker(std::span<const uint8_t> base)
    : base_(base.begin(), base.end()), state_(base.begin(), base.end()) {
    // A 1 KB window and the smallest hash: resetting the stream for each piece clears little.
    // (A 512-byte window packs runs of zeros into streams that inflate at half the speed.) The
    // fixed Huffman codes: an inflater builds their tables once, not one pair per piece.
    if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -10, 1, Z_FIXED) != Z_OK) {
        fail("zlib cannot start a deflate stream");
    }
    const std::size_t count = (base_.size() + kPieceSize - 1) / kPieceSize;
    touched_.assign(count, false);
    for (std::size_t k = 0; k < count; ++k) {
        pieceStarts_.push_back(baseStream_.size());
        deflatePiece(pieceOf(base_, k), k + 1 == count, baseStream_);
    }
    pieceStarts_.push_back(baseStream_.size());
    baseAdler_ = adler32_z(adler32_z(0, Z_NULL, 0), base_.data(), base_.size());
}

PiecewisePacker::~PiecewisePacker() {
    deflateEnd(&stream_);
}

std::span<const uint8_t> PiecewisePacker::pieceOf(std::span<const uint8_t> bytes,
                                                  std::size_t index) const {
    const std::size_t at = index * kPieceSize;
    return bytes.subspan(at, std::min(kPieceSize, bytes.size() - at));
}

void PiecewisePacker::deflatePiece(std::span<const uint8_t> bytes, bool last,
                                   std::vector<uint8_t>& out) {
    const std::size_t at = out.size();
    out.resize(at + deflateBound(&stream_, static_cast<uLong>(bytes.size())) + 16);
    deflateReset(&stream_);
    stream_.next_in = const_cast<Bytef*>(bytes.data());
    stream_.avail_in = static_cast<uInt>(bytes.size());
    stream_.next_out = out.data() + at;
    stream_.avail_out = static_cast<uInt>(out.size() - at);
    const int status = deflate(&stream_, last ? Z_FINISH : Z_FULL_FLUSH);
    if (status != (last ? Z_STREAM_END : Z_OK) || stream_.avail_in != 0) {
        fail("zlib cannot deflate a piece");
    }
    out.resize(static_cast<std::size_t>(stream_.next_out - out.data()));
}

void PiecewisePacker::spoil(std::size_t at, uint8_t value) {
    state_[at] ^= value;
    touched_[at / kPieceSize] = true;
    changed_.push_back(at);
}

std::vector<uint8_t> PiecewisePacker::pack() {
    std::vector<uint8_t> packed(std::begin(kZlibHeader), std::end(kZlibHeader));
    packed.reserve(baseStream_.size() + 4096);
    // Adler-32 is A = 1 + the sum of the bytes and B = the sum of A after each byte, both modulo
    // 65521: a byte at offset j of n that grows by d adds d to A and (n - j) * d to B.
    const auto n = static_cast<int64_t>(base_.size());
    int64_t a = static_cast<int64_t>(baseAdler_ & 0xFFFF);
    int64_t b = static_cast<int64_t>(baseAdler_ >> 16);
    const std::size_t count = touched_.size();
    std::size_t k = 0;
    while (k < count) {
        if (!touched_[k]) {
            const std::size_t from = k;
            while (k < count && !touched_[k]) {
                ++k;
            }
            packed.insert(packed.end(), baseStream_.begin() + pieceStarts_[from],
                          baseStream_.begin() + pieceStarts_[k]);
            continue;
        }
        deflatePiece(pieceOf(state_, k), k + 1 == count, packed);
        touched_[k] = false;
        ++k;
    }
    for (const std::size_t at : changed_) {
        if (state_[at] != base_[at]) {
            const int64_t d = int64_t{state_[at]} - int64_t{base_[at]};
            a = (a + d) % kAdlerBase;
            b = (b + (n - static_cast<int64_t>(at)) % kAdlerBase * d) % kAdlerBase;
            state_[at] = base_[at];
        }
    }
    changed_.clear();
    a = (a + kAdlerBase) % kAdlerBase;
    b = (b + kAdlerBase) % kAdlerBase;
    const auto adler = static_cast<uint32_t>((b << 16) | a);
    for (int shift = 24; shift >= 0; shift -= 8) {
        packed.push_back(static_cast<uint8_t>(adler >> shift));
    }
    return packed;
}

}  // namespace k8::fuzz
