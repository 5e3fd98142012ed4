/*
 * Decides from the environment whether Qt could open a window, and otherwise builds the line to
 * print. The chosen platform is looked at first, then the Wayland variable, and a connection to
 * the X server is tried last, only when those have not settled it.
 */
#include "ui/display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace k8::ui {

namespace {

std::string_view environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

bool xServerAnswers() {
    // xcb_connect returns a connection object even on failure, so the error is asked for
    // separately and the object is released in both cases.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool answers = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return answers;
}

}  // namespace

std::string missingDisplayMessage(const char* program, const char* headlessProgram) {
    const std::string_view platform = environment("QT_QPA_PLATFORM");
    // An unset platform leaves both open, so either display will do.
    const bool x11 = platform.empty() || platform.starts_with("xcb");
    const bool wayland = platform.empty() || platform.starts_with("wayland");
    if (!x11 && !wayland) {
        return {};  // offscreen, vnc, ...: Qt's own business
    }
    if (wayland && !environment("WAYLAND_DISPLAY").empty()) {
        return {};
    }
    if (x11 && !environment("DISPLAY").empty() && xServerAnswers()) {
        return {};
    }
    const std::string_view display = environment("DISPLAY");
    return std::string(program) + ": no display to open the window on (" +
           (display.empty()
                ? std::string("DISPLAY is not set")
                : "the X server at DISPLAY " + std::string(display) + " does not answer") +
           "); " + headlessProgram + " runs the machine without one";
}

}  // namespace k8::ui
