#pragma once
// The labels of the host's keys in the active keyboard layout: for every key of the main block
// (the digit row, the three letter rows with their punctuation keys, the key left of 1, the one
// by Enter and the one between left Shift and Z) the character it types alone and with Shift. The
// "By label" keyboard mode reads the letters and digits from here, whatever the layout.
//
// Keys are named by their XKB keycodes (the evdev code + 8), as X11 and Wayland deliver them.

#include <array>
#include <cstdint>

struct xkb_keymap;

namespace k8::ui {

struct KeyLabels {
    char32_t plain = 0;    // the key's character without modifiers, 0 when none (a dead key)
    char32_t shifted = 0;  // with Shift
};

// Whether the keycode is one of the main block's keys.
bool isMainBlockKey(uint32_t keycode);

// The letter or digit printed on a key, as the virtual-key code of the key table: the plain
// character when it is a letter or digit, else a digit that Shift types (the French digit row);
// 0 when the key carries neither.
int labelCode(const KeyLabels& labels);

class HostLayout {
public:
    // No key known: the platform does not tell the layout.
    bool known() const { return known_; }
    void setLabels(uint32_t keycode, const KeyLabels& labels);
    // The labels of a main-block key (none for other keys).
    KeyLabels labels(uint32_t keycode) const;
    // The main-block key labelled with the letter or digit `code`, 0 when no key is.
    uint32_t keyLabelled(int code) const;

private:
    std::array<KeyLabels, 256> labels_{};
    bool known_ = false;
};

// The labels of the main-block keys in one group (layout) of an XKB keymap.
HostLayout hostLayoutOf(xkb_keymap* keymap, uint32_t group);

}  // namespace k8::ui
