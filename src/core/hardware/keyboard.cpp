#include "core/hardware/keyboard.h"

#include <array>

namespace k8 {

namespace {

struct KeyAssignment {
    int virtualKey;
    int row;
    int bit;
};

constexpr int digit(char c) {
    return vk::Digit0 + (c - '0');
}
constexpr int letter(char c) {
    return vk::LetterA + (c - 'A');
}

// The small build has no key on row 4 bit 3 (the TVC's backslash on F9).
constexpr int kNoKey = -1;
constexpr int kBackslashKey = kFullBuild ? vk::F9 : kNoKey;

// The TVC matrix on the Hungarian PC layout, row by row from bit 7 down. Keys the TVC has but the
// PC lacks sit on F-keys and the keypad: ESC on End, ALT on F5, [ ] < \ on F6 F7 F8 F9, the at
// sign on keypad /, DEL on Backspace; row 8 is the joystick (cursor keys, fire on F1).
// clang-format off
constexpr KeyAssignment kAssignments[] = {
    {digit('4'), 0, 7}, {digit('1'), 0, 6}, {vk::Oem102, 0, 5}, {digit('6'), 0, 4},
    {vk::Oem3, 0, 3}, {digit('2'), 0, 2}, {digit('3'), 0, 1}, {digit('5'), 0, 0},

    {digit('7'), 1, 7}, {vk::Oem4, 1, 6}, {vk::OemPlus, 1, 5}, {vk::KeypadMultiply, 1, 4},
    {vk::OemMinus, 1, 3}, {digit('9'), 1, 2}, {digit('8'), 1, 1}, {vk::Home, 1, 0},

    {letter('R'), 2, 7}, {letter('Q'), 2, 6}, {vk::KeypadDivide, 2, 5}, {letter('Y'), 2, 4},
    {vk::Oem2, 2, 3}, {letter('W'), 2, 2}, {letter('E'), 2, 1}, {letter('T'), 2, 0},

    {letter('U'), 3, 7}, {letter('P'), 3, 6}, {vk::Oem6, 3, 5}, {vk::F6, 3, 4},
    {digit('0'), 3, 3}, {letter('O'), 3, 2}, {letter('I'), 3, 1}, {vk::F7, 3, 0},

    {letter('F'), 4, 7}, {letter('A'), 4, 6}, {vk::F8, 4, 5}, {letter('H'), 4, 4},
    {kBackslashKey, 4, 3}, {letter('S'), 4, 2}, {letter('D'), 4, 1}, {letter('G'), 4, 0},

    {letter('J'), 5, 7}, {vk::Oem1, 5, 6}, {vk::Oem5, 5, 5}, {vk::Enter, 5, 4},
    {vk::Oem7, 5, 3}, {letter('L'), 5, 2}, {letter('K'), 5, 1}, {vk::Backspace, 5, 0},

    {letter('V'), 6, 7}, {letter('Z'), 6, 6}, {vk::CapsLock, 6, 5}, {letter('N'), 6, 4},
    {vk::Shift, 6, 3}, {letter('X'), 6, 2}, {letter('C'), 6, 1}, {letter('B'), 6, 0},

    {letter('M'), 7, 7}, {vk::KeypadMinus, 7, 6}, {vk::Space, 7, 5}, {vk::Ctrl, 7, 4},
    {vk::End, 7, 3}, {vk::OemPeriod, 7, 2}, {vk::OemComma, 7, 1}, {vk::F5, 7, 0},

    {vk::Left, 8, 6}, {vk::Right, 8, 5}, {vk::F1, 8, 3}, {vk::Down, 8, 2},
    {vk::Up, 8, 1}, {vk::Insert, 8, 0},
};
// clang-format on

// Every code occurs once in the table, so a lookup by code applies every match.
constexpr std::array<KeyPosition, 256> buildLookup() {
    std::array<KeyPosition, 256> lookup{};
    for (KeyPosition& position : lookup) {
        position = {-1, 0};
    }
    for (const KeyAssignment& key : kAssignments) {
        if (key.virtualKey != kNoKey) {
            lookup[key.virtualKey] = {key.row, key.bit};
        }
    }
    return lookup;
}

constexpr std::array<KeyPosition, 256> kLookup = buildLookup();

}  // namespace

KeyPosition keyPositionOf(int virtualKey) {
    if (virtualKey < 0 || virtualKey > 255) {
        return {-1, 0};
    }
    return kLookup[virtualKey];
}

void keyDown(KeyMatrix& keys, int virtualKey) {
    const KeyPosition key = keyPositionOf(virtualKey);
    if (key.row >= 0) {
        keys[key.row] = static_cast<uint8_t>(keys[key.row] | (1 << key.bit));
    }
}

void keyUp(KeyMatrix& keys, int virtualKey) {
    const KeyPosition key = keyPositionOf(virtualKey);
    if (key.row >= 0) {
        keys[key.row] = static_cast<uint8_t>(keys[key.row] & ~(1 << key.bit));
    }
}

}  // namespace k8
