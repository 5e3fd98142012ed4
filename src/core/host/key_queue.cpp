#include "core/host/key_queue.h"

#include <algorithm>

#include "core/hardware/keyboard.h"

namespace k8 {

void KeyQueue::beginHandOver(MachineState& state) {
    inHandOver_ = true;
    const bool machineRan = state.loop.totalCycles != cyclesAtHandOver_;
    cyclesAtHandOver_ = state.loop.totalCycles;
    if (!machineRan && !waiting_.empty()) {
        return;  // nothing has run since the events were held back: they wait on
    }
    changed_.clear();
    pressedInHandOver_ = false;
    while (!waiting_.empty() && tryApply(state, waiting_.front())) {
        waiting_.pop_front();
    }
}

void KeyQueue::endHandOver() {
    inHandOver_ = false;
}

void KeyQueue::press(MachineState& state, int code, bool repeat, KeySource source) {
    offer(state, {code, true, repeat, source});
}

void KeyQueue::release(MachineState& state, int code, KeySource source) {
    offer(state, {code, false, false, source});
}

void KeyQueue::setIgnoring(bool ignoring) {
    ignoring_ = ignoring;
    if (ignoring) {
        waiting_.clear();
    }
}

void KeyQueue::offer(MachineState& state, const KeyEvent& event) {
    if (ignoring_ || keyPositionOf(event.code).row < 0) {
        return;  // a session plays, or no key of the matrix: nothing to order
    }
    if (!inHandOver_) {
        apply(state, event);
        return;
    }
    if (!waiting_.empty() || !tryApply(state, event)) {
        waiting_.push_back(event);
    }
}

uint8_t KeyQueue::holdersAfter(const KeyEvent& event) const {
    const uint8_t holders = holders_[event.code];
    const auto bit = static_cast<uint8_t>(event.source);
    return event.down ? holders | bit : holders & ~bit;
}

void KeyQueue::apply(MachineState& state, const KeyEvent& event) {
    const uint8_t holders = holdersAfter(event);
    holders_[event.code] = holders;
    // A press sets the bit even when another source holds the key: a cold start may have
    // cleared the matrix under a held key.
    const KeyMatrix before = state.keys;
    holders != 0 ? keyDown(state.keys, event.code) : keyUp(state.keys, event.code);
    if (listener_ != nullptr && state.keys != before) {
        listener_->keyChanged(event.code, holders != 0);
    }
}

bool KeyQueue::tryApply(MachineState& state, const KeyEvent& event) {
    const bool heldBefore = holders_[event.code] != 0;
    const bool heldAfter = holdersAfter(event) != 0;
    if (event.repeat || heldBefore == heldAfter) {
        apply(state, event);  // the key's bit does not change
        return true;
    }
    const bool changedAlready =
        std::find(changed_.begin(), changed_.end(), event.code) != changed_.end();
    if (changedAlready || (!event.down && pressedInHandOver_)) {
        return false;
    }
    changed_.push_back(event.code);
    pressedInHandOver_ = pressedInHandOver_ || event.down;
    apply(state, event);
    return true;
}

}  // namespace k8
