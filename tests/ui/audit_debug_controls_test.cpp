// The debug window's controls as the machine feels them: NMI in both CPU modes, each Clear button
// emptying its own log, the panels' places, the names of the controls and timers, and the timers
// that run whether the window is shown or not.

#include <QGroupBox>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include "core/emulation.h"
#include "core/memory.h"
#include "debugger/logs.h"
#include "ui/debug_window.h"
#include "ui/main_window.h"
#include "ui/monitor_window.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

class DebugControlsTest : public UiTest {
protected:
    DebugWindow& debug() { return emulator().debugWindow(); }
};

// Both rows press the button from the same state, so the mode alone accounts for the differences
// in IFF1 and in the clock counters. The jump to 0x0066 and the pushed return address are common
// to both.
TEST_F(DebugControlsTest, NmiIsTheDocumentedJumpOrARealNmiInTheFullZ80Mode) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program has no NMI button";
    }
    const struct {
        bool fullZ80;
        int iff1After;
        int addedTStates;
    } rows[] = {
        {false, 1, 0},    // pushWord(PC), PC = 0x0066; nothing else
        {true, 0, 11},    // IFF1 cleared, IFF2 kept for RETN, 11 T-states
    };
    for (const auto& row : rows) {
        runFromRam();
        m().settings.fullZ80 = row.fullZ80;
        // Two different bytes show the order of the push: from SP 0x8000 the high byte 0x12 goes
        // to 0x7FFF and the low byte 0x34 to 0x7FFE, where SP ends.
        m().state.cpu.pc = 0x1234;
        m().state.cpu.sp = 0x8000;
        m().state.cpu.iff1 = 1;
        m().state.cpu.iff2 = 1;
        // A maskable interrupt is left pending to show that the NMI does not consume it.
        m().state.loop.intRequest = 1;
        // The counters start above zero so that a reset would show as well as a wrong sum: full
        // Z80 mode must give 1011 and 511, the other mode 1000 and 500.
        m().state.loop.sliceCycles = 1000;
        m().state.loop.frameCounter = 500;
        debug().button("NMI")->click();
        const char* mode = row.fullZ80 ? "full Z80" : "faithful";
        EXPECT_EQ(m().state.cpu.pc, 0x0066) << mode;
        EXPECT_EQ(m().state.cpu.sp, 0x7FFE) << mode;
        EXPECT_EQ(readWrapped(m(), 0x7FFF), 0x12) << mode;
        EXPECT_EQ(readWrapped(m(), 0x7FFE), 0x34) << mode;
        EXPECT_EQ(m().state.cpu.iff1, row.iff1After) << mode;
        EXPECT_EQ(m().state.cpu.iff2, 1) << mode;
        EXPECT_EQ(m().state.loop.intRequest, 1) << mode;
        EXPECT_EQ(m().state.loop.sliceCycles, 1000 + row.addedTStates) << mode;
        EXPECT_EQ(m().state.loop.frameCounter, 500 + row.addedTStates) << mode;
    }
}

TEST_F(DebugControlsTest, TheFullZ80NmiLeavesHalt) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program has no NMI button";
    }
    runFromRam();
    m().settings.fullZ80 = true;
    m().settings.nohalt = false;
    m().state.cpu.sp = 0x8000;
    writeWrapped(m(), 0x0000, 0x76);   // HALT
    // Executes the HALT itself. The assertion below makes sure the CPU really is halted, or the
    // button would have nothing to end.
    runStep(m());
    ASSERT_TRUE(m().state.cpu.halted);
    debug().button("NMI")->click();
    EXPECT_FALSE(m().state.cpu.halted);
    EXPECT_EQ(m().state.cpu.pc, 0x0066);
    // HALT sits at 0x0000, so the pushed address is 0x0001 and its low byte lands at 0x7FFE.
    EXPECT_EQ(readWrapped(m(), 0x7FFE), 0x01) << "the return address is the byte after HALT";
}

