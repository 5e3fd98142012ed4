#include "core/key_queue.h"

#include <algorithm>

#include "core/keyboard.h"

namespace k8 {

void KeyQueue::beginHandOver(MachineState& state) {
    inHandOver_ = true;
    const bool machineRan = state.loop.totalCycles != cyclesAtHandOver_;
    cyclesAtHandOver_ = state.loop.totalCycles;
    if (!machineRan && !waiting_.empty()) {
        return;   // nothing has run since the events were held back: they wait on
    }
    changed_.clear();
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

void KeyQueue::offer(MachineState& state, const KeyEvent& event) {
    if (!inHandOver_) {
        event.down ? keyDown(state.keys, event.code) : keyUp(state.keys, event.code);
        return;
    }
    if (!waiting_.empty() || !tryApply(state, event)) {
        waiting_.push_back(event);
    }
}

bool KeyQueue::tryApply(MachineState& state, const KeyEvent& event) {
    if (event.repeat) {
        keyDown(state.keys, event.code);   // the key is held already: no change
        return true;
    }
    if (std::find(changed_.begin(), changed_.end(), event.code) != changed_.end()) {
        return false;
    }
    changed_.push_back(event.code);
    event.down ? keyDown(state.keys, event.code) : keyUp(state.keys, event.code);
    return true;
}

}  // namespace k8
