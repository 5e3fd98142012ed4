// The debug and monitor windows as they show the machine: panel fields and colours for a table of
// machine states, the speed readout and caption, the buttons and run controls, and the monitor's
// four lines.

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <functional>

#include "core/memory.h"
#include "core/ports.h"
#include "debugger/logs.h"
#include "ui/debug_window.h"
#include "ui/main_window.h"
#include "ui/monitor_window.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

class DebugWindowTest : public UiTest {
protected:
    DebugWindow& debug() { return emulator().debugWindow(); }
    // The label that shows `text` with that background, somewhere in the window.
    bool showsCell(const QString& text, const QColor& background) {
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
    const struct {
        const char* text;
        int32_t value;
    } rows[] = {{"4660", 4660}, {"0", 0}, {"", 0}, {"12ab", 0}, {"0x10", 0}, {" 77 ", 77}};
    for (const auto& row : rows) {
        EXPECT_EQ(DebugWindow::breakPointValue(row.text), row.value) << row.text;
    }
}

struct PanelCase {
    const char* what;
    std::function<void(Machine&)> set;
    const char* text;      // a cell that must show this text ...
    QColor background;     // ... on this background
};

TEST_F(DebugWindowTest, PanelsFollowTheMachine) {
    const QColor on(0, 255, 0), off(0, 0, 0), face(240, 240, 240);
    const std::vector<PanelCase> cases = {
        {"pending interrupt", [](Machine& m) { m.state.loop.intRequest = 1; }, "INT", QColor(255, 0, 0)},
        {"no interrupt", [](Machine& m) { m.state.loop.intRequest = 0; }, "INT", off},
        {"PC in decimal", [](Machine& m) { m.state.cpu.pc = 0x1234; }, "4660", face},
        {"page 3 shows EXT", [](Machine& m) { portOut(m, 0x02, 0xC0); }, "EXT", on},
        {"page 0 shows U0", [](Machine& m) { portOut(m, 0x02, 0x10); }, "U0", on},
        {"page 2 shows U2", [](Machine& m) { portOut(m, 0x02, 0x20); }, "U2", on},
        {"border intensity only", [](Machine& m) { m.state.latches[0x00] = 0x80; }, "8", QColor(128, 128, 128)},
        {"palette 0 red", [](Machine& m) { m.state.latches[0x60] = 0x04; }, "4", QColor(124, 0, 0)},
        {"16-colour mode", [](Machine& m) { m.state.latches[0x06] = 0x03; }, "16", face},
        {"frame period", [](Machine& m) { m.state.loop.framePeriod = 62492; }, "62492", face},
        {"pitch", [](Machine& m) { m.state.latches[0x04] = 0x72; m.state.latches[0x05] = 0x0C; }, "3186", face},
    };
    for (const PanelCase& c : cases) {
        c.set(m());
        debug().refreshPanels();
        EXPECT_TRUE(showsCell(c.text, c.background)) << c.what;
    }
}

TEST_F(DebugWindowTest, SpeedReadoutSetsTheCaptionAndTakesTheCount) {
    const struct {
        int64_t slices;
        const char* caption;
    } rows[] = {{25, "KESTREL8   cpu: 3.24"}, {0, "KESTREL8   cpu: 0"}, {24, "KESTREL8   cpu: 3.12"}};
    for (const auto& row : rows) {
        m().state.loop.sliceCount = row.slices;
        debug().speedReadout();
        EXPECT_EQ(emulator().mainWindow().windowTitle(), row.caption);
        EXPECT_EQ(m().state.loop.sliceCount, 0);
    }
}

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
        runFromRam();
        m().state.cpu.pc = 0x1234;
        m().state.cpu.iff1 = 1;
        debug().button("NMI")->click();
        EXPECT_EQ(m().state.cpu.pc, 0x0066);
        EXPECT_EQ(m().state.cpu.sp, 0x7FFE);
        EXPECT_EQ(readWrapped(m(), 0x7FFF), 0x12);
        EXPECT_EQ(readWrapped(m(), 0x7FFE), 0x34);
        EXPECT_EQ(m().state.cpu.iff1, 1);
        debug().button("INT")->click();
        EXPECT_EQ(m().state.loop.intRequest, 1);
    }
}

TEST_F(DebugWindowTest, MessageLogListsAndClears) {
    addLine(m().logs.message, "first");
    addLine(m().logs.message, "second");
    debug().refreshPanels();
    ASSERT_EQ(debug().messageLog().count(), 2);
    EXPECT_EQ(debug().messageLog().item(1)->text(), "second");
    addLine(m().logs.message, "third");
    debug().refreshPanels();
    EXPECT_EQ(debug().messageLog().count(), 3);
    EXPECT_EQ(debug().messageLog().item(2)->text(), "third");
    debug().button("Clear")->click();
    EXPECT_TRUE(m().logs.message.lines.empty());
    EXPECT_EQ(debug().messageLog().count(), 0);
}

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
    m().state.cpu.f = Flags{0, 1, 0, 0, 0, 0, 0, 1};
    monitor.refresh();
    EXPECT_NE(monitor.lines()[0].substr(0, 7), "AF:1241") << "hidden: no refresh";
    EXPECT_FALSE(monitor.refreshTimer().isActive());
    choose("Options", "Debug");
    EXPECT_TRUE(monitor.refreshTimer().isActive());
    EXPECT_EQ(monitor.refreshTimer().interval(), 2);
    monitor.refresh();
    EXPECT_EQ(monitor.lines()[0].substr(0, 7), "AF:1241");
    EXPECT_EQ(monitor.lines()[1].substr(32), "01x0x001");
    EXPECT_EQ(monitor.lines()[2], std::string(65, '-'));
    const QFontMetrics metrics(monitor.font());
    for (const std::string& line : monitor.lines()) {
        EXPECT_LE(metrics.horizontalAdvance(QString::fromStdString(line)), monitor.width());
    }
    EXPECT_GE(monitor.height(), 4 * metrics.lineSpacing());
}

}  // namespace
}  // namespace k8::ui::test
