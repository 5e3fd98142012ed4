#pragma once
// The PC keyboard as the TVC key matrix. Keys are named by the virtual-key codes of the table
// (the codes the Hungarian layout gives); the front end turns host key events into these codes.

#include "core/machine_state.h"

namespace k8 {

// Virtual-key codes used by the key matrix (our own names for the published numbers).
namespace vk {
constexpr int Backspace = 8, Enter = 13, Shift = 16, Ctrl = 17, CapsLock = 20, Space = 32;
constexpr int End = 35, Home = 36, Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45;
constexpr int Digit0 = 48;   // '0'..'9' are 48..57
constexpr int LetterA = 65;  // 'A'..'Z' are 65..90
constexpr int KeypadMultiply = 106, KeypadMinus = 109, KeypadDivide = 111;
constexpr int F1 = 112, F5 = 116, F6 = 117, F7 = 118, F8 = 119, F9 = 120;
constexpr int Oem1 = 186, OemPlus = 187, OemComma = 188, OemMinus = 189, OemPeriod = 190;
constexpr int Oem2 = 191, Oem3 = 192, Oem4 = 219, Oem5 = 220, Oem6 = 221, Oem7 = 222;
constexpr int Oem102 = 226;
}  // namespace vk

struct KeyPosition {
    int row;
    int bit;
};

// Row and bit of a code, or row -1 when the code has no key in this build.
KeyPosition keyPositionOf(int virtualKey);

void keyDown(KeyMatrix& keys, int virtualKey);
void keyUp(KeyMatrix& keys, int virtualKey);

}  // namespace k8
