// The debug and monitor windows as they show the machine: panel fields and colours for a table of
// machine states, the speed readout and caption, the buttons and run controls, and the monitor's
// four lines.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/log/logs.h"
#include "core/run/emulation.h"
#include "ui/debug_window.h"
#include "ui/main_window.h"
#include "ui/monitor_window.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// Checks the window from outside, by what its cells show, so a test need not know which label
// belongs to which panel field.
class DebugWindowTest : public UiTest {
protected:
    DebugWindow& debug() { return emulator().debugWindow(); }
    // A refresh of the shown window (a hidden one moves its panels on but paints nothing).
    void refreshShown() {
        debug().show();
        debug().refreshPanels();
    }
    // The label that shows `text` with that background, somewhere in the window.
    bool showsCell(const QString& text, const QColor& background) {
        // findChildren searches all levels, so labels inside the panels are found too. Text and
        // colour must match on the same label: a short text such as "8" may well stand in several
        // cells, and the colour narrows it down.
        for (const CellLabel* label : debug().findChildren<CellLabel*>()) {
            if (label->text() == text && label->background() == background) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(DebugWindowTest, ControlsStartAsTheLoopExpects) {
    EXPECT_EQ(debug().windowTitle(), "Z80 EMU DEBUG");
    EXPECT_TRUE(debug().isHidden());
    EXPECT_EQ(debug().speedScrollBar().value(), 9950);
    // Moving the scroll bar must reach the settings at once; no refresh or loop turn comes between
    // the two lines.
    debug().speedScrollBar().setValue(10000);
    EXPECT_EQ(m().settings.speedValue, 10000);
    if constexpr (kFullBuild) {
        EXPECT_FALSE(debug().stepByStep().isChecked());
        EXPECT_FALSE(debug().breakPoint().isChecked());
        EXPECT_EQ(debug().breakPointAddress().text(), "0");
        debug().stepByStep().setChecked(true);
        EXPECT_TRUE(m().settings.stepByStep);
    }
}

TEST(BreakPointField, DecimalTextOrZero) {
    // The whole text must be a decimal number: "12ab" gives 0 rather than 12, and "0x10" gives 0
    // rather than 16. Spaces around the number are ignored, so " 77 " gives 77.
    const struct {
        const char* text;
        int32_t value;
    } rows[] = {{"4660", 4660}, {"0", 0}, {"", 0}, {"12ab", 0}, {"0x10", 0}, {" 77 ", 77}};
    for (const auto& row : rows) {
        EXPECT_EQ(DebugWindow::breakPointValue(row.text), row.value) << row.text;
    }
}

// One change to the machine and one cell that must follow it. The cases share a single machine and
// run in order, so a change stays in force until a later case overwrites it.
struct PanelCase {
    const char* what;
    std::function<void(Machine&)> set;
    const char* text;   // a cell that must show this text ...
    QColor background;  // ... on this background
};

// Each case changes the state, refreshes the shown window and searches for the cell. The interrupt
// pair depends on its order: the first case raises the request and turns INT red, the second takes
// it back and expects the same cell black.
TEST_F(DebugWindowTest, PanelsFollowTheMachine) {
    const QColor on(0, 255, 0), off(0, 0, 0), face(240, 240, 240);
    const std::vector<PanelCase> cases = {
        {"pending interrupt", [](Machine& m) { m.state.loop.intRequest = 1; }, "INT",
         QColor(255, 0, 0)},
        {"no interrupt", [](Machine& m) { m.state.loop.intRequest = 0; }, "INT", off},
        {"PC in decimal", [](Machine& m) { m.state.cpu.pc = 0x1234; }, "4660", face},
        {"page 3 shows EXT", [](Machine& m) { portOut(m, 0x02, 0xC0); }, "EXT", on},
        {"page 0 shows U0", [](Machine& m) { portOut(m, 0x02, 0x10); }, "U0", on},
        {"page 2 shows U2", [](Machine& m) { portOut(m, 0x02, 0x20); }, "U2", on},
        {"border intensity only", [](Machine& m) { m.state.latches[0x00] = 0x80; }, "8",
         QColor(128, 128, 128)},
        {"palette 0 red", [](Machine& m) { m.state.latches[0x60] = 0x04; }, "4", QColor(124, 0, 0)},
        {"16-colour mode", [](Machine& m) { m.state.latches[0x06] = 0x03; }, "16", face},
        {"frame period", [](Machine& m) { m.state.loop.framePeriod = 62492; }, "62492", face},
        {"pitch",
         [](Machine& m) {
             // The pitch is spread over two latches, with the low byte in 0x04 and the upper part
             // in 0x05: 0x0C72 = 12 * 256 + 114 = 3186.
             m.state.latches[0x04] = 0x72;
             m.state.latches[0x05] = 0x0C;
         },
         "3186", face},
    };
    for (const PanelCase& c : cases) {
        c.set(m());
        refreshShown();
        EXPECT_TRUE(showsCell(c.text, c.background)) << c.what;
    }
}

// The readout turns the slices counted since the last readout into the caption, then zeroes the
// count. Each row therefore sets the count afresh, and a count of zero reads as a plain 0 without
// decimals.
TEST_F(DebugWindowTest, SpeedReadoutSetsTheCaptionAndTakesTheCount) {
    const struct {
        int64_t slices;
        const char* caption;
    } rows[] = {
        {25, "KESTREL8   cpu: 3.24"}, {0, "KESTREL8   cpu: 0"}, {24, "KESTREL8   cpu: 3.12"}};
    for (const auto& row : rows) {
        m().state.loop.sliceCount = row.slices;
        debug().speedReadout();
        EXPECT_EQ(emulator().mainWindow().windowTitle(), row.caption);
        EXPECT_EQ(m().state.loop.sliceCount, 0);
    }
}

// A warm reset puts PC and the paging latch 0x02 back to 0 and disables interrupts, but leaves
// latch 0x05 as it was. The values set beforehand are all non-zero, so that a cleared field can be
// told from an untouched one.
TEST_F(DebugWindowTest, ResetAndInterruptButtons) {
    m().state.cpu.pc = 0x1234;
    m().state.cpu.sp = 0x8000;
    m().state.cpu.iff1 = 1;
    portOut(m(), 0x02, 0xF0);
    m().state.latches[0x05] = 0x33;
    debug().button("Warm RESET")->click();
    EXPECT_EQ(m().state.cpu.pc, 0);
    EXPECT_EQ(m().state.latches[0x02], 0);
    EXPECT_EQ(m().state.latches[0x05], 0x33);
    EXPECT_EQ(m().state.cpu.iff1, 0);
    if constexpr (kFullBuild) {
        // The return address is pushed into memory and read back below, so RAM has to be in place.
        // SP is not set again: the expected 0x7FFE relies on the 0x8000 from the start of the test
        // having survived the reset.
        runFromRam();
        m().state.cpu.pc = 0x1234;
        m().state.cpu.iff1 = 1;
        debug().button("NMI")->click();
        EXPECT_EQ(m().state.cpu.pc, 0x0066);
        EXPECT_EQ(m().state.cpu.sp, 0x7FFE);
        // The push stores the high byte at the higher address: PC 0x1234 leaves 0x12 at 0x7FFF and
        // 0x34 at 0x7FFE.
        EXPECT_EQ(readWrapped(m(), 0x7FFF), 0x12);
        EXPECT_EQ(readWrapped(m(), 0x7FFE), 0x34);
        EXPECT_EQ(m().state.cpu.iff1, 1);
        debug().button("INT")->click();
        // The INT button only raises the request; taking the interrupt is left to the next steps
        // of the machine.
        EXPECT_EQ(m().state.loop.intRequest, 1);
    }
}

TEST_F(DebugWindowTest, MessageLogListsAndClears) {
    addLine(m().logs.message, "first");
    addLine(m().logs.message, "second");
    refreshShown();
    ASSERT_EQ(debug().messageLog().count(), 2);
    EXPECT_EQ(debug().messageLog().item(1)->text(), "second");
    addLine(m().logs.message, "third");
    refreshShown();
    // Three rather than five: a refresh adds what is new and does not list the first two lines
    // again.
    EXPECT_EQ(debug().messageLog().count(), 3);
    EXPECT_EQ(debug().messageLog().item(2)->text(), "third");
    // Clear empties the log and the list together. The list is checked without another refresh, so
    // the click itself has to clear it.
    debug().button("Clear")->click();
    EXPECT_TRUE(m().logs.message.lines.empty());
    EXPECT_EQ(debug().messageLog().count(), 0);
}

// Collects the captions of all buttons and group boxes, at any depth, and compares them with what
// each build should have. The contains checks prove only that a caption is there; the counts of
// Clear buttons and lists are exact, one Clear for each list.
TEST_F(DebugWindowTest, TheSmallWindowHasOnlyItsPanelsAndButtons) {
    QStringList buttons;
    for (const QPushButton* b : debug().findChildren<QPushButton*>()) {
        buttons << b->text();
    }
    for (const char* caption : {"Warm RESET", "Cold RESET", "Clear"}) {
        EXPECT_TRUE(buttons.contains(caption)) << caption;
    }
    QStringList panels;
    for (const QGroupBox* box : debug().findChildren<QGroupBox*>()) {
        panels << box->title();
    }
    const int lists = static_cast<int>(debug().findChildren<QListWidget*>().size());
    if constexpr (kFullBuild) {
        for (const char* caption : {"Start", "INT", "NMI"}) {
            EXPECT_TRUE(buttons.contains(caption)) << caption;
        }
        EXPECT_EQ(buttons.count("Clear"), 4);
        EXPECT_EQ(lists, 4);
        for (const char* panel : {"CPU", "Debug", "Memory Bank", "CAS", "FDD", "CRT", "SOUND"}) {
            EXPECT_TRUE(panels.contains(panel)) << panel;
        }
    } else {
        for (const char* caption : {"Start", "INT", "NMI"}) {
            EXPECT_FALSE(buttons.contains(caption)) << caption;
        }
        EXPECT_EQ(buttons.count("Clear"), 1);
        EXPECT_EQ(lists, 1);
        EXPECT_TRUE(debug().findChildren<QCheckBox*>().isEmpty()) << "no Step by step, BreakPoint";
        for (const char* panel : {"WAVE", "Memory Paging", "CRT", "SOUND"}) {
            EXPECT_TRUE(panels.contains(panel)) << panel;
        }
        for (const char* panel : {"CAS", "FDD", "Debug", "Memory Bank"}) {
            EXPECT_FALSE(panels.contains(panel)) << panel;
        }
        EXPECT_LT(debug().height(), 659);
    }
}

TEST_F(DebugWindowTest, MonitorShowsFourLinesWholeWhileVisible) {
    MonitorWindow& monitor = emulator().monitorWindow();
    EXPECT_EQ(monitor.windowTitle(), "TVC- (Monitor)");
    m().state.cpu.a = 0x12;
    // The flags are given from bit 7 down to bit 0, so this is F = 0x41. With A = 0x12 the first
    // monitor line begins "AF:1241".
    m().state.cpu.f = Flags{0, 1, 0, 0, 0, 0, 0, 1};
    monitor.refresh();
    EXPECT_NE(monitor.lines()[0].substr(0, 7), "AF:1241") << "hidden: no refresh";
    EXPECT_FALSE(monitor.refreshTimer().isActive());
    // This menu choice shows the monitor and starts its timer; the same refresh that did nothing
    // on the hidden window now fills the lines.
    choose("Options", "Debug");
    EXPECT_TRUE(monitor.refreshTimer().isActive());
    EXPECT_EQ(monitor.refreshTimer().interval(), 2);
    monitor.refresh();
    EXPECT_EQ(monitor.lines()[0].substr(0, 7), "AF:1241");
    // The flags stand as digits from column 32, bit 7 first. Bits 5 and 3 are printed as x
    // whatever they hold, so 0x41 reads 01x0x001.
    EXPECT_EQ(monitor.lines()[1].substr(32), "01x0x001");
    EXPECT_EQ(monitor.lines()[2], std::string(65, '-'));
    // Measured with the window's own font, so the check holds for whatever font the system
    // supplies: no line may be wider than the window, and four line heights must fit.
    const QFontMetrics metrics(monitor.font());
    for (const std::string& line : monitor.lines()) {
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(line)), monitor.width());
    }
    EXPECT_GE(monitor.height(), 4 * metrics.lineSpacing());
}

// The controls as the machine feels them: NMI in both CPU modes, each Clear button emptying its
// own log, the panels' places, the buttons of each program, and the timers that run whether the
// window is shown or not.

class DebugControlsTest : public UiTest {
protected:
    DebugWindow& debug() { return emulator().debugWindow(); }
    void refreshShown() {
        debug().show();
        debug().refreshPanels();
    }
};

// Clicks NMI with the same starting state in both CPU modes. Both push PC and jump to 0x0066; only
// the full Z80 mode clears IFF1 and charges time, which has to appear in both counters: 1000
// becomes 1011 and 500 becomes 511.
TEST_F(DebugControlsTest, NmiIsTheDocumentedJumpOrARealNmiInTheFullZ80Mode) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program has no NMI button";
    }
    const struct {
        bool fullZ80;
        int iff1After;
        int addedTStates;
    } rows[] = {
        {false, 1, 0},  // pushWord(PC), PC = 0x0066; nothing else
        {true, 0, 11},  // IFF1 cleared, IFF2 kept for RETN, 11 T-states
    };
    // The click moves PC and SP and may clear IFF1, so every row sets the whole starting state
    // again.
    for (const auto& row : rows) {
        runFromRam();
        m().settings.fullZ80 = row.fullZ80;
        m().state.cpu.pc = 0x1234;
        m().state.cpu.sp = 0x8000;
        m().state.cpu.iff1 = 1;
        m().state.cpu.iff2 = 1;
        // A maskable request is left pending to show that an NMI neither takes nor drops it.
        m().state.loop.intRequest = 1;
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
    // With noHalt off, the HALT instruction really stops the CPU, which the test needs before it
    // can show the NMI waking it.
    m().settings.noHalt = false;
    m().state.cpu.sp = 0x8000;
    writeWrapped(m(), 0x0000, 0x76);  // HALT
    runStep(m());
    ASSERT_TRUE(m().state.cpu.halted);
    debug().button("NMI")->click();
    EXPECT_FALSE(m().state.cpu.halted);
    EXPECT_EQ(m().state.cpu.pc, 0x0066);
    // HALT sits at 0x0000, so the pushed address is 0x0001, and its low byte lies at the new top
    // of the stack.
    EXPECT_EQ(readWrapped(m(), 0x7FFE), 0x01) << "the return address is the byte after HALT";
}

