#pragma once
// Host keys by their position on the Hungarian PC layout, as the virtual-key codes of the TVC
// key table: the "Hungarian positions" keyboard mode, and the codes every mode gives the keys
// that are no letter or digit (keyboard_modes.h).
//
// The physical keys (X11 and Wayland deliver XKB keycodes, the evdev code + 8) are looked up in
// a table of the Hungarian layout's codes. Where no scan code arrives (the offscreen platform,
// synthetic events) the Qt key is translated instead, by the character it names.

#include <cstdint>

namespace k8::ui {

// The code of a physical key, 0 when the key has none.
int virtualKeyFromScanCode(uint32_t xkbKeycode);

// The code for a Qt key; `keypad` tells the keypad's *, - and / from the main block's.
// 0 when the key has none.
int virtualKeyFromQtKey(int qtKey, bool keypad);

// The Qt key of the same key without Shift, for events without a scan code: Qt names a key held
// with Shift by its shifted symbol (Shift+4 is Key_Dollar). The pairs are those of the US
// layout, the layout of synthetic events; other keys are returned unchanged.
int unshiftedQtKey(int qtKey);

}  // namespace k8::ui
