#pragma once
// The active keyboard layout of the X server the program runs on, read through xkbcommon-x11 on
// Qt's own connection. Qt hands each key event's keysym and the X state (whose bits 13-14 are the
// XKB group); when the keymap read before does not give that keysym for the key, the user has
// changed the layout (setxkbmap, a layout switch) or a tool has remapped a key, and the keymap is
// read again. On another platform (Wayland, offscreen) the layout stays unknown.

#include <cstdint>

#include "ui/host_layout.h"

struct xkb_context;
struct xkb_keymap;
struct xcb_connection_t;

namespace k8::ui {

class X11Layout {
public:
    X11Layout();
    ~X11Layout();
    X11Layout(const X11Layout&) = delete;
    X11Layout& operator=(const X11Layout&) = delete;

    // The layout in use for a key event with this XKB keycode, keysym and X state.
    const HostLayout& layoutFor(uint32_t keycode, uint32_t keysym, uint32_t state);

private:
    // The event's group as a group of the keymap read.
    uint32_t groupInKeymap() const;
    // Whether the keymap read gives the keysym for the key at some level of the group.
    bool keymapGives(uint32_t keycode, uint32_t keysym) const;
    void readKeymap();

    xcb_connection_t* connection_ = nullptr;
    int32_t device_ = -1;
    xkb_context* context_ = nullptr;
    xkb_keymap* keymap_ = nullptr;
    uint32_t group_ = 0;
    uint64_t unexplained_ = 0;  // the keycode and keysym that even a fresh keymap did not give
    HostLayout layout_;
};

}  // namespace k8::ui