// Every round puts a line in every log, clicks the Clear button of one list and counts the emptied
// logs. The test does not assume that the lists come in the order of the logs array; it asks only
// that one list and exactly one log go empty. The small program shows just the message log, which
// is why that one stands first in the array.
TEST_F(DebugControlsTest, EachClearButtonEmptiesItsOwnLog) {
    LogList* logs[4] = {&m().logs.message, &m().logs.portWrite, &m().logs.portRead,
                        &m().logs.floppy};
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
        refreshShown();
        // The Clear button under a list (in the same parent, below its bottom edge) is its own.
        QListWidget* list = lists[k];
        QPushButton* own = nullptr;
        for (QPushButton* clear : clears) {
            const QRect below = clear->geometry();
            // Geometry is relative to the parent, so positions can be compared only between
            // children of the same one. The button must start less than 12 pixels under the list's
            // bottom edge and share its left edge.
            if (clear->parent() == list->parent() && below.top() >= list->geometry().bottom() &&
                below.top() - list->geometry().bottom() < 12 &&
                below.left() == list->geometry().left()) {
                own = clear;
            }
        }
        ASSERT_NE(own, nullptr) << "list " << k;
        ASSERT_GT(list->count(), 0);
        // Kept before the click, because the item is gone afterwards and the failure messages
        // still need to name the log.
        const QString line = list->item(0)->text();
        own->click();
        EXPECT_EQ(list->count(), 0) << line.toStdString();
        int emptied = 0;
        for (int log = 0; log < count; ++log) {
            emptied += logs[log]->lines.empty() ? 1 : 0;
        }
        // Two or more would mean the button reaches into other logs, and zero that it emptied only
        // the list on screen.
        EXPECT_EQ(emptied, 1) << "only " << line.toStdString() << " is cleared";
        // The logs that were not cleared still hold their line. Emptying them and refreshing lets
        // the next round start with empty lists.
        for (int log = 0; log < count; ++log) {
            clearLog(*logs[log]);
        }
        refreshShown();
    }
}

