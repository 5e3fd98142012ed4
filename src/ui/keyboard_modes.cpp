#include "ui/keyboard_modes.h"

#include <Qt>

#include "core/hardware/keyboard.h"
#include "core/host/typing.h"
#include "ui/key_map.h"

namespace k8::ui {

namespace {

bool isLetterOrDigit(int code) {
    return (code >= vk::Digit0 && code <= vk::Digit0 + 9) ||
           (code >= vk::LetterA && code <= vk::LetterA + 25);
}

bool isPrintable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

int letterOrDigitOfQtKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return vk::LetterA + (qtKey - Qt::Key_A);
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return vk::Digit0 + (qtKey - Qt::Key_0);
    }
    return 0;
}

int positionCode(const HostKey& key) {
    if (key.scanCode != 0) {
        return virtualKeyFromScanCode(key.scanCode);
    }
    return virtualKeyFromQtKey(key.keypad ? key.qtKey : unshiftedQtKey(key.qtKey), key.keypad);
}

// A main-block key whose label is no letter or digit: the Hungarian code of its position, or,
// where that is a letter or digit, the code of the key that carries it here, followed on. The
// chain visits each key once (no key has two Hungarian codes, and the first key of the chain
// carries no letter or digit), so it ends.
int displacedCode(uint32_t scanCode, const HostLayout& layout) {
    int code = virtualKeyFromScanCode(scanCode);
    while (isLetterOrDigit(code)) {
        const uint32_t holder = layout.keyLabelled(code);
        if (holder == 0) {
            return code;  // no key of this layout carries it: this one keeps it
        }
        code = virtualKeyFromScanCode(holder);
    }
    return code;
}

int byLabelCode(const HostKey& key, const HostLayout& layout) {
    if (key.scanCode == 0 || !isMainBlockKey(key.scanCode)) {
        return positionCode(key);
    }
    if (!layout.known()) {
        // Qt names a letter key by its letter whatever Shift does; a shifted digit key by its
        // symbol, which only the layout could turn back: the position decides then.
        const int label = letterOrDigitOfQtKey(key.qtKey);
        return label != 0 ? label : positionCode(key);
    }
    const int label = labelCode(layout.labels(key.scanCode));
    return label != 0 ? label : displacedCode(key.scanCode, layout);
}

// The Hungarian layout, the key table's own: 0 left of 1, ö right of 9, ő right of P. There
// positions and labels agree, and "By label" stays by position for every key.
bool isHungarianLayout(const HostLayout& layout) {
    constexpr uint32_t kLeftOf1 = 49, kRightOf9 = 19, kRightOfP = 34;
    return layout.labels(kLeftOf1).plain == U'0' && layout.labels(kRightOf9).plain == U'ö' &&
           layout.labels(kRightOfP).plain == U'ő';
}

bool isAsciiLetter(char32_t c) {
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// "By label": a main-block key that types a character other than a letter, one that a TVC key
// gives, presses that TVC key with the TVC's Shift as the character needs it; letters, keys
// without a character, keys held with Ctrl and characters no TVC key gives go by their label
// (byLabelCode) with the Shift as held.
TvcKey byLabelKey(const HostKey& key, const HostLayout& layout) {
    const bool symbolic = key.scanCode != 0 && isMainBlockKey(key.scanCode) && layout.known() &&
                          !key.ctrl && isPrintable(key.character) &&
                          !isAsciiLetter(key.character) && !isHungarianLayout(layout);
    if (symbolic) {
        if (const std::optional<TypedKey> typed = typedKeyOf(key.character)) {
            return {typed->code, typed->shift ? TvcShift::Down : TvcShift::Up};
        }
    }
    return {byLabelCode(key, layout), TvcShift::AsHeld};
}

bool isCharacterKey(const HostKey& key) {
    if (key.scanCode != 0) {
        return isMainBlockKey(key.scanCode);
    }
    return !key.keypad && key.qtKey >= Qt::Key_Exclam && key.qtKey <= 0xFFFF;
}

TvcKey typingKey(const HostKey& key, const HostLayout& layout) {
    if (!key.ctrl && isPrintable(key.character)) {
        const std::optional<TypedKey> typed = typedKeyOf(key.character);
        if (!typed) {
            return {};
        }
        return {typed->code, typed->shift ? TvcShift::Down : TvcShift::Up};
    }
    const int code = byLabelCode(key, layout);
    if (code == vk::Shift || code == vk::CapsLock || (!key.ctrl && isCharacterKey(key))) {
        return {};
    }
    return {code, TvcShift::AsHeld};
}

}  // namespace

TvcKey tvcKeyOf(const HostKey& key, const HostLayout& layout, KeyboardMode mode) {
    switch (mode) {
        case KeyboardMode::ByLabel: return byLabelKey(key, layout);
        case KeyboardMode::HungarianPositions: return {positionCode(key), TvcShift::AsHeld};
        case KeyboardMode::Typing: return typingKey(key, layout);
    }
    return {};
}

uint64_t hostKeyIdentity(const HostKey& key) {
    if (key.scanCode != 0) {
        return key.scanCode;
    }
    // Above every scan code: the Qt key, the keypad's apart.
    const uint64_t qtKey =
        static_cast<uint32_t>(key.keypad ? key.qtKey : unshiftedQtKey(key.qtKey));
    return (uint64_t{1} << 40) | (uint64_t{key.keypad} << 32) | qtKey;
}

}  // namespace k8::ui
