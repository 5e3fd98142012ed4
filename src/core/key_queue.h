#pragma once
// Key presses and releases on their way to the key matrix, for every front end.
//
// The desktop driver hands the window events over once per slice, so a key pressed and let go within one
// hand-over (a quick tap, or a tool that types) would set and clear its matrix bit before the
// machine ran a single instruction, and the TVC would never see it. So within one hand-over each
// key changes at most once: the event that would change it a second time (the release of a key
// pressed in the same hand-over, or the press of one released in it) waits, and every later event
// waits behind it, so that the TVC gets them in the order they were typed. Waiting events take
// effect at the start of the first hand-over after the machine has run, again with at most one
// change per key, the rest waiting for the following slice. Keys pressed and released in
// different hand-overs, and events that reach the picture outside a hand-over, act at once.
//
// A listener (the session recorder) is told of every change the queue makes to the matrix, at
// the moment it makes it. While a session plays, the queue ignores the user's keys.

#include <cstdint>
#include <deque>
#include <vector>

#include "core/machine_state.h"

namespace k8 {

class KeyListener {
public:
    virtual ~KeyListener() = default;
    virtual void keyChanged(int code, bool down) = 0;
};

class KeyQueue {
public:
    // A front end's hand-over of events begins; waiting events go on if the machine has run
    // since the last one. Outside a hand-over (the runner's commands) every event acts at once.
    void beginHandOver(MachineState& state);
    void endHandOver();

    // A key-down (a repeat is no change of the key) and a key-up, with the code of the key table.
    void press(MachineState& state, int code, bool repeat);
    void release(MachineState& state, int code);

    // Events that wait for the machine to run.
    std::size_t waitingEvents() const { return waiting_.size(); }

    void setListener(KeyListener* listener) { listener_ = listener; }
    // Ignoring: every press and release is dropped, and the waiting events are forgotten.
    void setIgnoring(bool ignoring);

private:
    struct KeyEvent {
        int code;
        bool down;
        bool repeat;
    };
    void offer(MachineState& state, const KeyEvent& event);
    // Applies the event unless it must wait; false when it waits.
    bool tryApply(MachineState& state, const KeyEvent& event);
    void change(MachineState& state, const KeyEvent& event);

    bool inHandOver_ = false;
    std::vector<int> changed_;   // keys changed since the machine last ran (in this hand-over)
    std::deque<KeyEvent> waiting_;
    int64_t cyclesAtHandOver_ = -1;   // the machine's T-state total at the last hand-over
    KeyListener* listener_ = nullptr;
    bool ignoring_ = false;
};

}  // namespace k8
