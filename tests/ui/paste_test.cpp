// File / Paste text: the clipboard's text typed into the running machine key by key, one line
// break one Enter, the characters without a TVC key skipped and counted in one box.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <array>
#include <vector>

#include "ui/main_window.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// Rows 0, 4, 5 and 6 of the key matrix: the 1 and 4, A, Enter, B and Shift.
using Rows = std::array<uint8_t, 4>;

class PasteTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MainWindow& window = emulator().mainWindow();
        window.show();
        QApplication::setActiveWindow(&window);
        runFromRam();
        m().settings.speedValue = 2500;  // 10 ms slices keep the test short
        emulator().enterLoop();
    }
    Rows rows() const {
        const KeyMatrix& keys = machine_->state.keys;
        return {keys[0], keys[4], keys[5], keys[6]};
    }
    // The slices run until the typing is done: each new state of the rows once.
    std::vector<Rows> typedStates() {
        std::vector<Rows> states{rows()};
        for (int slice = 0; slice < 200 && emulator().mainWindow().typing(); ++slice) {
            EXPECT_TRUE(emulator().runSlice());
            if (rows() != states.back()) {
                states.push_back(rows());
            }
        }
        EXPECT_FALSE(emulator().mainWindow().typing());
        return states;
    }
};

TEST_F(PasteTest, TheClipboardsLinesAreTypedKeyByKeyAndTheSkippedCountedOnce) {
    QGuiApplication::clipboard()->setText("aB\n1!\r\n$");
    std::vector<Rows> states;
    const BoxSeen box = closeNextBox([&] {
        choose("File", "Paste text");
        states = typedStates();
    });
    const Rows none{0, 0, 0, 0};
    const std::vector<Rows> expected = {
        none, {0, 0x40, 0, 0x08},  // a: A and Shift
        none, {0, 0, 0, 0x01},     // B
        none, {0, 0, 0x10, 0},     // Enter
        none, {0x40, 0, 0, 0},     // 1
        none, {0x80, 0, 0, 0x08},  // !: 4 and Shift
        none, {0, 0, 0x10, 0},     // Enter
        none,
    };
    EXPECT_EQ(states, expected);
    EXPECT_TRUE(box.shown);
    EXPECT_EQ(box.title, "Paste text");
    EXPECT_EQ(box.text, "1 character has no TVC key and was skipped.");
}

TEST_F(PasteTest, ASecondTextIsTypedAfterTheFirst) {
    MainWindow& window = emulator().mainWindow();
    window.typeText("A");
    window.typeText("B");
    const Rows none{0, 0, 0, 0};
    const std::vector<Rows> expected = {none, {0, 0x40, 0, 0}, none, {0, 0, 0, 0x01}, none};
    EXPECT_EQ(typedStates(), expected);
}

TEST_F(PasteTest, NothingToTypeSaysHowManyWereSkipped) {
    const BoxSeen box = closeNextBox([&] {
        emulator().mainWindow().typeText("$&;");
        emulator().runSlice();
    });
    EXPECT_FALSE(emulator().mainWindow().typing());
    EXPECT_EQ(box.text, "3 characters have no TVC key and were skipped.");
}

TEST_F(PasteTest, F2IsPasteTextAlsoWithoutTheMenuBarAndTheFocusGoesBack) {
    MainWindow& window = emulator().mainWindow();
    QAction* paste = window.menuItem("File", "Paste text");
    ASSERT_NE(paste, nullptr);
    EXPECT_EQ(paste->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_TRUE(window.actions().contains(paste)) << "the key works in full screen too";
    QGuiApplication::clipboard()->clear();
    window.menuBarEntry("File")->menu()->setFocus();
    paste->trigger();
    EXPECT_FALSE(window.typing());
    EXPECT_TRUE(window.picture().hasFocus());
}

}  // namespace
}  // namespace k8::ui::test
