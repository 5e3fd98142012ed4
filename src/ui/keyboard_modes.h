#pragma once
// The three ways a host key becomes a key of the TVC, chosen in Options / Keyboard. Each gives a
// virtual-key code of the key table (and, when typing, whether the TVC's Shift goes with it); the
// key table itself is the same for all three.
//
//  - By label: a main-block key that types a character other than a letter (a digit, a
//    punctuation mark, with Shift or AltGr as held) presses the TVC key that gives that character
//    (core/typing.h), with the TVC's Shift forced down or up while it is held, so that what the
//    key shows is what the TVC types. A letter key gives the TVC key of the letter the active
//    host layout prints on it, with the Shift as held (a game sees held keys and Shift). Keys
//    without a character, keys held with Ctrl and characters that no TVC key gives go by label:
//    a letter or digit key the TVC key of its letter or digit (its plain character; on the French
//    digit row the digit under Shift), the other keys the Hungarian layout's code for their
//    position (key_map.h); a key whose Hungarian position is a letter or digit but that carries
//    another label here (the key left of 1 on a US layout) takes the code of the key that carries
//    its letter or digit (there the 0 key, whose Hungarian code is the o with diaeresis), and so
//    on while that is a letter or digit too: every TVC key keeps a host key. On the Hungarian
//    layout, where positions and labels agree, every key goes by label with the Shift as held.
//  - Hungarian positions: every key by its position on the Hungarian layout, whatever the host's
//    layout (for a Hungarian keyboard, or games played by position).
//  - Typing: the character the host types (with Shift or AltGr) goes to the TVC key that gives it
//    (core/typing.h), with or without the TVC's Shift; a character that no TVC key gives is
//    dropped. The host's Shift and Caps Lock reach the TVC only through those characters. Keys
//    without a character (Enter, Backspace, the cursor keys, the function keys, Ctrl) and keys
//    held with Ctrl go as in "By label"; a dead key gives nothing.
//
// Where the event carries no scan code (synthetic events, Qt's offscreen platform) the key is
// known by its Qt key with Shift taken off (key_map.h), so a press and its release always name
// the same key. Where the platform does not tell the layout (not on X11) "By label" takes the
// letters and the unshifted digits from the Qt key, the rest by position.

#include <cstdint>

#include "ui/host_layout.h"

namespace k8::ui {

enum class KeyboardMode { ByLabel, HungarianPositions, Typing };

// A host key event as the translation sees it.
struct HostKey {
    uint32_t scanCode = 0;   // XKB keycode, 0 when the event has none
    int qtKey = 0;           // Qt's key code
    bool keypad = false;     // on the numeric keypad
    char32_t character = 0;  // what the host types with the modifiers held, 0 when nothing
    bool ctrl = false;       // Ctrl held: a key combination, not a character
};

enum class TvcShift { AsHeld, Up, Down };

// The TVC key for a host key: code 0 when it has none; with a Shift of Up or Down (Typing) the
// TVC's Shift is put so before the key goes down.
struct TvcKey {
    int code = 0;
    TvcShift shift = TvcShift::AsHeld;
};

TvcKey tvcKeyOf(const HostKey& key, const HostLayout& layout, KeyboardMode mode);

// The same host key for a press and its release, whatever the modifiers did in between: the
// scan code, or the Qt key with Shift taken off.
uint64_t hostKeyIdentity(const HostKey& key);

}  // namespace k8::ui
