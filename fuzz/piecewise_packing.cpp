#include "piecewise_packing.h"

#include <algorithm>

#include "fuzz_support.h"

namespace k8::fuzz {

namespace {

// CMF and FLG of a zlib stream: deflate with a 32 KB window, the fastest level, no dictionary.
constexpr uint8_t kZlibHeader[] = {0x78, 0x01};

std::span<const uint8_t> pieceOf(std::span<const uint8_t> bytes, std::size_t index) {
    const std::size_t at = index * PiecewisePacker::kPieceSize;
    return bytes.subspan(at, std::min(PiecewisePacker::kPieceSize, bytes.size() - at));
}

}  // namespace

PiecewisePacker::PiecewisePacker(std::span<const uint8_t> base) {
    // A 1 KB window and the smallest hash: resetting the stream for each piece clears little.
    // (A 512-byte window packs runs of zeros into streams that inflate at half the speed.)
    if (deflateInit2(&stream_, Z_BEST_SPEED, Z_DEFLATED, -10, 1, Z_DEFAULT_STRATEGY) != Z_OK) {
        fail("zlib cannot start a deflate stream");
    }
    room_.resize(deflateBound(&stream_, kPieceSize) + 16);
    const std::size_t count = (base.size() + kPieceSize - 1) / kPieceSize;
    for (std::size_t k = 0; k < count; ++k) {
        pieces_.push_back(deflatePiece(pieceOf(base, k), k + 1 == count));
    }
}

PiecewisePacker::~PiecewisePacker() {
    deflateEnd(&stream_);
}

PiecewisePacker::Piece PiecewisePacker::deflatePiece(std::span<const uint8_t> bytes, bool last) {
    deflateReset(&stream_);
    stream_.next_in = const_cast<Bytef*>(bytes.data());
    stream_.avail_in = static_cast<uInt>(bytes.size());
    stream_.next_out = room_.data();
    stream_.avail_out = static_cast<uInt>(room_.size());
    const int status = deflate(&stream_, last ? Z_FINISH : Z_FULL_FLUSH);
    if (status != (last ? Z_STREAM_END : Z_OK) || stream_.avail_in != 0) {
        fail("zlib cannot deflate a piece");
    }
    Piece piece;
    piece.deflated.assign(room_.data(), stream_.next_out);
    piece.adler = adler32_z(adler32_z(0, Z_NULL, 0), bytes.data(), bytes.size());
    return piece;
}

std::vector<uint8_t> PiecewisePacker::pack(std::span<const uint8_t> state,
                                           const std::vector<bool>& touched) {
    std::vector<uint8_t> packed(std::begin(kZlibHeader), std::end(kZlibHeader));
    uLong adler = adler32_z(0, Z_NULL, 0);
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        const std::span<const uint8_t> bytes = pieceOf(state, k);
        const Piece fresh = touched[k] ? deflatePiece(bytes, k + 1 == pieces_.size()) : Piece{};
        const Piece& piece = touched[k] ? fresh : pieces_[k];
        packed.insert(packed.end(), piece.deflated.begin(), piece.deflated.end());
        adler = adler32_combine(adler, piece.adler, static_cast<z_off_t>(bytes.size()));
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
        packed.push_back(static_cast<uint8_t>(adler >> shift));
    }
    return packed;
}

}  // namespace k8::fuzz
