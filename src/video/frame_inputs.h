#pragma once
// What a frame is made of: everything renderFrame reads from the machine. Two frames whose
// inputs are equal are the same picture, so a front end that keeps the inputs of the frame it
// shows draws again only when they differ.
//
// The inputs are the frame's first byte (the displayed bank and R12/R13 together), the layout the
// mode bits of port 0x06 choose, the four palette registers (a register the layout does not use
// counts too: one redraw too many is harmless) and the 240 x 64 video bytes the lines read. A byte
// the reading would take from outside MemoryImage is kept as 0; where it lies follows from the
// first byte, so it needs no mark of its own. The border is not part of the picture.

#include <array>
#include <cstdint>

#include "core/machine.h"
#include "video/renderer.h"

namespace k8 {

struct FrameInputs {
    int64_t start = 0;
    uint8_t mode = 0;  // 0: 2 colours, 1: 4 colours, 2: 16 colours
    std::array<uint8_t, 4> palette{};
    std::array<uint8_t, kTvcLines * kTvcLineBytes> videoBytes{};
    bool operator==(const FrameInputs&) const = default;
};

// The inputs of the frame that renderFrame would draw now.
void takeFrameInputs(const Machine& m, FrameInputs& inputs);

// The inputs of the frame on show, against which the next one is judged.
class ShownFrame {
public:
    // Whether the frame renderFrame would draw now differs from the one on show (always the
    // first time); when it does, it is taken as the one on show, to be drawn by the caller.
    bool changeTo(const Machine& m);

private:
    FrameInputs shown_;
    FrameInputs fresh_;
    bool anyShown_ = false;
};

}  // namespace k8
