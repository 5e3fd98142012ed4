// The Debugger window on a program in RAM: opened from Options / Debugger; symbols loaded and
// shown in the disassembly; a breakpoint made from its fields stops the desktop's slices with PC
// on it; Step over runs the CALL to the next instruction; Run to cursor; a register, a flag and
// memory bytes edited; the byte search; the trace saved; and Start letting a held machine go on.

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <fstream>

#include "core/debug/debugger.h"
#include "core/hardware/memory.h"
#include "support/machines.h"
#include "ui/debugger_window.h"
#include "ui/main_window.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

class DebuggerWindowTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        runFromRam();
        // 0000 LD A,1; 0002 CALL sub; 0005 LD B,2; 0007 JR 0007h; 0010 sub: INC A; RET
        k8::test::poke(m(), 0x0000, {0x3E, 0x01, 0xCD, 0x10, 0x00, 0x06, 0x02, 0x18, 0xFE});
        k8::test::poke(m(), 0x0010, {0x3C, 0xC9});
        m().state.cpu.sp = 0x8000;
        choose("Options", "Debugger");
    }
    DebuggerWindow& window() { return emulator().mainWindow().debuggerWindow(); }
    // Slices until the debugger holds the machine; false when it never does.
    bool runToHold() {
        for (int k = 0; k < 5 && !debuggerHolds(m()); ++k) {
            emulator().runSlice();
        }
        return debuggerHolds(m());
    }
    bool disassemblyShows(const QString& text) {
        QListWidget& lines = window().disassembly().lines();
        for (int k = 0; k < lines.count(); ++k) {
            if (lines.item(k)->text().contains(text)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(DebuggerWindowTest, OpensFromTheOptionsMenuAndShowsLabelsOfASymbolFile) {
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(window().windowTitle(), "Debugger");
    {
        std::ofstream symbols(dir() / "prog.sym");
        symbols << "sub\t\tEQU 00010H\nafter\t\tEQU 00005H\n";
    }
    EXPECT_FALSE(window().loadSymbols(QString::fromStdString((dir() / "none.sym").string())));
    ASSERT_TRUE(window().loadSymbols(QString::fromStdString((dir() / "prog.sym").string())));
    window().refresh();
    EXPECT_TRUE(disassemblyShows("CALL sub"));
    EXPECT_TRUE(disassemblyShows("after: LD B,02H"));
    // Go to a label.
    window().disassembly().goTo().setText("sub");
    emit window().disassembly().goTo().returnPressed();
    EXPECT_TRUE(window().disassembly().lines().item(0)->text().contains("0010"));
}

TEST_F(DebuggerWindowTest, ABreakpointStopsTheSlicesAndStepOverRunsTheCall) {
    PointsPanel& points = window().points();
    points.breakAddress().setText("2");
    ASSERT_TRUE(points.addBreakpointFromFields());
    EXPECT_EQ(points.list().count(), 1);
    points.breakAddress().setText("nowhere");
    EXPECT_FALSE(points.addBreakpointFromFields());

    ASSERT_TRUE(runToHold());
    EXPECT_EQ(m().state.cpu.pc, 2);
    EXPECT_EQ(m().state.cpu.a, 1);
    window().refresh();
    EXPECT_EQ(window().stopLine().text(), "breakpoint 1 pc=0002H CALL 0010H");
    // While held, a slice runs nothing.
    const int64_t total = m().state.loop.totalCycles;
    emulator().runSlice();
    EXPECT_EQ(m().state.loop.totalCycles, total);

    window().button("Step over")->click();
    ASSERT_TRUE(runToHold());
    EXPECT_EQ(m().state.cpu.pc, 5);
    EXPECT_EQ(m().state.cpu.a, 2);
    EXPECT_EQ(m().state.cpu.sp, 0x8000);

    // Run to the line of the JR.
    window().refresh();
    QListWidget& lines = window().disassembly().lines();
    for (int k = 0; k < lines.count(); ++k) {
        if (lines.item(k)->text().contains("0007")) {
            lines.setCurrentRow(k);
        }
    }
    window().button("Run to cursor")->click();
    ASSERT_TRUE(runToHold());
    EXPECT_EQ(m().state.cpu.pc, 7);
    EXPECT_EQ(m().state.cpu.b, 2);

    // Disabled from its check box, the breakpoint stops nothing; Start lets the hold go.
    points.list().item(0)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(m().debugger->breakpoints[0].enabled);
    emulator().start();
    EXPECT_FALSE(debuggerHolds(m()));
}

TEST_F(DebuggerWindowTest, EditsRegistersFlagsAndMemoryAndFindsBytes) {
    window().refresh();
    RegistersPanel& registers = window().registers();
    registers.field("A")->setText("42");
    emit registers.field("A")->editingFinished();
    EXPECT_EQ(m().state.cpu.a, 0x42);
    registers.field("HL")->setText("1234");
    emit registers.field("HL")->editingFinished();
    EXPECT_EQ(m().state.cpu.h, 0x12);
    EXPECT_EQ(m().state.cpu.l, 0x34);
    registers.field("B")->setText("1FF");  // too large for a byte: left as it was
    emit registers.field("B")->editingFinished();
    EXPECT_NE(m().state.cpu.b, 0x1FF);
    const uint8_t zero = m().state.cpu.f.z;
    registers.flag(6)->click();
    EXPECT_NE(m().state.cpu.f.z, zero);

    MemoryPanel& memory = window().memory();
    memory.address().setText("0x0100");
    memory.edit().setText("AA BB CC");
    ASSERT_TRUE(memory.writeBytes());
    EXPECT_EQ(readWrapped(m(), 0x0100), 0xAA);
    EXPECT_EQ(readWrapped(m(), 0x0102), 0xCC);
    EXPECT_TRUE(memory.dump().toPlainText().startsWith("0100  AA BB CC"));
    memory.edit().setText("XYZ");
    EXPECT_FALSE(memory.writeBytes());
    memory.address().setText("0");
    memory.searchText().setText("BB CC");
    ASSERT_TRUE(memory.search());
    EXPECT_EQ(memory.address().text(), "0x0101");
    memory.searchText().setText("BB CC DD EE");
    EXPECT_FALSE(memory.search());
    // A raw area: the system ROM image.
    memory.area().setCurrentText("SYS");
    memory.address().setText("0");
    memory.edit().setText("5A");
    ASSERT_TRUE(memory.writeBytes());
    EXPECT_EQ(m().state.memory.bytes[kSys], 0x5A);
}

TEST_F(DebuggerWindowTest, TracesSteppedInstructionsAndSavesThem) {
    window().tracePanel().trace().click();
    EXPECT_TRUE(m().debugger->trace.on);
    for (int k = 0; k < 3; ++k) {
        window().button("Step into")->click();
        ASSERT_TRUE(runToHold());
    }
    EXPECT_EQ(m().state.cpu.pc, 0x0011);
    const std::string path = (dir() / "trace.txt").string();
    ASSERT_TRUE(window().tracePanel().saveTrace(QString::fromStdString(path)));
    std::ifstream file(path);
    std::string first, columns, line;
    std::getline(file, first);
    std::getline(file, columns);
    std::getline(file, line);
    EXPECT_EQ(first, "# KESTREL8 trace 1");
    EXPECT_EQ(line.substr(0, 10), "0000  3E01");
    window().refresh();
    EXPECT_TRUE(window().tracePanel().view().toPlainText().contains("CALL 0010H"));
}

}  // namespace
}  // namespace k8::ui::test
