#pragma once
// Key presses and releases on their way to the key matrix.
//
// The driver hands the window events over once per slice, so a key pressed and let go within one
// hand-over (a quick tap, or a tool that types) would set and clear its matrix bit before the
// machine ran a single instruction, and the TVC would never see it. Such a release is held back
// until the machine has run: it takes effect at the start of the first hand-over after that. A
// press of the same key in the meantime cancels the held release, since the key is down again.
// Events that reach the picture outside a hand-over are applied at once.

#include <cstdint>
#include <vector>

#include "core/machine.h"

namespace k8::ui {

class KeyTaps {
public:
    // The driver's hand-over of window events begins: releases held back from an earlier one
    // take effect if the machine has run since.
    void beginBatch(Machine& m);
    void endBatch();

    // A key-down (a repeat is no new press) and a key-up, with the code of the key table.
    void press(Machine& m, int code, bool repeat);
    void release(Machine& m, int code);

    // Whether the release of this key waits for the machine to run.
    bool holdsRelease(int code) const;

private:
    bool inBatch_ = false;
    std::vector<int> pressedInBatch_;
    std::vector<int> heldReleases_;
    int64_t heldAtCycles_ = 0;   // the machine's T-state total when the last release was held
};

}  // namespace k8::ui
