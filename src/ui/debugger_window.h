#pragma once
// The Debugger window (Options -> Debugger): the machine's debugger (debugger/debugger.h) for a
// person writing TVC programs. On the left the disassembly around PC; on the right the
// registers and flags (editable) with the paging and the interrupt state, the memory (the CPU's
// view and the raw areas, editable, with a byte-string search), the breakpoints and watchpoints,
// and the trace and the profile. The buttons above run the machine: Continue, Step into, Step
// over, Step out, one frame, one slice, Run to the cursor's line; Symbols loads a pasmo symbol
// file. The line under the buttons, and the title, say why the machine stopped. Keys: F5
// Continue, F7 Step into, F8 Step over, Shift+F8 Step out, F4 Run to cursor, Ctrl+L Symbols,
// Ctrl+B a new breakpoint's address (Return adds it), Ctrl+G the disassembly's go-to field.
//
// The window only edits the debugger and the machine between two instructions; the emulation
// pass does the stopping. A stop holds the machine (the desktop then runs no slices) until one of
// the buttons, or the debug window's Start, lets it go on. The window may be open together with
// the debug window, whose Step by step and BreakPoint keep working.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

#include "core/debug/debugger.h"
#include "core/machine.h"

namespace k8::ui {

constexpr int kDebuggerRefreshMs = 100;
constexpr int kDisassemblyLines = 32;
constexpr int kMemoryRows = 16;

// The disassembly from a top address; the line of PC marked "▶", breakpoints "●".
class DisassemblyPanel : public QWidget {
    Q_OBJECT
public:
    DisassemblyPanel(Machine& m, QWidget* parent);
    void refresh();
    // Shows the lines from `address` (following PC stops until PC leaves the lines shown).
    void showFrom(int32_t address);
    // The address of the line under the cursor, or -1.
    int32_t cursorAddress() const;
    // A breakpoint at the cursor's line added, or removed when there is one.
    void toggleBreakpointAtCursor();

    QLineEdit& goTo() { return *goTo_; }
    QListWidget& lines() { return *lines_; }
    QCheckBox& followPc() { return *followPc_; }

private:
    void goToText();

    Machine& m_;
    QLineEdit* goTo_;
    QCheckBox* followPc_;
    QListWidget* lines_;
    QScrollBar* scroll_;
    int32_t top_ = 0;
    std::vector<int32_t> shown_;
};

// Registers (hex fields), flags (check boxes), the paging and the interrupt state.
class RegistersPanel : public QWidget {
    Q_OBJECT
public:
    RegistersPanel(Machine& m, QWidget* parent);
    void refresh();
    // The field of a register by its name ("A", "HL", "PC", "A'"), or null.
    QLineEdit* field(const QString& name) const;
    QCheckBox* flag(int bit) const { return flags_[bit]; }

private:
    void store(int index);

    Machine& m_;
    std::vector<QLineEdit*> fields_;
    std::array<QCheckBox*, 8> flags_{};
    QLabel* paging_;
    QLabel* interrupts_;
};

// The memory of one area as hex and characters, an edit line and the search.
class MemoryPanel : public QWidget {
    Q_OBJECT
public:
    MemoryPanel(Machine& m, Debugger& d, QWidget* parent);
    void refresh();
    // Writes the hex bytes of the edit line from the address field; false on a bad line.
    bool writeBytes();
    // The next place of the search field's hex bytes after the address shown; false when none.
    bool search();

    QComboBox& area() { return *area_; }
    QLineEdit& address() { return *address_; }
    QLineEdit& edit() { return *edit_; }
    QLineEdit& searchText() { return *search_; }
    QPlainTextEdit& dump() { return *dump_; }

private:
    int32_t start() const;

    Machine& m_;
    Debugger& d_;
    QComboBox* area_;
    QLineEdit* address_;
    QPlainTextEdit* dump_;
    QLineEdit* edit_;
    QLineEdit* search_;
    QLabel* note_;
};

// The breakpoints and watchpoints (check: enabled), their removal and their making.
class PointsPanel : public QWidget {
    Q_OBJECT
public:
    PointsPanel(Machine& m, Debugger& d, QWidget* parent);
    void refresh();
    bool addBreakpointFromFields();
    bool addWatchFromFields();
    void removeSelected();

    QLineEdit& breakAddress() { return *breakAddress_; }
    QLineEdit& condition() { return *condition_; }
    QComboBox& watchKind() { return *watchKind_; }
    QLineEdit& watchRange() { return *watchRange_; }
    QListWidget& list() { return *list_; }
    QCheckBox& breakOnInterrupt() { return *breakOnInterrupt_; }

private:
    Machine& m_;
    Debugger& d_;
    QListWidget* list_;
    QLineEdit* breakAddress_;
    QLineEdit* condition_;
    QComboBox* watchKind_;
    QLineEdit* watchRange_;
    QCheckBox* breakOnInterrupt_;
    QLabel* note_;
    bool filling_ = false;
};

// The trace and the profile: switched on and off, shown, saved as text.
class TracePanel : public QWidget {
    Q_OBJECT
public:
    TracePanel(Debugger& d, QWidget* parent);
    void refresh();
    bool saveTrace(const QString& path);
    bool saveProfile(const QString& path);

    QCheckBox& trace() { return *trace_; }
    QCheckBox& profile() { return *profile_; }
    QPlainTextEdit& view() { return *view_; }

private:
    Debugger& d_;
    QCheckBox* trace_;
    QCheckBox* profile_;
    QPlainTextEdit* view_;
    QLabel* note_;
};

class DebuggerWindow : public QWidget {
    Q_OBJECT
public:
    explicit DebuggerWindow(Machine& m);

    void refresh();
    // The buttons.
    void continueRunning();
    void stepInto();
    void stepOver();
    void stepOut();
    void runFrame();
    void runSlice();
    void runToCursor();
    // Reads a pasmo symbol file into the debugger's labels; false (said in the window) on error.
    bool loadSymbols(const QString& path);

    DisassemblyPanel& disassembly() { return *disassembly_; }
    RegistersPanel& registers() { return *registers_; }
    MemoryPanel& memory() { return *memory_; }
    PointsPanel& points() { return *points_; }
    TracePanel& tracePanel() { return *trace_; }
    QLabel& stopLine() { return *stopLine_; }
    QPushButton* button(const QString& caption) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void afterCommand();

    Machine& m_;
    Debugger& d_;
    DisassemblyPanel* disassembly_;
    RegistersPanel* registers_;
    MemoryPanel* memory_;
    PointsPanel* points_;
    TracePanel* trace_;
    QLabel* stopLine_;
    std::vector<QPushButton*> buttons_;
    QTimer refreshTimer_;
};

}  // namespace k8::ui
