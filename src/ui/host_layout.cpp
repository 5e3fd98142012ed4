#include "ui/host_layout.h"

#include <xkbcommon/xkbcommon.h>

#include "core/hardware/keyboard.h"

namespace k8::ui {

namespace {

int letterOrDigitCode(char32_t c) {
    if (c >= 'a' && c <= 'z') {
        return vk::LetterA + static_cast<int>(c - 'a');
    }
    if (c >= 'A' && c <= 'Z') {
        return vk::LetterA + static_cast<int>(c - 'A');
    }
    if (c >= '0' && c <= '9') {
        return vk::Digit0 + static_cast<int>(c - '0');
    }
    return 0;
}

// The character of the key's first keysym at one shift level; 0 for none, or a dead key.
char32_t characterAt(xkb_keymap* keymap, xkb_keycode_t keycode, xkb_layout_index_t group,
                     xkb_level_index_t level) {
    const xkb_keysym_t* syms = nullptr;
    if (xkb_keymap_key_get_syms_by_level(keymap, keycode, group, level, &syms) < 1) {
        return 0;
    }
    return xkb_keysym_to_utf32(syms[0]);
}

}  // namespace

bool isMainBlockKey(uint32_t keycode) {
    // The digit row (10-21), the Q row (24-35), the A row with the key left of 1 (38-49), the
    // key by Enter (51), the Z row (52-61) and the key between left Shift and Z (94).
    return (keycode >= 10 && keycode <= 21) || (keycode >= 24 && keycode <= 35) ||
           (keycode >= 38 && keycode <= 49) || (keycode >= 51 && keycode <= 61) || keycode == 94;
}

int labelCode(const KeyLabels& labels) {
    if (const int plain = letterOrDigitCode(labels.plain)) {
        return plain;
    }
    const int shifted = letterOrDigitCode(labels.shifted);
    return shifted >= vk::Digit0 && shifted <= vk::Digit0 + 9 ? shifted : 0;
}

void HostLayout::setLabels(uint32_t keycode, const KeyLabels& labels) {
    if (isMainBlockKey(keycode)) {
        labels_[keycode] = labels;
        known_ = true;
    }
}

KeyLabels HostLayout::labels(uint32_t keycode) const {
    return isMainBlockKey(keycode) ? labels_[keycode] : KeyLabels{};
}

uint32_t HostLayout::keyLabelled(int code) const {
    for (uint32_t keycode = 0; keycode < labels_.size(); ++keycode) {
        if (isMainBlockKey(keycode) && labelCode(labels_[keycode]) == code) {
            return keycode;
        }
    }
    return 0;
}

HostLayout hostLayoutOf(xkb_keymap* keymap, uint32_t group) {
    HostLayout layout;
    for (xkb_keycode_t keycode = 0; keycode < 256; ++keycode) {
        if (isMainBlockKey(keycode)) {
            layout.setLabels(keycode, {characterAt(keymap, keycode, group, 0),
                                       characterAt(keymap, keycode, group, 1)});
        }
    }
    return layout;
}

}  // namespace k8::ui