TEST_F(DebugControlsTest, PanelsStandWhereTheWindowListsThem) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program's window is smaller";
    }
    // Each place is x, y, width and height inside the window. The furthest edges are 440 + 209 =
    // 649 across and 360 + 313 = 673 down, so a smaller window would cut a panel off and fail the
    // last check.
    const struct {
        const char* caption;
        QRect place;
    } rows[] = {
        {"CPU", {8, 8, 209, 353}},           {"Debug", {8, 360, 209, 313}},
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
        EXPECT_TRUE(window.contains(found->geometry())) << row.caption << " is shown whole";
    }
}

TEST_F(DebugControlsTest, TheSmallProgramHasNoStartIntOrNmiButton) {
    // Counts exact matches, so a button that appears twice fails as well as one that is absent.
    const auto buttonsReading = [&](const QString& caption) {
        int count = 0;
        for (const QPushButton* button : debug().findChildren<QPushButton*>()) {
            count += button->text() == caption ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(buttonsReading("Warm RESET"), 1);
    EXPECT_EQ(buttonsReading("Cold RESET"), 1);
    EXPECT_EQ(buttonsReading("Start"), kFullBuild ? 1 : 0);
    EXPECT_EQ(buttonsReading("INT"), kFullBuild ? 1 : 0);
    EXPECT_EQ(buttonsReading("NMI"), kFullBuild ? 1 : 0);
    EXPECT_EQ(buttonsReading("Clear"), kFullBuild ? 4 : 1) << "one per log the program shows";
}

TEST_F(DebugControlsTest, TheReadoutRunsHiddenThePanelsArePaintedOnlyWhileShown) {
    // PC is set to 4660 below, and a label with that text appears once the CPU panel has been
    // painted.
    const auto pcShown = [&] {
        for (const CellLabel* label : debug().findChildren<CellLabel*>()) {
            if (label->text() == "4660") {
                return true;
            }
        }
        return false;
    };
    ASSERT_TRUE(debug().isHidden());
    EXPECT_TRUE(debug().refreshTimer().isActive()) << "the refresh moves on while hidden";
    EXPECT_TRUE(debug().readoutTimer().isActive());
    m().state.cpu.pc = 4660;
    m().state.loop.sliceCount = 25;
    // qWait keeps the event loop running, without which neither timer would fire.
    QTest::qWait(1100);  // the readout fires at least once on the hidden window
    EXPECT_EQ(m().state.loop.sliceCount, 0);
    // Only the start is compared, which leaves the decimals and the decimal separator open.
    EXPECT_TRUE(emulator().mainWindow().windowTitle().startsWith("KESTREL8   cpu: 3"));
    EXPECT_FALSE(pcShown()) << "a hidden window's panels are not painted";

    emulator().setDebugShown(true);
    // No events are processed between showing the window and this check, so setDebugShown has to
    // paint the panels itself rather than leave it to the timer.
    EXPECT_TRUE(pcShown()) << "shown, the panels are painted at once";
    EXPECT_TRUE(debug().refreshTimer().isActive());
    emulator().setDebugShown(false);
    EXPECT_TRUE(debug().refreshTimer().isActive());
}

// The left text cell of the Memory Bank panel keeps the EXT bytes of the last refresh that saw
// page 3 show EXT: refreshes made while the window is hidden count as well.
TEST_F(DebugControlsTest, TheExtBytesSeenWhileHiddenShowWhenTheWindowIsShown) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small window has no text cells";
    }
    ASSERT_TRUE(debug().isHidden());
    portOut(m(), 0x03, 0x40);
    portOut(m(), 0x02, 0xC0);
    const char* text = "ABCD";
    for (int k = 0; k < 4; ++k) {
        // readOffset resolves the address through the current paging, so both port writes must
        // come first. Storing straight into the memory array puts the bytes exactly where a read
        // of 0xC000 to 0xC003 finds them.
        m().state.memory.bytes[readOffset(m(), 0xC000 + k)] = static_cast<uint8_t>(text[k]);
    }
    // Three refresh periods give the timer time to run while EXT is still in page 3 and the window
    // is still hidden.
    QTest::qWait(3 * kPanelRefreshMs);
    // EXT leaves page 3 before the window is shown, so the painting that follows cannot read the
    // text afresh; it must come from what a hidden refresh kept.
    portOut(m(), 0x02, 0x00);
    emulator().setDebugShown(true);
    int shown = 0;
    for (const CellLabel* label : debug().findChildren<CellLabel*>()) {
        shown += label->text() == "ABCD" ? 1 : 0;
    }
    EXPECT_EQ(shown, 1);
}

// The dashes are the cell's starting text. The test handles no events before the first check, so
// the refresh timer has no chance to replace them; the refresh then shows opcode 0x00 as NOP.
TEST_F(DebugControlsTest, TheMnemonicCellReadsDashesUntilTheFirstRefresh) {
    const auto cellsReading = [&](const QString& text) {
        int count = 0;
        for (const CellLabel* label : debug().findChildren<CellLabel*>()) {
            count += label->text() == text ? 1 : 0;
        }
        return count;
    };
    EXPECT_EQ(cellsReading("---"), 1);
    m().state.cpu.opcode = 0x00;
    refreshShown();
    EXPECT_EQ(cellsReading("NOP"), 1);
}

TEST_F(DebugControlsTest, SpeedReadoutInTheUsersNumberFormat) {
    // A default-constructed QLocale takes the current default, so this keeps the setting to be put
    // back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    m().state.loop.sliceCount = 25;
    debug().speedReadout();
    // The default locale is shared by the whole process. It is restored before the check, right
    // after the one call that needs it, so that later tests see their usual number format.
    QLocale::setDefault(before);
    EXPECT_EQ(emulator().mainWindow().windowTitle(), "KESTREL8   cpu: 3,24");
}

}  // namespace
}  // namespace k8::ui::test
