#pragma once
// Packing machine states that differ from one base state in a few places, for the replay target.
//
// A state is packed as one zlib stream made of pieces of kPieceSize bytes, each deflated on its
// own (raw deflate at the fastest level, ended by a full flush, the last one by the stream's
// end), followed by the Adler-32 of the whole, combined from the pieces' own. A piece the case
// did not touch keeps the deflated bytes and the checksum made once for the base, so a spoilt
// state costs the deflation and the checksum of its touched pieces only, not of a quarter
// megabyte. The streams are ordinary zlib streams: the reader and the player inflate them as any
// other.

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace k8::fuzz {

class PiecewisePacker {
public:
    static constexpr std::size_t kPieceSize = 1024;

    explicit PiecewisePacker(std::span<const uint8_t> base);
    ~PiecewisePacker();
    PiecewisePacker(const PiecewisePacker&) = delete;
    PiecewisePacker& operator=(const PiecewisePacker&) = delete;

    // The zlib stream of `state` (as long as the base), whose pieces differ from the base's only
    // where `touched` says (one flag per piece).
    std::vector<uint8_t> pack(std::span<const uint8_t> state, const std::vector<bool>& touched);

    std::size_t pieceCount() const { return pieces_.size(); }

private:
    struct Piece {
        std::vector<uint8_t> deflated;
        uLong adler = 0;
    };
    Piece deflatePiece(std::span<const uint8_t> bytes, bool last);

    z_stream stream_{};
    std::vector<Piece> pieces_;
    std::vector<uint8_t> room_;
};

}  // namespace k8::fuzz
