#pragma once
// Text typed into the machine as the TVC's own keyboard would type it: for each character the
// key of the key table, with or without the TVC's Shift, that gives it, and a typist that presses
// those keys one after the other through the key queue, paced by the machine's own time. The
// runner's `type` and the desktop's paste share both.
//
// The characters are those of the free firmware's two key maps (firmware/keymap.asm): capitals
// without Shift and small letters with it; the digits, and with Shift ' " + ! % / = ( ) # on
// 1 2 3 4 5 6 7 8 9 0; the space; , and . with ? and : under Shift; and the TVC keys that sit on
// the keypad and on F6-F9, * @ - [ ] < \ with ^ ~ _ { } > | under Shift. Nothing gives $ & ; `
// or an accented letter. An original ROM set, made for a keyboard with Hungarian labels, gives
// other characters for some of these keys.

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "core/machine.h"

namespace k8 {

// How long the typist holds each key, and then waits before the next, in slices.
constexpr int kTypingPhaseSlices = 2;

struct TypedKey {
    int code;    // virtual-key code of the key table
    bool shift;  // typed with the TVC's Shift held
};

// The key that types `c` (a carriage return or a line feed is Enter); none when no key of this
// build gives it.
std::optional<TypedKey> typedKeyOf(char32_t c);

struct TypedText {
    std::vector<TypedKey> keys;
    int skipped = 0;  // characters that no key gives
};

// The keys of a text, one line break (CR LF, CR or LF) one Enter.
TypedText typedKeysOf(std::u32string_view text);

// Types keys through the machine's key queue: each key goes down (Shift first when it needs it),
// stays down for `phaseSlices` slices' worth of T-states, goes up, and the next one waits as
// long again. It counts the machine's T-states, so nothing moves while the machine does not
// run, and the firmware, which reads the keyboard once a frame, sees every key.
class Typist {
public:
    explicit Typist(int phaseSlices = kTypingPhaseSlices) : phaseSlices_(phaseSlices) {}

    void add(const std::vector<TypedKey>& keys);
    // Keys waiting, one held, or the wait after the last release still running.
    bool busy() const { return held_ || resting_ || !keys_.empty(); }
    // Presses or releases what is due; to be called at least once a slice.
    void poll(Machine& m);
    // Lets go of the held key and drops the rest.
    void stop(Machine& m);

private:
    void release(Machine& m);

    int phaseSlices_;
    std::deque<TypedKey> keys_;
    std::optional<TypedKey> held_;
    bool resting_ = false;    // the wait after a release is running
    int64_t phaseStart_ = 0;  // the machine's T-state total at the last press or release
};

}  // namespace k8