// Every log gets a line before each click, so a button that clears the wrong log, or more than
// one, is caught.
TEST_F(DebugControlsTest, EachClearButtonEmptiesItsOwnLog) {
    LogList* logs[4] = {&m().logs.message, &m().logs.portWrite, &m().logs.portRead,
                        &m().logs.floppy};
    // The small program has one list and one Clear button; the message log stands first in the
    // array so that a count of 1 selects it.
    const int count = kFullBuild ? 4 : 1;
    QList<QPushButton*> clears;
    for (QPushButton* button : debug().findChildren<QPushButton*>()) {
        if (button->text() == "Clear") {
            clears << button;
        }
    }
    ASSERT_EQ(clears.size(), count);
    QList<QListWidget*> lists = debug().findChildren<QListWidget*>();
    for (int k = 0; k < count; ++k) {
        for (int log = 0; log < count; ++log) {
            addLine(*logs[log], "line of log " + std::to_string(log));
        }
        // The list widgets show the new lines only after a refresh.
        debug().refreshPanels();
        // The Clear button under a list (in the same parent, below its bottom edge) is its own.
        QListWidget* list = lists[k];
        QPushButton* own = nullptr;
        for (QPushButton* clear : clears) {
            const QRect below = clear->geometry();
            // The button's top may lie 0 to 11 pixels below the list's bottom edge, and both must
            // share the left edge. With a bottom edge at 109, tops from 109 to 120 match.
            if (clear->parent() == list->parent() && below.top() >= list->geometry().bottom() &&
                below.top() - list->geometry().bottom() < 12 &&
                below.left() == list->geometry().left()) {
                own = clear;
            }
        }
        ASSERT_NE(own, nullptr) << "list " << k;
        // Guards the item(0) call below, which returns null on an empty list.
        ASSERT_GT(list->count(), 0);
        const QString line = list->item(0)->text();
        own->click();
        EXPECT_EQ(list->count(), 0) << line.toStdString();
        // The list's own count shows that the right panel emptied; this count shows that no other
        // log went with it.
        int emptied = 0;
        for (int log = 0; log < count; ++log) {
            emptied += logs[log]->lines.empty() ? 1 : 0;
        }
        EXPECT_EQ(emptied, 1) << "only " << line.toStdString() << " is cleared";
        // Emptying all the logs gives the next round exactly one line in each again.
        for (int log = 0; log < count; ++log) {
            clearLog(*logs[log]);
        }
        debug().refreshPanels();
    }
}

TEST_F(DebugControlsTest, PanelsStandWhereTheWindowListsThem) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program's window is smaller";
    }
    // Places are x, y, width and height inside the window. QRect counts its bottom edge as part of
    // itself, so CPU ends on row 8 + 353 - 1 = 360, the row on which Debug begins.
    const struct {
        const char* caption;
        QRect place;
    } rows[] = {
        {"CPU", {8, 8, 209, 353}},          {"Debug", {8, 360, 209, 313}},
        {"Memory Bank", {224, 8, 209, 185}}, {"CAS", {224, 192, 209, 129}},
        {"FDD", {224, 328, 209, 345}},       {"CRT", {440, 8, 209, 313}},
        {"SOUND", {440, 328, 209, 209}},
    };
    const QRect window = debug().rect();
    for (const auto& row : rows) {
        const QGroupBox* found = nullptr;
        for (const QGroupBox* box : debug().findChildren<QGroupBox*>()) {
            if (box->title() == row.caption) {
                found = box;
            }
        }
        ASSERT_NE(found, nullptr) << row.caption;
        EXPECT_EQ(found->geometry(), row.place) << row.caption;
        // A box can have the right place and still be cut off if the window is too small, hence
        // the separate check.
        EXPECT_TRUE(window.contains(found->geometry())) << row.caption << " is shown whole";
    }
}

