#include "ui/key_taps.h"

#include <algorithm>

#include "core/keyboard.h"

namespace k8::ui {

namespace {

bool contains(const std::vector<int>& codes, int code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

void remove(std::vector<int>& codes, int code) {
    codes.erase(std::remove(codes.begin(), codes.end(), code), codes.end());
}

}  // namespace

void KeyTaps::beginBatch(Machine& m) {
    inBatch_ = true;
    pressedInBatch_.clear();
    if (!heldReleases_.empty() && m.loop.totalCycles != heldAtCycles_) {
        for (int code : heldReleases_) {
            keyUp(m, code);
        }
        heldReleases_.clear();
    }
}

void KeyTaps::endBatch() {
    inBatch_ = false;
    pressedInBatch_.clear();
}

void KeyTaps::press(Machine& m, int code, bool repeat) {
    keyDown(m, code);
    remove(heldReleases_, code);
    if (inBatch_ && !repeat && !contains(pressedInBatch_, code)) {
        pressedInBatch_.push_back(code);
    }
}

void KeyTaps::release(Machine& m, int code) {
    if (inBatch_ && contains(pressedInBatch_, code)) {
        if (!contains(heldReleases_, code)) {
            heldReleases_.push_back(code);
        }
        heldAtCycles_ = m.loop.totalCycles;
        return;
    }
    keyUp(m, code);
}

bool KeyTaps::holdsRelease(int code) const {
    return contains(heldReleases_, code);
}

}  // namespace k8::ui
