/*
 * Passes key events on to keyDown and keyUp so that, within a batch, one key changes state at most
 * once. An event that would change it again goes into waiting_, and a later beginBatch applies the
 * queue from the front.
 */
#include "ui/key_taps.h"

#include <algorithm>

#include "core/keyboard.h"

namespace k8::ui {

void KeyTaps::beginBatch(Machine& m) {
    inBatch_ = true;
    const bool machineRan = m.state.loop.totalCycles != cyclesAtBatch_;
    cyclesAtBatch_ = m.state.loop.totalCycles;
    // The cycle total tells whether the machine has seen the last changes; until it moves,
    // changed_ stays in force too.
    if (!machineRan && !waiting_.empty()) {
        return;   // nothing has run since the events were held back: they wait on
    }
    changed_.clear();
    while (!waiting_.empty() && tryApply(m, waiting_.front())) {
        waiting_.pop_front();
    }
}

void KeyTaps::endBatch() {
    inBatch_ = false;
}

void KeyTaps::press(Machine& m, int code, bool repeat) {
    offer(m, {code, true, repeat});
}

void KeyTaps::release(Machine& m, int code) {
    offer(m, {code, false, false});
}

void KeyTaps::offer(Machine& m, const KeyEvent& event) {
    if (!inBatch_) {
        event.down ? keyDown(m, event.code) : keyUp(m, event.code);
        return;
    }
    // Once one event waits, later ones queue behind it, which keeps their order: after A down, A
    // up, B down, both A's release and B's press wait.
    if (!waiting_.empty() || !tryApply(m, event)) {
        waiting_.push_back(event);
    }
}

bool KeyTaps::tryApply(Machine& m, const KeyEvent& event) {
    if (event.repeat) {
        keyDown(m, event.code);   // the key is held already: no change
        return true;
    }
    if (std::find(changed_.begin(), changed_.end(), event.code) != changed_.end()) {
        return false;
    }
    changed_.push_back(event.code);
    event.down ? keyDown(m, event.code) : keyUp(m, event.code);
    return true;
}

}  // namespace k8::ui
