// File / Paste text: the clipboard's text typed into the running machine key by key, one line
// break one Enter, the characters without a TVC key skipped and counted in one box.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <array>
#include <functional>
#include <vector>

#include "ui/main_window.h"
#include "ui/screen_message.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// Rows 0, 4, 5 and 6 of the key matrix: the 1 and 4, A, Enter, B and Shift.
using Rows = std::array<uint8_t, 4>;

// Types text into a running machine and watches the key matrix from slice to slice. The text comes
// in through the clipboard and the menu command, or directly through typeText(); the typing then
// advances as the tests call runSlice(), and typing() tells when it is over. The tests compare the
// sequence of row states with the expected one, or cancel midway and check that no further key
// goes down. SetUp has to enter the loop first, with short slices.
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
    // The result is indexed by position, not by matrix row: rows()[1] is row 4, so 0x40 there
    // means that A is down.
    Rows rows() const {
        const KeyMatrix& keys = machine_->state.keys;
        return {keys[0], keys[4], keys[5], keys[6]};
    }
    // The slices run until the typing is done: each new state of the rows once.
    std::vector<Rows> typedStates() {
        // The state before the first slice opens the list, which is why the expected lists begin
        // with no key down.
        std::vector<Rows> states{rows()};
        // The limit of 200 slices keeps a typing that does not end from hanging the test; the
        // check after the loop then reports it.
        for (int slice = 0; slice < 200 && emulator().mainWindow().typing(); ++slice) {
            EXPECT_TRUE(emulator().runSlice());
            // Only neighbours are compared, so a state held for several slices is listed once but
            // may come back later, as the state with no key down does between two keys.
            if (rows() != states.back()) {
                states.push_back(rows());
            }
        }
        EXPECT_FALSE(emulator().mainWindow().typing());
        return states;
    }
};

TEST_F(PasteTest, TheClipboardsLinesAreTypedKeyByKeyAndTheSkippedCountedOnce) {
    // Covers both line breaks, a lone \n and the pair \r\n, each giving one Enter, and ends with
    // $, which has no key.
    QGuiApplication::clipboard()->setText("aB\n1!\r\n$");
    std::vector<Rows> states;
    // The typing runs inside the call, so that a box raised at any point of it is caught and
    // closed. The states are kept outside to be compared afterwards.
    const BoxSeen box = closeNextBox([&] {
        choose("File", "Paste text");
        states = typedStates();
    });
    const Rows none{0, 0, 0, 0};
    // Six keys give 13 states: the rows must be empty before the first key, between any two and
    // after the last, also where Shift changes.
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

TEST_F(PasteTest, ASecondTextIsTypedAfterTheFirstAndTheScreenSaysSo) {
    MainWindow& window = emulator().mainWindow();
    window.typeText("A");
    EXPECT_TRUE(window.screenMessage().message().isEmpty());
    // No slice has run since the first text, so the A is still waiting; the B must join the queue
    // behind it and not replace it.
    window.typeText("B");
    EXPECT_EQ(window.screenMessage().message(),
              "paste: typed after the text still being typed (Escape stops both)");
    EXPECT_TRUE(m().notices.queue.empty()) << "no box";
    const Rows none{0, 0, 0, 0};
    const std::vector<Rows> expected = {none, {0, 0x40, 0, 0}, none, {0, 0, 0, 0x01}, none};
    EXPECT_EQ(typedStates(), expected);
}

// The rows after each slice, as runs: each state and for how many slices it held.
std::vector<std::pair<Rows, int>> runsOf(const std::vector<Rows>& slices) {
    std::vector<std::pair<Rows, int>> runs;
    for (const Rows& rows : slices) {
        // A new run starts at 0 and the line below counts its first slice, so a, a, none becomes
        // {a, 2}, {none, 1}.
        if (runs.empty() || runs.back().first != rows) {
            runs.emplace_back(rows, 0);
        }
        runs.back().second += 1;
    }
    return runs;
}

TEST_F(PasteTest, ATextIsTypedAlikeAtEverySpeed) {
    const Rows none{0, 0, 0, 0};
    const Rows a{0, 0x40, 0, 0};
    const Rows b{0, 0, 0, 0x01};
    // Each key down for two slices, then up for two.
    const std::vector<std::pair<Rows, int>> expected = {{a, 2}, {none, 2}, {b, 2}, {none, 3}};
    for (const char* speed : {"Fast", "Normal", "Slow"}) {
        SCOPED_TRACE(speed);
        // Fast and Slow are switched on by one choice and off by a second; Normal is the speed
        // with neither on, so nothing is chosen for it.
        if (QString(speed) != "Normal") {
            choose("Speed", speed);
        }
        emulator().mainWindow().typeText("AB");
        std::vector<Rows> slices;
        for (int slice = 0; slice < 40 && emulator().mainWindow().typing(); ++slice) {
            ASSERT_TRUE(emulator().runSlice());
            // Recorded after the slice, so the one in which typing() turns false counts too: AB
            // takes 2 + 2 + 2 + 3 = 9 slices.
            slices.push_back(rows());
        }
        EXPECT_EQ(runsOf(slices), expected);
        if (QString(speed) != "Normal") {
            choose("Speed", speed);  // off again
        }
    }
}

TEST_F(PasteTest, EscapeTheMenuItemAndReset2CancelAPaste) {
    MainWindow& window = emulator().mainWindow();
    QAction* cancel = window.menuItem("File", "Cancel paste");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->isEnabled()) << "nothing to cancel";
    const struct {
        const char* how;
        std::function<void()> cancel;
    } ways[] = {
        {"Escape", [&] { QTest::keyClick(&window.picture(), Qt::Key_Escape); }},
        {"File / Cancel paste", [&] { cancel->trigger(); }},
        {"Reset2", [&] { choose("Reset2"); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Eight keys at four slices each leave plenty to type when the cancel comes after the
        // first slice.
        window.typeText("AAAAAAAA");
        EXPECT_TRUE(cancel->isEnabled());
        EXPECT_TRUE(emulator().runSlice());
        EXPECT_EQ(rows()[1], 0x40) << "A is down";
        way.cancel();
        EXPECT_FALSE(window.typing());
        EXPECT_EQ(window.screenMessage().message(), "paste cancelled");
        EXPECT_FALSE(cancel->isEnabled());
        runFromRam();
        // Six slices are enough to show a surviving queue: with two slices down and two up, the
        // second A would go down within them.
        for (int slice = 0; slice < 6; ++slice) {
            EXPECT_TRUE(emulator().runSlice());
            EXPECT_EQ(rows()[1], 0) << "no A after the cancel, slice " << slice;
        }
    }
}

TEST_F(PasteTest, NothingToTypeSaysHowManyWereSkipped) {
    const BoxSeen box = closeNextBox([&] {
        // None of the three characters has a key, so typing() must be false afterwards; three also
        // tests the plural wording of the box.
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
    // A shortcut works through a visible widget that holds its action. With the menu bar hidden,
    // the menu alone would not do, so the window itself must hold the action.
    EXPECT_TRUE(window.actions().contains(paste)) << "the key works in full screen too";
    QGuiApplication::clipboard()->clear();
    // Takes the focus off the picture, so that the last check passes only if the command gives it
    // back. The empty clipboard keeps typing out of it.
    window.menuBarEntry("File")->menu()->setFocus();
    paste->trigger();
    EXPECT_FALSE(window.typing());
    EXPECT_TRUE(window.picture().hasFocus());
}

}  // namespace
}  // namespace k8::ui::test