TEST_F(DebugControlsTest, ControlsAndTimersAreFoundByTheirNames) {
    const struct {
        const char* name;
        const char* caption;
        bool fullOnly;
    } buttons[] = {
        {"Command1", "Warm RESET", false}, {"Command11", "Cold RESET", false},
        {"Command3", "Start", true},       {"Command5", "INT", true},
        {"Command6", "NMI", true},         {"Command2", "Clear", false},
        {"Command4", "Clear", true},       {"Command7", "Clear", true},
        {"Command8", "Clear", true},
    };
    for (const auto& row : buttons) {
        auto* found = debug().findChild<QPushButton*>(row.name);
        // In the small program these buttons must not exist at all; a hidden one would still be
        // found and fail here.
        if (row.fullOnly && !kFullBuild) {
            EXPECT_EQ(found, nullptr) << row.name;
            continue;
        }
        ASSERT_NE(found, nullptr) << row.name;
        EXPECT_EQ(found->text(), row.caption) << row.name;
    }
    // Command2 clears the message log, List1.
    addLine(m().logs.message, "to be cleared");
    // A line in a second log shows that the button leaves other logs alone.
    addLine(m().logs.portWrite, "kept");
    debug().findChild<QPushButton*>("Command2")->click();
    EXPECT_TRUE(m().logs.message.lines.empty());
    EXPECT_FALSE(m().logs.portWrite.lines.empty());
    ASSERT_NE(debug().findChild<QListWidget*>("List1"), nullptr);
    // One comparison serves both builds: List4 must exist in the full program and be absent from
    // the small one.
    EXPECT_EQ(debug().findChild<QListWidget*>("List4") != nullptr, kFullBuild);

    // Each timer is looked up in the window that owns it; intervals are in milliseconds.
    const struct {
        QObject* window;
        const char* name;
        int interval;
    } timers[] = {
        {&emulator().mainWindow(), "Timer2", 38},
        {&debug(), "Timer3", 50},
        {&debug(), "Timer4", 1000},
        {&emulator().monitorWindow(), "Timer1", 2},
    };
    for (const auto& row : timers) {
        auto* timer = row.window->findChild<QTimer*>(row.name);
        ASSERT_NE(timer, nullptr) << row.name;
        EXPECT_EQ(timer->interval(), row.interval) << row.name;
    }
}

TEST_F(DebugControlsTest, TimersRunWhileTheWindowIsHidden) {
    ASSERT_TRUE(debug().isHidden());
    EXPECT_TRUE(debug().refreshTimer().isActive());
    EXPECT_EQ(debug().refreshTimer().interval(), 50);
    EXPECT_TRUE(debug().readoutTimer().isActive());
    EXPECT_EQ(debug().readoutTimer().interval(), 1000);
    // 4660 is 0x1234; the cell searched for below shows PC in decimal.
    m().state.cpu.pc = 4660;
    m().state.loop.sliceCount = 25;
    // The wait has to run the event loop and last longer than the 1000 ms readout interval, since
    // timers fire only from that loop.
    QTest::qWait(1100);   // both timers fire at least once on the hidden window
    bool pcShown = false;
    for (const CellLabel* label : debug().findChildren<CellLabel*>()) {
        pcShown = pcShown || label->text() == "4660";
    }
    EXPECT_TRUE(pcShown);
    // The readout takes the slice count and starts it again from zero, which proves that the
    // slower timer fired.
    EXPECT_EQ(m().state.loop.sliceCount, 0);
    // Only the whole part is compared, because the decimal separator follows the user's locale.
    EXPECT_TRUE(emulator().mainWindow().windowTitle().startsWith("KESTREL8   cpu: 3"));
}

// Counting exact matches shows both that the text is there and that no second cell carries it.
TEST_F(DebugControlsTest, TheMnemonicCellReadsDashesUntilTheFirstRefresh) {
    const auto cellsReading = [&](const QString& text) {
        int count = 0;
        for (const CellLabel* label : debug().findChildren<CellLabel*>()) {
            count += label->text() == text ? 1 : 0;
        }
        return count;
    };
    // Nothing in this test runs the event loop before this line, so the refresh timer cannot
    // replace the dashes first.
    EXPECT_EQ(cellsReading("---"), 1);
    m().state.cpu.opcode = 0x00;
    debug().refreshPanels();
    EXPECT_EQ(cellsReading("NOP"), 1);
}

TEST_F(DebugControlsTest, SpeedReadoutInTheUsersNumberFormat) {
    // Takes a copy of the current default, so it must come before setDefault.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    m().state.loop.sliceCount = 25;
    debug().speedReadout();
    // The default locale belongs to the whole process; it is put back before the check so that
    // later tests are not affected.
    QLocale::setDefault(before);
    // The Hungarian format writes a decimal comma.
    EXPECT_EQ(emulator().mainWindow().windowTitle(), "KESTREL8   cpu: 3,24");
}

}  // namespace
}  // namespace k8::ui::test
