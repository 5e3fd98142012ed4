/*
 * Keeps a keymap and the HostLayout derived from it, and rereads both when a key event contradicts
 * them. The constructor connects and reads once; layoutFor then compares each event with the
 * cached group and keymap, so an ordinary key press needs no new keymap from the server. A null
 * connection_ means setup failed, and layoutFor then returns the default layout.
 */
#include "ui/x11_layout.h"

#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#include <QGuiApplication>

namespace k8::ui {

namespace {

xcb_connection_t* qtX11Connection() {
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

}  // namespace

X11Layout::X11Layout() {
    xcb_connection_t* connection = qtX11Connection();
    if (connection == nullptr ||
        !xkb_x11_setup_xkb_extension(
            connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
            XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr)) {
        return;
    }
    device_ = xkb_x11_get_core_keyboard_device_id(connection);
    context_ = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    if (device_ < 0 || context_ == nullptr) {
        return;
    }
    // Set only once the device and context are valid, so a non-null connection_ tells layoutFor
    // that readKeymap can run.
    connection_ = connection;
    readKeymap();
}

X11Layout::~X11Layout() {
    xkb_keymap_unref(keymap_);
    xkb_context_unref(context_);
}

const HostLayout& X11Layout::layoutFor(uint32_t keycode, uint32_t keysym, uint32_t state) {
    if (connection_ == nullptr || keysym == 0) {
        return layout_;
    }
    const uint32_t group = (state >> 13) & 3;
    // Keycode in the high half, keysym in the low half. The keysym is not 0 here, so no event
    // equals the 0 that means nothing is unexplained.
    const uint64_t event = (uint64_t{keycode} << 32) | keysym;
    // A group change rereads even for the unexplained event, since layout_ was built for the old
    // group.
    if (group != group_ || (event != unexplained_ && !keymapGives(keycode, keysym))) {
        group_ = group;
        readKeymap();
        // A keysym that the fresh keymap does not give either (Qt's own transformation of it)
        // reads the keymap no more.
        unexplained_ = keymapGives(keycode, keysym) ? 0 : event;
    }
    return layout_;
}

uint32_t X11Layout::groupInKeymap() const {
    // A group the keymap does not have wraps round, as XKB does with an out-of-range group.
    const xkb_layout_index_t groups = xkb_keymap_num_layouts(keymap_);
    // With 2 layouts, group 3 becomes 1; the test avoids a modulo by zero.
    return groups > 0 ? group_ % groups : 0;
}

bool X11Layout::keymapGives(uint32_t keycode, uint32_t keysym) const {
    if (keymap_ == nullptr) {
        return false;
    }
    const xkb_layout_index_t group = groupInKeymap();
    const xkb_level_index_t levels = xkb_keymap_num_levels_for_key(keymap_, keycode, group);
    for (xkb_level_index_t level = 0; level < levels; ++level) {
        const xkb_keysym_t* syms = nullptr;
        const int count = xkb_keymap_key_get_syms_by_level(keymap_, keycode, group, level, &syms);
        for (int k = 0; k < count; ++k) {
            if (syms[k] == keysym) {
                return true;
            }
        }
    }
    return false;
}

void X11Layout::readKeymap() {
    xkb_keymap_unref(keymap_);
    keymap_ =
        xkb_x11_keymap_new_from_device(context_, connection_, device_, XKB_KEYMAP_COMPILE_NO_FLAGS);
    if (keymap_ == nullptr) {
        // Without a keymap the old layout must not linger; keymapGives then answers false, so a
        // different event tries again.
        layout_ = HostLayout{};
        return;
    }
    layout_ = hostLayoutOf(keymap_, groupInKeymap());
}

}  // namespace k8::ui
