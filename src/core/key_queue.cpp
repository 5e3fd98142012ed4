/*
 * Key events are either written to the matrix or held back in order. Presses and releases meet in
 * offer, which drops them, applies them directly or, between beginHandOver and endHandOver, lets
 * tryApply decide. Whichever way an event takes, change alone writes the matrix.
 */
#include "core/key_queue.h"

#include <algorithm>

#include "core/keyboard.h"

namespace k8 {

void KeyQueue::beginHandOver(MachineState& state) {
    inHandOver_ = true;
    // The stored total starts at -1, so the first hand-over counts as run.
    const bool machineRan = state.loop.totalCycles != cyclesAtHandOver_;
    cyclesAtHandOver_ = state.loop.totalCycles;
    if (!machineRan && !waiting_.empty()) {
        return;   // nothing has run since the events were held back: they wait on
    }
    changed_.clear();
    // For a double tap of one key, successive slices get down, up, down, up: each pass stops at
    // that key's second change.
    while (!waiting_.empty() && tryApply(state, waiting_.front())) {
        waiting_.pop_front();
    }
}

void KeyQueue::endHandOver() {
    inHandOver_ = false;
}

void KeyQueue::press(MachineState& state, int code, bool repeat) {
    offer(state, {code, true, repeat});
}

void KeyQueue::release(MachineState& state, int code) {
    offer(state, {code, false, false});
}

void KeyQueue::setIgnoring(bool ignoring) {
    ignoring_ = ignoring;
    if (ignoring) {
        waiting_.clear();
    }
}

void KeyQueue::offer(MachineState& state, const KeyEvent& event) {
    if (ignoring_) {
        return;
    }
    if (!inHandOver_) {
        change(state, event);
        return;
    }
    // The order of the tests matters: behind a waiting event tryApply must not run, or this one
    // would overtake it.
    if (!waiting_.empty() || !tryApply(state, event)) {
        waiting_.push_back(event);
    }
}

bool KeyQueue::tryApply(MachineState& state, const KeyEvent& event) {
    if (event.repeat) {
        change(state, event);   // the key is held already: no change, unless a cold start let it go
        return true;
    }
    if (std::find(changed_.begin(), changed_.end(), event.code) != changed_.end()) {
        return false;
    }
    changed_.push_back(event.code);
    change(state, event);
    return true;
}

void KeyQueue::change(MachineState& state, const KeyEvent& event) {
    // Comparing with a copy keeps events that alter nothing from the listener.
    const KeyMatrix before = state.keys;
    event.down ? keyDown(state.keys, event.code) : keyUp(state.keys, event.code);
    if (listener_ != nullptr && state.keys != before) {
        listener_->keyChanged(event.code, event.down);
    }
}

}  // namespace k8
