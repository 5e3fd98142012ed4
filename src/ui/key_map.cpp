#include "ui/key_map.h"

#include <Qt>
#include <array>

#include "core/hardware/keyboard.h"

namespace k8::ui {

namespace {

// Further codes of the published table that the key matrix does not use: the keys keep their
// own code so that they reach the handlers (which ignore them) like any other key.
namespace vkx {
constexpr int Tab = 9, Alt = 18, Escape = 27, PageUp = 33, PageDown = 34, Delete = 46;
}  // namespace vkx

struct ScanEntry {
    uint32_t keycode;
    int virtualKey;
};

// XKB keycodes of a standard PC keyboard and the Hungarian layout's code for each key. The
// layout is QWERTZ, the key left of 1 is 0, and the accented letters sit on the OEM keys.
constexpr std::array kScanTable = {
    ScanEntry{9, vkx::Escape},
    ScanEntry{10, vk::Digit0 + 1},
    ScanEntry{11, vk::Digit0 + 2},
    ScanEntry{12, vk::Digit0 + 3},
    ScanEntry{13, vk::Digit0 + 4},
    ScanEntry{14, vk::Digit0 + 5},
    ScanEntry{15, vk::Digit0 + 6},
    ScanEntry{16, vk::Digit0 + 7},
    ScanEntry{17, vk::Digit0 + 8},
    ScanEntry{18, vk::Digit0 + 9},
    ScanEntry{19, vk::Oem3},     // o with diaeresis
    ScanEntry{20, vk::Oem2},     // u with diaeresis
    ScanEntry{21, vk::OemPlus},  // o with acute
    ScanEntry{22, vk::Backspace},
    ScanEntry{23, vkx::Tab},
    ScanEntry{24, 'Q'},
    ScanEntry{25, 'W'},
    ScanEntry{26, 'E'},
    ScanEntry{27, 'R'},
    ScanEntry{28, 'T'},
    ScanEntry{29, 'Z'},
    ScanEntry{30, 'U'},
    ScanEntry{31, 'I'},
    ScanEntry{32, 'O'},
    ScanEntry{33, 'P'},
    ScanEntry{34, vk::Oem4},  // o with double acute
    ScanEntry{35, vk::Oem6},  // u with acute
    ScanEntry{36, vk::Enter},
    ScanEntry{37, vk::Ctrl},
    ScanEntry{38, 'A'},
    ScanEntry{39, 'S'},
    ScanEntry{40, 'D'},
    ScanEntry{41, 'F'},
    ScanEntry{42, 'G'},
    ScanEntry{43, 'H'},
    ScanEntry{44, 'J'},
    ScanEntry{45, 'K'},
    ScanEntry{46, 'L'},
    ScanEntry{47, vk::Oem1},    // e with acute
    ScanEntry{48, vk::Oem7},    // a with acute
    ScanEntry{49, vk::Digit0},  // the key left of 1
    ScanEntry{50, vk::Shift},
    ScanEntry{51, vk::Oem5},  // u with double acute
    ScanEntry{52, 'Y'},
    ScanEntry{53, 'X'},
    ScanEntry{54, 'C'},
    ScanEntry{55, 'V'},
    ScanEntry{56, 'B'},
    ScanEntry{57, 'N'},
    ScanEntry{58, 'M'},
    ScanEntry{59, vk::OemComma},
    ScanEntry{60, vk::OemPeriod},
    ScanEntry{61, vk::OemMinus},
    ScanEntry{62, vk::Shift},
    ScanEntry{63, vk::KeypadMultiply},
    ScanEntry{64, vkx::Alt},
    ScanEntry{65, vk::Space},
    ScanEntry{66, vk::CapsLock},
    ScanEntry{67, vk::F1},
    ScanEntry{68, vk::F1 + 1},
    ScanEntry{69, vk::F1 + 2},
    ScanEntry{70, vk::F1 + 3},
    ScanEntry{71, vk::F5},
    ScanEntry{72, vk::F6},
    ScanEntry{73, vk::F7},
    ScanEntry{74, vk::F8},
    ScanEntry{75, vk::F9},
    ScanEntry{76, vk::F1 + 9},
    ScanEntry{82, vk::KeypadMinus},
    ScanEntry{94, vk::Oem102},  // i with acute, left of Y
    ScanEntry{95, vk::F1 + 10},
    ScanEntry{96, vk::F1 + 11},
    ScanEntry{104, vk::Enter},  // keypad Enter
    ScanEntry{105, vk::Ctrl},
    ScanEntry{106, vk::KeypadDivide},
    ScanEntry{108, vkx::Alt},
    ScanEntry{110, vk::Home},
    ScanEntry{111, vk::Up},
    ScanEntry{112, vkx::PageUp},
    ScanEntry{113, vk::Left},
    ScanEntry{114, vk::Right},
    ScanEntry{115, vk::End},
    ScanEntry{116, vk::Down},
    ScanEntry{117, vkx::PageDown},
    ScanEntry{118, vk::Insert},
    ScanEntry{119, vkx::Delete},
};

struct QtEntry {
    int qtKey;
    int virtualKey;
};

// Qt keys that are not letters, digits or function keys. The accented letters are the Hungarian
// layout's OEM keys (Qt names a key by the Latin-1 or Unicode value of its character).
constexpr std::array kQtTable = {
    QtEntry{Qt::Key_Backspace, vk::Backspace},
    QtEntry{Qt::Key_Return, vk::Enter},
    QtEntry{Qt::Key_Enter, vk::Enter},
    QtEntry{Qt::Key_Shift, vk::Shift},
    QtEntry{Qt::Key_Control, vk::Ctrl},
    QtEntry{Qt::Key_CapsLock, vk::CapsLock},
    QtEntry{Qt::Key_Space, vk::Space},
    QtEntry{Qt::Key_End, vk::End},
    QtEntry{Qt::Key_Home, vk::Home},
    QtEntry{Qt::Key_Left, vk::Left},
    QtEntry{Qt::Key_Up, vk::Up},
    QtEntry{Qt::Key_Right, vk::Right},
    QtEntry{Qt::Key_Down, vk::Down},
    QtEntry{Qt::Key_Insert, vk::Insert},
    QtEntry{Qt::Key_Escape, vkx::Escape},
    QtEntry{Qt::Key_Tab, vkx::Tab},
    QtEntry{Qt::Key_Alt, vkx::Alt},
    QtEntry{Qt::Key_Delete, vkx::Delete},
    QtEntry{Qt::Key_PageUp, vkx::PageUp},
    QtEntry{Qt::Key_PageDown, vkx::PageDown},
    QtEntry{Qt::Key_Comma, vk::OemComma},
    QtEntry{Qt::Key_Period, vk::OemPeriod},
    QtEntry{Qt::Key_Minus, vk::OemMinus},
    QtEntry{Qt::Key_Odiaeresis, vk::Oem3},
    QtEntry{Qt::Key_Udiaeresis, vk::Oem2},
    QtEntry{Qt::Key_Oacute, vk::OemPlus},
    QtEntry{0x150, vk::Oem4},
    QtEntry{Qt::Key_Uacute, vk::Oem6},
    QtEntry{Qt::Key_Eacute, vk::Oem1},
    QtEntry{Qt::Key_Aacute, vk::Oem7},
    QtEntry{0x170, vk::Oem5},
    QtEntry{Qt::Key_Iacute, vk::Oem102},
};

struct ShiftedPair {
    int shifted;
    int plain;
};

// The symbols Shift types on the US layout's keys, and the keys' own characters.
constexpr std::array kUsShiftedPairs = {
    ShiftedPair{Qt::Key_Exclam, Qt::Key_1},
    ShiftedPair{Qt::Key_At, Qt::Key_2},
    ShiftedPair{Qt::Key_NumberSign, Qt::Key_3},
    ShiftedPair{Qt::Key_Dollar, Qt::Key_4},
    ShiftedPair{Qt::Key_Percent, Qt::Key_5},
    ShiftedPair{Qt::Key_AsciiCircum, Qt::Key_6},
    ShiftedPair{Qt::Key_Ampersand, Qt::Key_7},
    ShiftedPair{Qt::Key_Asterisk, Qt::Key_8},
    ShiftedPair{Qt::Key_ParenLeft, Qt::Key_9},
    ShiftedPair{Qt::Key_ParenRight, Qt::Key_0},
    ShiftedPair{Qt::Key_Underscore, Qt::Key_Minus},
    ShiftedPair{Qt::Key_Plus, Qt::Key_Equal},
    ShiftedPair{Qt::Key_BraceLeft, Qt::Key_BracketLeft},
    ShiftedPair{Qt::Key_BraceRight, Qt::Key_BracketRight},
    ShiftedPair{Qt::Key_Bar, Qt::Key_Backslash},
    ShiftedPair{Qt::Key_Colon, Qt::Key_Semicolon},
    ShiftedPair{Qt::Key_QuoteDbl, Qt::Key_Apostrophe},
    ShiftedPair{Qt::Key_Less, Qt::Key_Comma},
    ShiftedPair{Qt::Key_Greater, Qt::Key_Period},
    ShiftedPair{Qt::Key_Question, Qt::Key_Slash},
    ShiftedPair{Qt::Key_AsciiTilde, Qt::Key_QuoteLeft},
};

}  // namespace

int virtualKeyFromScanCode(uint32_t xkbKeycode) {
    for (const ScanEntry& entry : kScanTable) {
        if (entry.keycode == xkbKeycode) {
            return entry.virtualKey;
        }
    }
    return 0;
}

int virtualKeyFromQtKey(int qtKey, bool keypad) {
    if (keypad) {
        switch (qtKey) {
            case Qt::Key_Asterisk: return vk::KeypadMultiply;
            case Qt::Key_Minus: return vk::KeypadMinus;
            case Qt::Key_Slash: return vk::KeypadDivide;
            case Qt::Key_Enter: return vk::Enter;
            default: return 0;  // the keypad digits and the rest have no key
        }
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return vk::LetterA + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return vk::Digit0 + (qtKey - Qt::Key_0);
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) {
        return vk::F1 + (qtKey - Qt::Key_F1);
    }
    for (const QtEntry& entry : kQtTable) {
        if (entry.qtKey == qtKey) {
            return entry.virtualKey;
        }
    }
    return 0;
}

int unshiftedQtKey(int qtKey) {
    for (const ShiftedPair& pair : kUsShiftedPairs) {
        if (pair.shifted == qtKey) {
            return pair.plain;
        }
    }
    return qtKey;
}

}  // namespace k8::ui
