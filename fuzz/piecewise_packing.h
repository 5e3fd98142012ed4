#pragma once
// Packing machine states that differ from one base state in a few places, for the replay target.
//
// A state is packed as one zlib stream made of pieces of kPieceSize bytes, each deflated on its
// own (raw deflate at the fastest level with the fixed codes, ended by a full flush, the last one
// by the stream's end), followed by the Adler-32 of the whole. The base's pieces are deflated once;
// a spoilt state costs the deflation of the pieces its changes fall in, the copy of the base's
// stream between them, and a checksum moved on from the base's by the changed bytes alone, not the
// work of a quarter megabyte. The streams are ordinary zlib streams: the reader and the player
// inflate them as any other.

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

    // XORs `value` into byte `at` (below the base's size) of the state being spoilt, which is the
    // base until the first change after a pack.
    void spoil(std::size_t at, uint8_t value);
    // The zlib stream of the spoilt state; the state is the base again afterwards.
    std::vector<uint8_t> pack();

private:
    // Deflates `bytes` as one piece onto the end of `out`.
    void deflatePiece(std::span<const uint8_t> bytes, bool last, std::vector<uint8_t>& out);
    std::span<const uint8_t> pieceOf(std::span<const uint8_t> bytes, std::size_t index) const;

    z_stream stream_{};
    std::vector<uint8_t> base_;
    std::vector<uint8_t> state_;            // the base with the changes since the last pack
    std::vector<bool> touched_;             // the pieces of `state_` a change fell in
    std::vector<std::size_t> changed_;      // the offsets of the changes
    std::vector<uint8_t> baseStream_;       // the base's pieces deflated one after another
    std::vector<std::size_t> pieceStarts_;  // where each piece starts in it, then its end
    uLong baseAdler_ = 0;
};

}  // namespace k8::fuzz
