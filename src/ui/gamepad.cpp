/*
 * Turns game controllers into presses and releases of the machine's keys. Each poll first drains
 * SDL's event queue to keep the list of open pads current, then reads the pads, merges them into
 * one JoystickState and passes on only the difference from the previous poll. poll does nothing
 * until open has succeeded; close gives back the pads and the subsystem.
 */
#include "ui/gamepad.h"

#include <algorithm>

#include "core/hardware/keyboard.h"

namespace k8::ui {

// The comparisons are strict and the threshold is 10922, so a stick at 10922 is centred and one at
// 10923 counts. Opposite directions can both be set, for example by d-pad left with the stick
// pushed right.
JoystickState joystickFrom(bool dpadLeft, bool dpadRight, bool dpadDown, bool dpadUp, int stickX,
                           int stickY, bool south) {
    JoystickState state;
    state.left = dpadLeft || stickX < -kStickThreshold;
    state.right = dpadRight || stickX > kStickThreshold;
    // SDL's Y axis grows downwards.
    state.down = dpadDown || stickY > kStickThreshold;
    state.up = dpadUp || stickY < -kStickThreshold;
    state.fire = south;
    return state;
}

void applyJoystick(Machine& m, const JoystickState& before, const JoystickState& now) {
    const struct {
        bool JoystickState::*held;
        int virtualKey;
    } keys[] = {
        {&JoystickState::left, vk::Left}, {&JoystickState::right, vk::Right},
        {&JoystickState::down, vk::Down}, {&JoystickState::up, vk::Up},
        {&JoystickState::fire, vk::F1},
    };
    // Only changes are sent: a direction held over many polls is pressed once, and released once
    // when it ends.
    for (const auto& key : keys) {
        if (now.*key.held && !(before.*key.held)) {
            m.keyInput.press(m.state, key.virtualKey, false, KeySource::Gamepad);
        } else if (!(now.*key.held) && before.*key.held) {
            m.keyInput.release(m.state, key.virtualKey, KeySource::Gamepad);
        }
    }
}

Gamepads::~Gamepads() {
    close();
}

bool Gamepads::open() {
    // There is no SDL window: the pads must report while another program's window has focus.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    open_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    return open_;
}

void Gamepads::poll(Machine& m) {
    if (!open_) {
        return;
    }
    SDL_Event event;
    // Polling also refreshes the button and axis values read below. Pads plugged in before the
    // subsystem started arrive here as added events too.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_CONTROLLERDEVICEADDED) {
            if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
                controllers_.push_back(pad);
            }
        } else if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
            // A removed event carries the pad's instance id, while an added one carries a device
            // index, hence the different lookup.
            SDL_GameController* gone = SDL_GameControllerFromInstanceID(event.cdevice.which);
            if (gone != nullptr) {
                // Taken off the list before it is closed, so that the loop below does not read a
                // closed pad.
                controllers_.erase(std::remove(controllers_.begin(), controllers_.end(), gone),
                                   controllers_.end());
                SDL_GameControllerClose(gone);
            }
        }
    }
    // Starts with nothing held, so unplugging the last pad releases its keys in this same poll.
    // With several pads a direction stays held as long as one of them holds it.
    JoystickState now;
    for (SDL_GameController* pad : controllers_) {
        auto button = [pad](SDL_GameControllerButton b) {
            return SDL_GameControllerGetButton(pad, b) != 0;
        };
        const JoystickState one = joystickFrom(
            button(SDL_CONTROLLER_BUTTON_DPAD_LEFT), button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT),
            button(SDL_CONTROLLER_BUTTON_DPAD_DOWN), button(SDL_CONTROLLER_BUTTON_DPAD_UP),
            SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX),
            SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY),
            button(SDL_CONTROLLER_BUTTON_A));
        now.left = now.left || one.left;
        now.right = now.right || one.right;
        now.down = now.down || one.down;
        now.up = now.up || one.up;
        now.fire = now.fire || one.fire;
    }
    applyJoystick(m, last_, now);
    last_ = now;
}

void Gamepads::close() {
    // The pads are closed while the subsystem is still up. The emptied list and the cleared flag
    // let the destructor call this again after an explicit close.
    for (SDL_GameController* pad : controllers_) {
        SDL_GameControllerClose(pad);
    }
    controllers_.clear();
    if (open_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        open_ = false;
    }
}

}  // namespace k8::ui
