// The three keyboard modes over real host layouts: the US, UK, German, French and Hungarian
// keymaps compiled by xkbcommon from the system's XKB data (as setxkbmap would set them), each
// key with its modifiers giving the character the layout types and, in each mode, a TVC key and
// the TVC Shift the Typing mode puts.

#include <gtest/gtest.h>

#include <xkbcommon/xkbcommon.h>
#include <Qt>
#include <map>
#include <memory>
#include <string>

#include "core/hardware/keyboard.h"
#include "ui/host_layout.h"
#include "ui/keyboard_modes.h"

namespace k8::ui::test {
namespace {

enum Held { None, Shift, AltGr, Ctrl };

struct KeymapDeleter {
    void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
};
using Keymap = std::unique_ptr<xkb_keymap, KeymapDeleter>;

// The keymaps of the layouts, compiled once for all tests.
xkb_keymap* keymapOf(const std::string& layout) {
    static xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    static std::map<std::string, Keymap> keymaps;
    Keymap& keymap = keymaps[layout];
    if (!keymap) {
        const xkb_rule_names names{"evdev", "pc105", layout.c_str(), "", ""};
        keymap.reset(xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    }
    return keymap.get();
}

// The character the layout types on the key with `held` down, as Qt's text gives it.
char32_t typedCharacter(xkb_keymap* keymap, uint32_t keycode, Held held) {
    xkb_state* state = xkb_state_new(keymap);
    xkb_mod_mask_t mods = 0;
    const char* modName = held == Shift   ? XKB_MOD_NAME_SHIFT
                          : held == AltGr ? "Mod5"
                          : held == Ctrl  ? XKB_MOD_NAME_CTRL
                                          : nullptr;
    if (modName != nullptr) {
        mods = 1u << xkb_keymap_mod_get_index(keymap, modName);
    }
    xkb_state_update_mask(state, mods, 0, 0, 0, 0, 0);
    const char32_t c = xkb_state_key_get_utf32(state, keycode);
    xkb_state_unref(state);
    return c;
}

constexpr int kNoKey = 0;
// The backslash and the bar are on F9, which the small build does not have.
constexpr int kF9 = kFullBuild ? vk::F9 : kNoKey;
constexpr int digit(char c) {
    return vk::Digit0 + (c - '0');
}

struct Case {
    const char* layout;
    uint32_t keycode;
    Held held;
    char32_t typed;  // what the layout types there (0: nothing, a dead key)
    int byLabel;
    int positions;
    int typing;
    TvcShift typingShift;
};

constexpr TvcShift Up = TvcShift::Up, Down = TvcShift::Down, AsHeld = TvcShift::AsHeld;

// Letters and digits by label, OEM keys by Hungarian position, and the Typing mode's key and
// Shift from the free firmware's characters.
const Case kCases[] = {
    // US: QWERTY, 0 right of 9, ` left of 1.
    {"us", 38, None, U'a', 'A', 'A', 'A', Down},
    {"us", 38, Shift, U'A', 'A', 'A', 'A', Up},
    {"us", 29, None, U'y', 'Y', 'Z', 'Y', Down},
    {"us", 52, None, U'z', 'Z', 'Y', 'Z', Down},
    {"us", 19, None, U'0', digit('0'), vk::Oem3, digit('0'), Up},
    {"us", 19, Shift, U')', digit('0'), vk::Oem3, digit('9'), Down},
    {"us", 49, None, U'`', vk::Oem3, digit('0'), kNoKey, AsHeld},
    {"us", 10, Shift, U'!', digit('1'), digit('1'), digit('4'), Down},
    {"us", 11, Shift, U'@', digit('2'), digit('2'), vk::KeypadDivide, Up},
    {"us", 13, Shift, U'$', digit('4'), digit('4'), kNoKey, AsHeld},
    {"us", 20, None, U'-', vk::Oem2, vk::Oem2, vk::KeypadMinus, Up},
    {"us", 21, None, U'=', vk::OemPlus, vk::OemPlus, digit('7'), Down},
    {"us", 47, None, U';', vk::Oem1, vk::Oem1, kNoKey, AsHeld},
    {"us", 47, Shift, U':', vk::Oem1, vk::Oem1, vk::OemPeriod, Down},
    {"us", 59, None, U',', vk::OemComma, vk::OemComma, vk::OemComma, Up},
    {"us", 61, None, U'/', vk::OemMinus, vk::OemMinus, digit('6'), Down},
    {"us", 51, None, U'\\', vk::Oem5, vk::Oem5, kF9, kF9 ? Up : AsHeld},
    {"us", 65, None, U' ', vk::Space, vk::Space, vk::Space, Up},
    {"us", 36, None, U'\r', vk::Enter, vk::Enter, vk::Enter, AsHeld},
    {"us", 22, None, U'\b', vk::Backspace, vk::Backspace, vk::Backspace, AsHeld},
    {"us", 50, None, 0, vk::Shift, vk::Shift, kNoKey, AsHeld},
    {"us", 66, None, 0, vk::CapsLock, vk::CapsLock, kNoKey, AsHeld},
    {"us", 37, None, 0, vk::Ctrl, vk::Ctrl, vk::Ctrl, AsHeld},
    {"us", 38, Ctrl, U'\x01', 'A', 'A', 'A', AsHeld},
    {"us", 113, None, 0, vk::Left, vk::Left, vk::Left, AsHeld},
    {"us", 115, None, 0, vk::End, vk::End, vk::End, AsHeld},
    {"us", 71, None, 0, vk::F5, vk::F5, vk::F5, AsHeld},
    {"us", 63, None, U'*', vk::KeypadMultiply, vk::KeypadMultiply, vk::KeypadMultiply, Up},
    {"us", 106, None, U'/', vk::KeypadDivide, vk::KeypadDivide, digit('6'), Down},
    // UK: as US for letters and digits; " over 2, @ over ', # by Enter, \ left of Z.
    {"gb", 11, Shift, U'"', digit('2'), digit('2'), digit('2'), Down},
    {"gb", 12, Shift, U'£', digit('3'), digit('3'), kNoKey, AsHeld},
    {"gb", 48, None, U'\'', vk::Oem7, vk::Oem7, digit('1'), Down},
    {"gb", 48, Shift, U'@', vk::Oem7, vk::Oem7, vk::KeypadDivide, Up},
    {"gb", 51, None, U'#', vk::Oem5, vk::Oem5, digit('0'), Down},
    {"gb", 94, None, U'\\', vk::Oem102, vk::Oem102, kF9, kF9 ? Up : AsHeld},
    {"gb", 49, None, U'`', vk::Oem3, digit('0'), kNoKey, AsHeld},
    {"gb", 29, None, U'y', 'Y', 'Z', 'Y', Down},
    // German: QWERTZ like the Hungarian; the umlauts on OEM keys, a dead ^ left of 1.
    {"de", 29, None, U'z', 'Z', 'Z', 'Z', Down},
    {"de", 52, Shift, U'Y', 'Y', 'Y', 'Y', Up},
    {"de", 47, None, U'ö', vk::Oem1, vk::Oem1, kNoKey, AsHeld},
    {"de", 20, None, U'ß', vk::Oem2, vk::Oem2, kNoKey, AsHeld},
    {"de", 20, Shift, U'?', vk::Oem2, vk::Oem2, vk::OemComma, Down},
    {"de", 19, None, U'0', digit('0'), vk::Oem3, digit('0'), Up},
    {"de", 19, Shift, U'=', digit('0'), vk::Oem3, digit('7'), Down},
    {"de", 49, None, 0, vk::Oem3, digit('0'), kNoKey, AsHeld},
    {"de", 35, None, U'+', vk::Oem6, vk::Oem6, digit('3'), Down},
    {"de", 24, AltGr, U'@', 'Q', 'Q', vk::KeypadDivide, Up},
    {"de", 94, None, U'<', vk::Oem102, vk::Oem102, vk::F8, Up},
    {"de", 94, Shift, U'>', vk::Oem102, vk::Oem102, vk::F8, Down},
    // French: AZERTY, the digits under Shift, M right of L, a dead ^ right of P.
    {"fr", 24, None, U'a', 'A', 'Q', 'A', Down},
    {"fr", 38, None, U'q', 'Q', 'A', 'Q', Down},
    {"fr", 25, None, U'z', 'Z', 'W', 'Z', Down},
    {"fr", 52, None, U'w', 'W', 'Y', 'W', Down},
    {"fr", 47, None, U'm', 'M', vk::Oem1, 'M', Down},
    {"fr", 58, None, U',', vk::Oem1, 'M', vk::OemComma, Up},
    {"fr", 10, None, U'&', digit('1'), digit('1'), kNoKey, AsHeld},
    {"fr", 10, Shift, U'1', digit('1'), digit('1'), digit('1'), Up},
    {"fr", 11, None, U'é', digit('2'), digit('2'), kNoKey, AsHeld},
    {"fr", 19, None, U'à', digit('0'), vk::Oem3, kNoKey, AsHeld},
    {"fr", 19, Shift, U'0', digit('0'), vk::Oem3, digit('0'), Up},
    {"fr", 19, AltGr, U'@', digit('0'), vk::Oem3, vk::KeypadDivide, Up},
    {"fr", 49, None, U'²', vk::Oem3, digit('0'), kNoKey, AsHeld},
    {"fr", 20, None, U')', vk::Oem2, vk::Oem2, digit('9'), Down},
    {"fr", 34, None, 0, vk::Oem4, vk::Oem4, kNoKey, AsHeld},
    // Hungarian: the key table's own layout, so by label is by position.
    {"hu", 49, None, U'0', digit('0'), digit('0'), digit('0'), Up},
    {"hu", 19, None, U'ö', vk::Oem3, vk::Oem3, kNoKey, AsHeld},
    {"hu", 29, None, U'z', 'Z', 'Z', 'Z', Down},
    {"hu", 52, None, U'y', 'Y', 'Y', 'Y', Down},
    {"hu", 13, Shift, U'!', digit('4'), digit('4'), digit('4'), Down},
    {"hu", 10, Shift, U'\'', digit('1'), digit('1'), digit('1'), Down},
    {"hu", 12, Shift, U'+', digit('3'), digit('3'), digit('3'), Down},
    {"hu", 55, AltGr, U'@', 'V', 'V', vk::KeypadDivide, Up},
    {"hu", 24, AltGr, U'\\', 'Q', 'Q', kF9, kF9 ? Up : AsHeld},
    {"hu", 94, None, U'í', vk::Oem102, vk::Oem102, kNoKey, AsHeld},
    {"hu", 61, None, U'-', vk::OemMinus, vk::OemMinus, vk::KeypadMinus, Up},
    {"hu", 59, Shift, U'?', vk::OemComma, vk::OemComma, vk::OemComma, Down},
    {"hu", 47, None, U'é', vk::Oem1, vk::Oem1, kNoKey, AsHeld},
};

std::string describe(const Case& c) {
    return std::string(c.layout) + " keycode " + std::to_string(c.keycode) + " held " +
           std::to_string(c.held);
}

TEST(KeyboardModes, EveryModeOverFiveHostLayouts) {
    for (const Case& c : kCases) {
        xkb_keymap* keymap = keymapOf(c.layout);
        ASSERT_NE(keymap, nullptr) << "no XKB data for " << c.layout;
        const char32_t typed = typedCharacter(keymap, c.keycode, c.held);
        ASSERT_EQ(static_cast<uint32_t>(typed), static_cast<uint32_t>(c.typed)) << describe(c);
        const HostLayout layout = hostLayoutOf(keymap, 0);
        HostKey key;
        key.scanCode = c.keycode;
        key.character = typed;
        key.ctrl = c.held == Ctrl;
        key.keypad = c.keycode == 63 || c.keycode == 106;
        // By label, a character other than a letter that a TVC key gives is that key with the
        // Shift the Typing mode puts, but on the Hungarian layout; the rest is by label.
        const bool letter = (typed >= U'a' && typed <= U'z') || (typed >= U'A' && typed <= U'Z');
        const bool symbolic = std::string(c.layout) != "hu" && isMainBlockKey(c.keycode) &&
                              c.held != Ctrl && typed >= 0x20 && !letter && c.typing != kNoKey;
        const TvcKey byLabel = tvcKeyOf(key, layout, KeyboardMode::ByLabel);
        EXPECT_EQ(byLabel.code, symbolic ? c.typing : c.byLabel) << describe(c);
        EXPECT_EQ(byLabel.shift, symbolic ? c.typingShift : AsHeld) << describe(c);
        EXPECT_EQ(tvcKeyOf(key, layout, KeyboardMode::HungarianPositions).code, c.positions)
            << describe(c);
        const TvcKey typing = tvcKeyOf(key, layout, KeyboardMode::Typing);
        EXPECT_EQ(typing.code, c.typing) << describe(c);
        EXPECT_EQ(typing.shift, c.typingShift) << describe(c);
    }
}

// What the issue reports: on a US layout ( gave ), ) gave #, " and : nothing; on a German one
// = gave #, + gave =, ? - _ # / nothing. By label the key now types what it shows, the TVC's
// Shift forced as the character needs it; the Hungarian layout keeps its positions.
TEST(KeyboardModes, ByLabelTypesThePunctuationTheKeyShows) {
    const struct {
        const char* layout;
        uint32_t keycode;
        Held held;
        int code;
        TvcShift shift;
    } rows[] = {
        {"us", 18, Shift, digit('8'), Down},       // (
        {"us", 19, Shift, digit('9'), Down},       // )
        {"us", 48, Shift, digit('2'), Down},       // "
        {"us", 47, Shift, vk::OemPeriod, Down},    // :
        {"us", 21, Shift, digit('3'), Down},       // +
        {"us", 19, None, digit('0'), Up},          // 0
        {"de", 19, Shift, digit('7'), Down},       // =
        {"de", 35, None, digit('3'), Down},        // +
        {"de", 20, Shift, vk::OemComma, Down},     // ?
        {"de", 61, None, vk::KeypadMinus, Up},     // -
        {"de", 61, Shift, vk::KeypadMinus, Down},  // _
        {"de", 51, None, digit('0'), Down},        // #
        {"de", 16, Shift, digit('6'), Down},       // /
        {"de", 16, None, digit('7'), Up},          // 7 stays 7, Shift let go
        {"fr", 10, Shift, digit('1'), Up},         // 1 under Shift: the TVC's 1 without Shift
        {"hu", 10, Shift, digit('1'), AsHeld},     // ' : by position as before
        {"hu", 19, None, vk::Oem3, AsHeld},        // ö
    };
    for (const auto& row : rows) {
        xkb_keymap* keymap = keymapOf(row.layout);
        HostKey key;
        key.scanCode = row.keycode;
        key.character = typedCharacter(keymap, row.keycode, row.held);
        const TvcKey tvc = tvcKeyOf(key, hostLayoutOf(keymap, 0), KeyboardMode::ByLabel);
        const std::string what = std::string(row.layout) + " keycode " +
                                 std::to_string(row.keycode) + " '" +
                                 static_cast<char>(key.character) + "'";
        EXPECT_EQ(tvc.code, row.code) << what;
        EXPECT_EQ(tvc.shift, row.shift) << what;
    }
}

TEST(KeyboardModes, ByLabelLeavesNoTvcKeyWithoutAHostKey) {
    // Over the main block's keys each layout gives every letter, every digit and every OEM key
    // of the key table exactly once.
    const int expected[] = {vk::Oem1,      vk::OemPlus, vk::OemComma, vk::OemMinus,
                            vk::OemPeriod, vk::Oem2,    vk::Oem3,     vk::Oem4,
                            vk::Oem5,      vk::Oem6,    vk::Oem7,     vk::Oem102};
    for (const char* name : {"us", "gb", "de", "fr", "hu"}) {
        const HostLayout layout = hostLayoutOf(keymapOf(name), 0);
        std::map<int, int> given;
        for (uint32_t keycode = 0; keycode < 256; ++keycode) {
            if (isMainBlockKey(keycode)) {
                HostKey key;
                key.scanCode = keycode;
                ++given[tvcKeyOf(key, layout, KeyboardMode::ByLabel).code];
            }
        }
        for (int code = 0; code < 26; ++code) {
            EXPECT_EQ(given['A' + code], 1) << name << " letter " << char('A' + code);
        }
        for (int code = 0; code < 10; ++code) {
            EXPECT_EQ(given['0' + code], 1) << name << " digit " << code;
        }
        for (int code : expected) {
            EXPECT_EQ(given[code], 1) << name << " OEM code " << code;
        }
        EXPECT_EQ(given[0], 0) << name << ": a main-block key without a TVC key";
    }
}

TEST(KeyboardModes, WithoutAScanCodeTheQtKeyWithShiftTakenOffNamesTheKey) {
    const HostLayout unknown;
    const struct {
        int qtKey;
        bool keypad;
        char32_t typed;
        int byLabel;
        int typing;
        TvcShift typingShift;
    } cases[] = {
        {Qt::Key_Dollar, false, U'$', digit('4'), kNoKey, AsHeld},
        {Qt::Key_Exclam, false, U'!', digit('1'), digit('4'), Down},
        {Qt::Key_A, false, U'a', 'A', 'A', Down},
        {Qt::Key_Minus, false, U'-', vk::OemMinus, vk::KeypadMinus, Up},
        {Qt::Key_Asterisk, true, U'*', vk::KeypadMultiply, vk::KeypadMultiply, Up},
        {Qt::Key_Return, false, U'\r', vk::Enter, vk::Enter, AsHeld},
        {Qt::Key_Shift, false, 0, vk::Shift, kNoKey, AsHeld},
    };
    for (const auto& c : cases) {
        HostKey key;
        key.qtKey = c.qtKey;
        key.keypad = c.keypad;
        key.character = c.typed;
        EXPECT_EQ(tvcKeyOf(key, unknown, KeyboardMode::ByLabel).code, c.byLabel) << c.qtKey;
        EXPECT_EQ(tvcKeyOf(key, unknown, KeyboardMode::HungarianPositions).code, c.byLabel)
            << c.qtKey;
        EXPECT_EQ(tvcKeyOf(key, unknown, KeyboardMode::Typing).code, c.typing) << c.qtKey;
        EXPECT_EQ(tvcKeyOf(key, unknown, KeyboardMode::Typing).shift, c.typingShift) << c.qtKey;
    }
    // A press named Key_Dollar and its release named Key_4 are one key.
    HostKey press, release;
    press.qtKey = Qt::Key_Dollar;
    release.qtKey = Qt::Key_4;
    EXPECT_EQ(hostKeyIdentity(press), hostKeyIdentity(release));
    HostKey keypadStar, star;
    keypadStar.qtKey = star.qtKey = Qt::Key_Asterisk;
    keypadStar.keypad = true;
    EXPECT_NE(hostKeyIdentity(keypadStar), hostKeyIdentity(star));
}

TEST(KeyboardModes, WithAScanCodeButNoLayoutLettersComeFromTheQtKey) {
    // Where the platform does not tell the layout: the key right of T named Y is Y by label.
    const HostLayout unknown;
    HostKey key;
    key.scanCode = 29;
    key.qtKey = Qt::Key_Y;
    EXPECT_EQ(tvcKeyOf(key, unknown, KeyboardMode::ByLabel).code, 'Y');
    EXPECT_EQ(tvcKeyOf(key, unknown, KeyboardMode::HungarianPositions).code, 'Z');
    key.scanCode = 13;  // Shift+4 named $: the position's 4
    key.qtKey = Qt::Key_Dollar;
    EXPECT_EQ(tvcKeyOf(key, unknown, KeyboardMode::ByLabel).code, digit('4'));
}

}  // namespace
}  // namespace k8::ui::test
