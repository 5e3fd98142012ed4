#pragma once
// Host key events as the virtual-key codes of the TVC key table.
//
// The table names keys by the codes that the Hungarian PC layout gives them, so the TVC keyboard
// follows key positions, not the letters of whatever layout the host uses: the physical keys
// (X11 and Wayland deliver XKB keycodes, the evdev code + 8) are looked up in a table of the
// Hungarian layout's codes. Where no scan code arrives (the offscreen platform, synthetic events)
// the Qt key code is translated instead, by the character it names.

#include <cstdint>

namespace k8::ui {

// The code of a physical key, 0 when the key has none.
int virtualKeyFromScanCode(uint32_t xkbKeycode);

// The code for a Qt key; `keypad` tells the keypad's *, - and / from the main block's.
// 0 when the key has none.
int virtualKeyFromQtKey(int qtKey, bool keypad);

// Scan code first, the Qt key when the event carries no scan code.
int virtualKeyOf(uint32_t xkbKeycode, int qtKey, bool keypad);

}  // namespace k8::ui
