// Host keys as TVC keys: physical positions through the Hungarian layout's codes, the Qt key
// fallback, and key events on the screen picture changing KeyMatrix only while it has the focus:
// each release letting go of what its press pressed, and the Typing mode's Shift.

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include "core/hardware/keyboard.h"
#include "core/hardware/ports.h"
#include "ui/file_panel.h"
#include "ui/key_map.h"
#include "ui/main_window.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// Checks key translation at two levels: tables hold the key map's functions to their answers, then
// a fixture sends key events to the screen picture and looks at the machine's key rows. QTest's
// key events carry no native scan code and so depend on the Qt key, while sendKey adds a keycode,
// as the positional mode needs. In state.keys a held key is a 1 bit; read through the port it is a
// 0 bit. The Typing tests also follow the order of presses and releases, because the TVC's Shift
// depends on which key went down last.
TEST(KeyMap, PhysicalKeysGetTheHungarianLayoutsCodes) {
    const struct {
        // XKB keycodes are the Linux input codes plus 8: the A key is 30 there and 38 here.
        uint32_t keycode;
        // Letters and digits are their own ASCII characters, the other keys vk names. 0 means no
        // TVC key, which an unknown keycode gives too.
        int code;
        const char* key;
    } rows[] = {
        {38, 'A', "A"},
        {29, 'Z', "the key right of T is Z (QWERTZ)"},
        {52, 'Y', "the key left of X is Y"},
        {49, '0', "the key left of 1 is 0"},
        {19, vk::Oem3, "the key right of 9 (o with diaeresis)"},
        {20, vk::Oem2, "u with diaeresis"},
        {21, vk::OemPlus, "o with acute"},
        {34, vk::Oem4, "o with double acute"},
        {35, vk::Oem6, "u with acute"},
        {47, vk::Oem1, "e with acute"},
        {48, vk::Oem7, "a with acute"},
        {51, vk::Oem5, "u with double acute"},
        {94, vk::Oem102, "i with acute, left of Y"},
        {61, vk::OemMinus, "the key left of right Shift is minus"},
        {59, vk::OemComma, "comma"},
        {60, vk::OemPeriod, "period"},
        {50, vk::Shift, "left Shift"},
        {62, vk::Shift, "right Shift"},
        {37, vk::Ctrl, "left Ctrl"},
        {105, vk::Ctrl, "right Ctrl"},
        {36, vk::Enter, "Return"},
        {104, vk::Enter, "keypad Enter"},
        {63, vk::KeypadMultiply, "keypad *"},
        {82, vk::KeypadMinus, "keypad -"},
        {106, vk::KeypadDivide, "keypad /"},
        {75, vk::F9, "F9"},
        {115, vk::End, "End"},
        {113, vk::Left, "Left"},
        {111, vk::Up, "Up"},
        {87, 0, "keypad 1 has no key"},
        {90, 0, "keypad 0 has no key"},
        {200, 0, "an unknown keycode"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(virtualKeyFromScanCode(row.keycode), row.code) << row.key;
    }
}

TEST(KeyMap, QtKeysWithoutAScanCode) {
    const struct {
        // The bare values 0x150 and 0x170 must give Oem4 and Oem5, the codes that keycodes 34 and
        // 51 give for o and u with double acute.
        int qtKey;
        // Keypad and main keys share Qt key values, so this flag decides: Key_Minus is OemMinus
        // without it and KeypadMinus with it, and Key_Slash has a code only with it.
        bool keypad;
        int code;
    } rows[] = {
        {Qt::Key_A, false, 'A'},
        {Qt::Key_Z, false, 'Z'},
        {Qt::Key_0, false, '0'},
        {Qt::Key_9, false, '9'},
        {Qt::Key_F1, false, vk::F1},
        {Qt::Key_F9, false, vk::F9},
        {Qt::Key_Return, false, vk::Enter},
        {Qt::Key_Backspace, false, vk::Backspace},
        {Qt::Key_Minus, false, vk::OemMinus},
        {Qt::Key_Minus, true, vk::KeypadMinus},
        {Qt::Key_Asterisk, true, vk::KeypadMultiply},
        {Qt::Key_Slash, true, vk::KeypadDivide},
        {Qt::Key_Odiaeresis, false, vk::Oem3},
        {Qt::Key_Iacute, false, vk::Oem102},
        {0x150, false, vk::Oem4},
        {0x170, false, vk::Oem5},
        {Qt::Key_5, true, 0},
        {Qt::Key_Slash, false, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(virtualKeyFromQtKey(row.qtKey, row.keypad), row.code)
            << "Qt key " << row.qtKey << (row.keypad ? " on the keypad" : "");
    }
}

// The pairs are those of the US layout, where Shift+4 is $ and Shift+8 is *. A key that is not a
// shifted character comes back unchanged: 7 stays 7.
TEST(KeyMap, ShiftedQtKeysAreTakenBackToTheirKeys) {
    const struct {
        int shifted;
        int plain;
    } rows[] = {
        {Qt::Key_Dollar, Qt::Key_4},
        {Qt::Key_Exclam, Qt::Key_1},
        {Qt::Key_ParenRight, Qt::Key_0},
        {Qt::Key_Asterisk, Qt::Key_8},
        {Qt::Key_Underscore, Qt::Key_Minus},
        {Qt::Key_Less, Qt::Key_Comma},
        {Qt::Key_Question, Qt::Key_Slash},
        {Qt::Key_A, Qt::Key_A},
        {Qt::Key_7, Qt::Key_7},
        {Qt::Key_Odiaeresis, Qt::Key_Odiaeresis},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(unshiftedQtKey(row.shifted), row.plain) << "Qt key " << row.shifted;
    }
}

class KeyEventTest : public UiTest {
protected:
    // Qt gives the keyboard focus only to a widget in the active window, so the window is shown
    // and activated before the picture asks for the focus.
    void SetUp() override {
        UiTest::SetUp();
        MainWindow& window = emulator().mainWindow();
        window.show();
        QApplication::setActiveWindow(&window);
        window.focusPicture();
    }
    // Reads a key row through the ports, not from the state: port 0x03 selects the row, port 0x58
    // returns it with held keys as 0 bits, so an idle row is 0xFF.
    int row(int number) {
        portOut(m(), 0x03, number);
        return portIn(m(), 0x58);
    }
    ScreenPicture& picture() { return emulator().mainWindow().picture(); }
};

TEST_F(KeyEventTest, PressAndReleaseChangeTheMatrix) {
    QTest::keyPress(&picture(), Qt::Key_A);
    QTest::keyPress(&picture(), Qt::Key_S);
    // A is bit 6 and S bit 2 of row 4: 0xFF less 0x40 and 0x04 is 0xBB. With A let go, S alone
    // leaves 0xFB.
    EXPECT_EQ(row(4), 0xBB);
    QTest::keyRelease(&picture(), Qt::Key_A);
    EXPECT_EQ(row(4), 0xFB);
    QTest::keyRelease(&picture(), Qt::Key_S);
    EXPECT_EQ(row(4), 0xFF);
}

TEST_F(KeyEventTest, CursorKeysAreTheJoystickRow) {
    QTest::keyPress(&picture(), Qt::Key_Left);
    QTest::keyPress(&picture(), Qt::Key_Up);
    // The two keys together clear 0x40 and 0x02: 0xFF - 0x42 = 0xBD.
    EXPECT_EQ(row(8), 0xBD);
}

// A key event as X11 delivers it: with its XKB keycode.
void sendKey(QWidget& to, QEvent::Type type, int qtKey, Qt::KeyboardModifiers modifiers,
             uint32_t keycode, const QString& text, bool repeat = false) {
    // The keycode goes in as the native scan code; the native virtual key and modifiers stay 0.
    // sendEvent returns after delivery, so the matrix can be read straight away.
    QKeyEvent event(type, qtKey, modifiers, keycode, 0, 0, text, repeat);
    QApplication::sendEvent(&to, &event);
}

TEST_F(KeyEventTest, TheKeyRightOfTIsItsLabelOrItsHungarianPosition) {
    // The host's layout says Y on the key right of T (keycode 29): by label the TVC gets Y
    // (row 2 bit 4), by Hungarian position Z (row 6 bit 6).
    const struct {
        KeyboardMode mode;
        int row;
        uint8_t bit;
    } cases[] = {{KeyboardMode::ByLabel, 2, 0x10}, {KeyboardMode::HungarianPositions, 6, 0x40}};
    for (const auto& c : cases) {
        emulator().mainWindow().setKeyboardMode(c.mode);
        sendKey(picture(), QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, 29, "y");
        // Both rows are taken together so that a second key shows as well: Y and Z at once would
        // give 0x10 | 0x40 = 0x50.
        EXPECT_EQ(m().state.keys[2] | m().state.keys[6], c.bit);
        EXPECT_EQ(m().state.keys[c.row], c.bit);
        // An auto-repeat release is not a release: the key stays held.
        sendKey(picture(), QEvent::KeyRelease, Qt::Key_Y, Qt::NoModifier, 29, "y", true);
        EXPECT_EQ(m().state.keys[c.row], c.bit);
        sendKey(picture(), QEvent::KeyRelease, Qt::Key_Y, Qt::NoModifier, 29, "y");
        EXPECT_EQ(m().state.keys[c.row], 0);
    }
}

TEST_F(KeyEventTest, AShiftedDigitWithoutAScanCodeIsItsDigitAndLetsGoAfterShift) {
    // Qt names Shift+4 Key_Dollar, and the 4 let go after Shift Key_4: both are the TVC's 4
    // (row 0 bit 7), and nothing stays held.
    QTest::keyPress(&picture(), Qt::Key_Shift);
    // The window starts in the By label mode, where the host's Shift is a key of its own and
    // already holds row 6 bit 3. The $ has to add just the 4.
    QTest::keyPress(&picture(), Qt::Key_Dollar, Qt::ShiftModifier);
    EXPECT_EQ(m().state.keys[0], 0x80);
    EXPECT_EQ(m().state.keys[6], 0x08);
    QTest::keyRelease(&picture(), Qt::Key_Shift);
    QTest::keyRelease(&picture(), Qt::Key_4);
    EXPECT_EQ(m().state.keys[0], 0);
    EXPECT_EQ(m().state.keys[6], 0);
}

TEST_F(KeyEventTest, AKeyLetsGoOfTheTvcKeyItPressedWhateverChangedMeanwhile) {
    // In the Typing mode Shift+1 types ! (TVC Shift and 4); let go with Shift up, the key
    // would type 1: the release still lets go of the 4 and of the TVC's Shift.
    emulator().mainWindow().setKeyboardMode(KeyboardMode::Typing);
    sendKey(picture(), QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 50, "");
    EXPECT_EQ(m().state.keys[6], 0) << "the host's Shift is in its characters only";
    // Keycode 10 is all that this press and its release below have in common: Qt key, modifiers
    // and text differ. Translating the release afresh would miss the 4, so it has to be matched
    // with its press.
    sendKey(picture(), QEvent::KeyPress, Qt::Key_Exclam, Qt::ShiftModifier, 10, "!");
    EXPECT_EQ(m().state.keys[0], 0x80);
    EXPECT_EQ(m().state.keys[6], 0x08);
    sendKey(picture(), QEvent::KeyRelease, Qt::Key_Shift, Qt::ShiftModifier, 50, "");
    sendKey(picture(), QEvent::KeyRelease, Qt::Key_1, Qt::NoModifier, 10, "1");
    EXPECT_EQ(m().state.keys[0], 0);
    EXPECT_EQ(m().state.keys[6], 0);
}

TEST_F(KeyEventTest, TypingPutsTheTvcShiftAsTheNewestCharacterNeedsIt) {
    emulator().mainWindow().setKeyboardMode(KeyboardMode::Typing);
    // a: the TVC's A with Shift (the firmware's capitals are unshifted).
    sendKey(picture(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, "a");
    // A is row 4 bit 6, and the TVC's Shift is row 6 bit 3. The host's Shift is up here, so the
    // Shift bit comes from the character alone.
    EXPECT_EQ(m().state.keys[4], 0x40);
    EXPECT_EQ(m().state.keys[6], 0x08);
    // B typed while a is still down: Shift goes up before B goes down.
    sendKey(picture(), QEvent::KeyPress, Qt::Key_B, Qt::ShiftModifier, 56, "B");
    EXPECT_EQ(m().state.keys[6], 0x01) << "B (row 6 bit 0) without Shift";
    // c while both are down: Shift again.
    sendKey(picture(), QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, 54, "c");
    // C is row 6 bit 1: 0x01 + 0x02 + 0x08 = 0x0B.
    EXPECT_EQ(m().state.keys[6], 0x0B) << "B, C and Shift";
    sendKey(picture(), QEvent::KeyRelease, Qt::Key_C, Qt::NoModifier, 54, "c");
    EXPECT_EQ(m().state.keys[6], 0x01) << "B, the newest key still down, wants no Shift";
    // The host's Shift is up by now, so the key pressed as B is let go as b. It must still clear
    // the B, and Shift then follows the a that remains.
    sendKey(picture(), QEvent::KeyRelease, Qt::Key_B, Qt::NoModifier, 56, "b");
    EXPECT_EQ(m().state.keys[6], 0x08) << "a is left, with its Shift";
    sendKey(picture(), QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, "a");
    EXPECT_EQ(m().state.keys[4], 0);
    EXPECT_EQ(m().state.keys[6], 0);
}

TEST_F(KeyEventTest, TheKeyboardSubmenuIsOneChoiceOfThreeModes) {
    MainWindow& window = emulator().mainWindow();
    QAction* entry = window.menuItem("Options", "Keyboard");
    // menuItem's result is used as a pointer from here on, so a null entry or menu ends the test
    // instead of crashing it.
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->menu(), nullptr);
    const QList<QAction*> items = entry->menu()->actions();
    ASSERT_EQ(items.size(), 3);
    const char* captions[] = {"By label", "Hungarian positions", "Typing"};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(items[k]->text(), captions[k]);
        EXPECT_TRUE(items[k]->isCheckable());
        EXPECT_EQ(items[k]->isChecked(), k == 0) << "By label at start";
    }
    EXPECT_EQ(window.keyboardMode(), KeyboardMode::ByLabel);
    // trigger() does what choosing the entry does. The window's mode, the picture's mode and the
    // check marks have to change together.
    items[2]->trigger();
    EXPECT_EQ(window.keyboardMode(), KeyboardMode::Typing);
    EXPECT_EQ(picture().keyboardMode(), KeyboardMode::Typing);
    EXPECT_FALSE(items[0]->isChecked());
    EXPECT_TRUE(items[2]->isChecked());
    EXPECT_TRUE(picture().hasFocus());
    items[1]->trigger();
    EXPECT_EQ(window.keyboardMode(), KeyboardMode::HungarianPositions);
    EXPECT_FALSE(items[2]->isChecked());
}

TEST_F(KeyEventTest, ChangingTheModeLetsGoOfTheHeldKeys) {
    emulator().mainWindow().setKeyboardMode(KeyboardMode::Typing);
    sendKey(picture(), QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38, "a");
    // The typed a holds two bits, A in row 4 and Shift in row 6. Asserting this first keeps the
    // zeros below from passing because nothing was ever pressed.
    ASSERT_EQ(m().state.keys[6], 0x08);
    QAction* byLabel = nullptr;
    // Looks the entry up by its caption, so this test does not depend on the order of the submenu.
    for (QAction* action :
         emulator().mainWindow().menuItem("Options", "Keyboard")->menu()->actions()) {
        if (action->text() == "By label") {
            byLabel = action;
        }
    }
    ASSERT_NE(byLabel, nullptr);
    // Uses the menu entry, not setKeyboardMode, so that the path a user takes is the one that must
    // clear the keys and leave the focus on the picture.
    byLabel->trigger();
    EXPECT_EQ(emulator().mainWindow().keyboardMode(), KeyboardMode::ByLabel);
    EXPECT_EQ(m().state.keys[4], 0);
    EXPECT_EQ(m().state.keys[6], 0);
    EXPECT_TRUE(picture().hasFocus());
    // The release that follows finds nothing held and changes nothing.
    sendKey(picture(), QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38, "a");
    EXPECT_EQ(m().state.keys[4], 0);
}

TEST_F(KeyEventTest, KeysWithoutATvcKeyChangeNothing) {
    // A copy of the whole matrix, so a stray bit in any row is noticed. The keys below are never
    // released: a bit set by one press would still be there at the comparison.
    const KeyMatrix before = m().state.keys;
    for (Qt::Key key : {Qt::Key_Alt, Qt::Key_F2, Qt::Key_F10, Qt::Key_Escape, Qt::Key_Tab,
                        Qt::Key_Delete, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QTest::keyPress(&picture(), key);
    }
    // The modifier matters: a 7 on the keypad has no TVC key, while the main 7 is a digit key.
    QTest::keyPress(&picture(), Qt::Key_7, Qt::KeypadModifier);
    EXPECT_TRUE(m().state.keys == before);
    // Qt by default uses Tab to move to the next widget, so the picture has to keep that key for
    // itself.
    EXPECT_TRUE(picture().hasFocus()) << "Tab must not move the focus away from the screen";
}

TEST_F(KeyEventTest, F9IsTheBackslashOnlyInTheFullProgram) {
    QTest::keyPress(&picture(), Qt::Key_F9);
    // The backslash key is row 4 bit 3; without the full program F9 leaves the row at 0.
    EXPECT_EQ(m().state.keys[4], kFullBuild ? 0x08 : 0x00);
}

TEST_F(KeyEventTest, KeysGoToTheFilePanelNotTheMatrixWhileItHasTheFocus) {
    FilePanel& panel = emulator().mainWindow().filePanel();
    panel.openFor(FileCommand::SaveCas);
    panel.nameBox().setFocus();
    QTest::keyClicks(&panel.nameBox(), "ab");
    // The a would set 0x40 in row 4 and the b 0x01 in row 6, so zeros in both rows show that the
    // name box kept the keys.
    EXPECT_EQ(m().state.keys[4], 0);
    EXPECT_EQ(m().state.keys[6], 0);
    EXPECT_EQ(panel.nameBox().text(), "ab");
    // Closing the panel has to hand the focus back, or the A pressed next would not reach the
    // matrix.
    panel.cancel();
    EXPECT_TRUE(picture().hasFocus());
    QTest::keyPress(&picture(), Qt::Key_A);
    EXPECT_EQ(m().state.keys[4], 0x40);
}

}  // namespace
}  // namespace k8::ui::test
