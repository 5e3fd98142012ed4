#pragma once
// SDL2 game controllers as the TVC's built-in joystick (row 8 of the key matrix): the d-pad or
// the left stick gives left, right, down and up, the south button fire. A pad acts through the
// same key handlers as the cursor keys and F1, so the two add up.

#include <SDL.h>

#include <vector>

#include "core/machine.h"

namespace k8::ui {

// Which joystick directions and buttons are held.
struct JoystickState {
    bool left = false, right = false, down = false, up = false, fire = false;
    friend bool operator==(const JoystickState&, const JoystickState&) = default;
};

// The stick's dead zone: a deflection below a third of the full range counts as centred.
constexpr int kStickThreshold = 32767 / 3;

// The joystick state of one pad from its d-pad buttons, stick axes and south button.
JoystickState joystickFrom(bool dpadLeft, bool dpadRight, bool dpadDown, bool dpadUp, int stickX,
                           int stickY, bool south);

// Presses and releases the matrix keys whose state changed from `before` to `now`.
void applyJoystick(Machine& m, const JoystickState& before, const JoystickState& now);

class Gamepads {
public:
    Gamepads() = default;
    Gamepads(const Gamepads&) = delete;
    Gamepads& operator=(const Gamepads&) = delete;
    ~Gamepads();

    // Starts the controller subsystem; false when it is not available (no pads then).
    bool open();
    // Takes the controllers' events and brings row 8 up to date; called once per slice and while
    // the loop is stopped.
    void poll(Machine& m);
    void close();

private:
    bool open_ = false;
    std::vector<SDL_GameController*> controllers_;
    JoystickState last_;
};

}  // namespace k8::ui
