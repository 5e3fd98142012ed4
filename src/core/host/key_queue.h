#pragma once
// Key presses and releases on their way to the key matrix, for every front end.
//
// The desktop driver hands the window events over once per slice, so a key pressed and let go
// within one hand-over (a quick tap, or a tool that types) would set and clear its matrix bit
// before the machine ran a single instruction, and the TVC would never see it. So within one
// hand-over:
//  - each key changes at most once: the event that would change it a second time (the release
//    of a key pressed in the same hand-over, or the press of one released in it) waits;
//  - once a key has gone down, no key goes up: a release waits, so that the TVC sees the new key
//    together with the keys held when it was pressed (Shift let go right after a shifted letter);
//  - every later event waits behind a waiting one, so that the TVC gets them in the order they
//    were typed.
// Waiting events take effect at the start of the first hand-over after the machine has run,
// under the same rules, the rest waiting for the following slice. Keys pressed and released in
// different hand-overs, and events outside a hand-over (the runner's commands, the gamepad's
// poll), act at once.
//
// A key can be held by more than one source (the keyboard's cursor keys and the gamepad share
// the joystick row): its bit is set while any source holds it and cleared when the last lets go.
//
// A listener (the session recorder) is told of every change the queue makes to the matrix, at
// the moment it makes it. While a session plays, the queue ignores the user's keys.

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "core/machine_state.h"

namespace k8 {

enum class KeySource : uint8_t { Keyboard = 1, Gamepad = 2 };

class KeyListener {
public:
    virtual ~KeyListener() = default;
    virtual void keyChanged(int code, bool down) = 0;
};

class KeyQueue {
public:
    // A front end's hand-over of events begins; waiting events go on if the machine has run
    // since the last one.
    void beginHandOver(MachineState& state);
    void endHandOver();

    // A key-down (a repeat is no change of the key) and a key-up, with the code of the key table.
    void press(MachineState& state, int code, bool repeat, KeySource source = KeySource::Keyboard);
    void release(MachineState& state, int code, KeySource source = KeySource::Keyboard);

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
        KeySource source;
    };
    void offer(MachineState& state, const KeyEvent& event);
    // Applies the event unless it must wait; false when it waits.
    bool tryApply(MachineState& state, const KeyEvent& event);
    // The sources holding `code` after the event.
    uint8_t holdersAfter(const KeyEvent& event) const;
    void apply(MachineState& state, const KeyEvent& event);

    bool inHandOver_ = false;
    std::vector<int> changed_;        // keys changed since the machine last ran (in this hand-over)
    bool pressedInHandOver_ = false;  // a key went down in this hand-over
    std::deque<KeyEvent> waiting_;
    int64_t cyclesAtHandOver_ = -1;       // the machine's T-state total at the last hand-over
    std::array<uint8_t, 256> holders_{};  // per code: the KeySource bits holding the key
    KeyListener* listener_ = nullptr;
    bool ignoring_ = false;
};

}  // namespace k8
