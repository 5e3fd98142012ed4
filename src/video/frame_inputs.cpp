/*
 * Gathers what a frame is drawn from and compares it with the frame on show, so that equal inputs
 * cost no redraw.
 */
#include "video/frame_inputs.h"

#include "video/colour.h"

namespace k8 {

void takeFrameInputs(const Machine& m, FrameInputs& inputs) {
    inputs.start = frameStart(m);
    inputs.mode = static_cast<int>(videoLayout(m.state.latches[kPortModeVolume]));
    for (int n = 0; n < 4; ++n) {
        inputs.palette[n] = static_cast<uint8_t>(paletteRegister(m, n));
    }
    // Line starts and bounds test match renderLines; if they drifted apart, a changed picture
    // could compare equal and stay undrawn.
    const std::array<int64_t, kTvcLines> starts = frameLineStarts(m);
    for (int y = 0; y < kTvcLines; ++y) {
        for (int x = 0; x < kTvcLineBytes; ++x) {
            const int64_t offset = starts[y] + x;
            const bool inside = offset >= 0 && offset < kMemoryImageSize;
            inputs.videoBytes[y * kTvcLineBytes + x] =
                inside ? m.state.memory.bytes[static_cast<std::size_t>(offset)] : 0;
        }
    }
}

bool ShownFrame::changeTo(const Machine& m) {
    takeFrameInputs(m, fresh_);
    // Without anyShown_, first inputs equal to the default-made shown_ would pass as already
    // drawn.
    if (anyShown_ && fresh_ == shown_) {
        return false;
    }
    shown_ = fresh_;
    anyShown_ = true;
    return true;
}

}  // namespace k8
