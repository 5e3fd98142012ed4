// Host keys as TVC keys: physical positions through the Hungarian layout's codes, the Qt key
// fallback, and key events on the screen picture changing KeyMatrix only while it has the focus.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include "core/keyboard.h"
#include "core/ports.h"
#include "ui/file_panel.h"
#include "ui/key_map.h"
#include "ui/main_window.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

TEST(KeyMap, PhysicalKeysGetTheHungarianLayoutsCodes) {
    const struct {
        uint32_t keycode;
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
        int qtKey;
        bool keypad;
        int code;
    } rows[] = {
        {Qt::Key_A, false, 'A'},           {Qt::Key_Z, false, 'Z'},
        {Qt::Key_0, false, '0'},           {Qt::Key_9, false, '9'},
        {Qt::Key_F1, false, vk::F1},       {Qt::Key_F9, false, vk::F9},
        {Qt::Key_Return, false, vk::Enter}, {Qt::Key_Backspace, false, vk::Backspace},
        {Qt::Key_Minus, false, vk::OemMinus}, {Qt::Key_Minus, true, vk::KeypadMinus},
        {Qt::Key_Asterisk, true, vk::KeypadMultiply}, {Qt::Key_Slash, true, vk::KeypadDivide},
        {Qt::Key_Odiaeresis, false, vk::Oem3}, {Qt::Key_Iacute, false, vk::Oem102},
        {0x150, false, vk::Oem4},          {0x170, false, vk::Oem5},
        {Qt::Key_5, true, 0},              {Qt::Key_Slash, false, 0},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(virtualKeyFromQtKey(row.qtKey, row.keypad), row.code)
            << "Qt key " << row.qtKey << (row.keypad ? " on the keypad" : "");
    }
    // A scan code, when there is one, wins over the Qt key of the host's layout.
    EXPECT_EQ(virtualKeyOf(29, Qt::Key_Y, false), 'Z');
    EXPECT_EQ(virtualKeyOf(0, Qt::Key_Y, false), 'Y');
}

class KeyEventTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MainWindow& window = emulator().mainWindow();
        window.show();
        QApplication::setActiveWindow(&window);
        window.focusPicture();
    }
    int row(int number) {
        portOut(m(), 0x03, number);
        return portIn(m(), 0x58);
    }
    ScreenPicture& picture() { return emulator().mainWindow().picture(); }
};

TEST_F(KeyEventTest, PressAndReleaseChangeTheMatrix) {
    QTest::keyPress(&picture(), Qt::Key_A);
    QTest::keyPress(&picture(), Qt::Key_S);
    EXPECT_EQ(row(4), 0xBB);
    QTest::keyRelease(&picture(), Qt::Key_A);
    EXPECT_EQ(row(4), 0xFB);
    QTest::keyRelease(&picture(), Qt::Key_S);
    EXPECT_EQ(row(4), 0xFF);
}

TEST_F(KeyEventTest, CursorKeysAreTheJoystickRow) {
    QTest::keyPress(&picture(), Qt::Key_Left);
    QTest::keyPress(&picture(), Qt::Key_Up);
    EXPECT_EQ(row(8), 0xBD);
}

TEST_F(KeyEventTest, PhysicalKeyEventsFollowPositions) {
    // The host's layout says Y, the key is the one right of T: the TVC gets Z (row 6 bit 6).
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Y, Qt::NoModifier, 29, 0, 0, "y");
    QApplication::sendEvent(&picture(), &press);
    EXPECT_EQ(m().state.keys[6], 0x40);
    EXPECT_EQ(m().state.keys[2] & 0x10, 0);
    // An auto-repeat release is not a release: the key stays held.
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Y, Qt::NoModifier, 29, 0, 0, "y", true);
    QApplication::sendEvent(&picture(), &repeatRelease);
    EXPECT_EQ(m().state.keys[6], 0x40);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Y, Qt::NoModifier, 29, 0, 0, "y");
    QApplication::sendEvent(&picture(), &release);
    EXPECT_EQ(m().state.keys[6], 0);
}

TEST_F(KeyEventTest, KeysWithoutATvcKeyChangeNothing) {
    const KeyMatrix before = m().state.keys;
    for (Qt::Key key : {Qt::Key_Alt, Qt::Key_F2, Qt::Key_F10, Qt::Key_Escape, Qt::Key_Tab,
                        Qt::Key_Delete, Qt::Key_PageUp, Qt::Key_PageDown}) {
        QTest::keyPress(&picture(), key);
    }
    QTest::keyPress(&picture(), Qt::Key_7, Qt::KeypadModifier);
    EXPECT_TRUE(m().state.keys == before);
    EXPECT_TRUE(picture().hasFocus()) << "Tab must not move the focus away from the screen";
}

TEST_F(KeyEventTest, F9IsTheBackslashOnlyInTheFullProgram) {
    QTest::keyPress(&picture(), Qt::Key_F9);
    EXPECT_EQ(m().state.keys[4], kFullBuild ? 0x08 : 0x00);
}

TEST_F(KeyEventTest, KeysGoToTheFilePanelNotTheMatrixWhileItHasTheFocus) {
    FilePanel& panel = emulator().mainWindow().filePanel();
    panel.openFor(FileCommand::SaveCas);
    panel.nameBox().setFocus();
    QTest::keyClicks(&panel.nameBox(), "ab");
    EXPECT_EQ(m().state.keys[4], 0);
    EXPECT_EQ(m().state.keys[6], 0);
    EXPECT_EQ(panel.nameBox().text(), "ab");
    panel.cancel();
    EXPECT_TRUE(picture().hasFocus());
    QTest::keyPress(&picture(), Qt::Key_A);
    EXPECT_EQ(m().state.keys[4], 0x40);
}

}  // namespace
}  // namespace k8::ui::test
