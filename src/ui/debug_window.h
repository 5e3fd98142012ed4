#pragma once
// z80mon, the debug window "Z80 EMU DEBUG": the machine's state in framed panels, refreshed every
// 50 ms (Timer3) shown or hidden (painted only while shown, and at once when shown), the speed
// readout every second (Timer4, shown or not: it writes the main window's caption), the four logs
// and the debugger's controls. The panel contents come from the debugger's plain-data model
// (debugger/debug_view.h); this window only places and paints them.
//
// The run controls are the machine's settings (Machine::settings): Step by step, BreakPoint with
// its decimal address (text that is no number counts as 0) and the CPU Speed scroll bar HScroll1.
// Closing the window by its close box only hides it and clears the main window's Debug mark.
//
// The small build's window is smaller: WAVE, Memory Paging (the four page groups), an uncaptioned
// CPU panel, SOUND, CRT, the message log with its Clear button and the two reset buttons.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>
#include <array>
#include <vector>

#include "core/machine.h"
#include "debugger/debug_view.h"

class QGroupBox;

namespace k8::ui {

class Emulator;

constexpr int kPanelRefreshMs = 50;
constexpr int kSpeedReadoutMs = 1000;
constexpr int kSpeedScrollMin = 100;
constexpr int kSpeedScrollMax = 30000;

// A bordered label that shows one cell of the model; it repaints only when the cell changed.
class CellLabel : public QLabel {
    Q_OBJECT
public:
    explicit CellLabel(QWidget* parent);
    void showCell(const Cell& cell);
    QColor background() const;
    QColor foreground() const;

private:
    Cell shown_;
    bool painted_ = false;
};

// The 180 x 29 waveform picture.
class WaveView : public QWidget {
    Q_OBJECT
public:
    explicit WaveView(QWidget* parent);
    void showPoints(const std::vector<WavePoint>& points);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<WavePoint> points_;
};

class DebugWindow : public QWidget {
    Q_OBJECT
public:
    explicit DebugWindow(Emulator& emulator);

    // Timer3: every panel from the machine.
    void refreshPanels();
    // Timer4: the MHZ cell and the main window's caption from SliceCount.
    void speedReadout();
    // The slice-time field: the last measured pacing time in microseconds.
    void showSliceTime(double microseconds);
    // A write to port 0x50: the tape blinker takes a random colour.
    void blinkTape();
    // NMI: in the faithful mode PC is pushed and PC = 0x0066, nothing else; in the full Z80
    // mode a real NMI (IFF1 cleared, 11 T-states).
    void nonMaskableInterrupt();

    const DebugView& view() const { return view_; }
    QScrollBar& speedScrollBar() { return *speed_; }
    QCheckBox& stepByStep() { return *stepByStep_; }
    QCheckBox& breakPoint() { return *breakPoint_; }
    QLineEdit& breakPointAddress() { return *bpAddress_; }
    QListWidget& messageLog() { return *logs_[0]; }
    // The button with this caption (the first one, for the three "Clear" buttons).
    QPushButton* button(const QString& caption) const;
    QTimer& refreshTimer() { return refreshTimer_; }
    QTimer& readoutTimer() { return readoutTimer_; }
    // The decimal text of the breakpoint field as the loop reads it.
    static int32_t breakPointValue(const QString& text);

protected:
    void closeEvent(QCloseEvent* event) override;
    // Showing the window paints the panels at once.
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* panel(const QString& caption, int x, int y, int width, int height);
    CellLabel* cell(QWidget* parent, int x, int y, int width, int height);
    QLabel* caption(QWidget* parent, const QString& text, int x, int y, int width = 60);
    QPushButton* addButton(QWidget* parent, const QString& text, int x, int y, int width);
    QListWidget* addLog(QWidget* parent, int x, int y, int width, int height);
    void buildCpuPanel(QWidget* cpu, bool full);
    void buildMemoryPanel(QWidget* memory, bool full);
    void buildCrtPanel(QWidget* crt);
    void buildSoundRows(QWidget* sound);
    void buildWave(QWidget* parent, int x, int y);
    void buildSpeedBar(QWidget* parent, int x, int y, int width);
    void buildFullOnlyPanels();
    // The controls' names: Command1 ... Command11 for the buttons, List1 ... List4 for the logs.
    void nameControls();
    void showGroup(std::vector<CellLabel*>& cells, const IndicatorGroup& group);
    void showLog(QListWidget* list, const LogList& log, std::size_t& seen);

    Emulator& emulator_;
    Machine& m_;
    DebugView view_;
    QTimer refreshTimer_;
    QTimer readoutTimer_;

    CellLabel* interrupt_ = nullptr;
    CellLabel* iff1_ = nullptr;
    CellLabel* pc_ = nullptr;
    CellLabel* mnemonic_ = nullptr;
    CellLabel* mhz_ = nullptr;
    CellLabel* sliceTime_ = nullptr;
    std::array<std::vector<CellLabel*>, 4> pages_;
    std::vector<CellLabel*> videoBank_, expansionSlot_, floppyRomBank_;
    CellLabel* extText_ = nullptr;
    CellLabel* hbfRomText_ = nullptr;
    CellLabel* tapeA_ = nullptr;
    CellLabel* tapeB_ = nullptr;
    CellLabel* tapeBlinker_ = nullptr;
    CellLabel* hbf_ = nullptr;
    std::array<CellLabel*, 4> drives_{}, track_{}, sector_{};
    std::array<CellLabel*, 18> crtCaptions_{}, crtValues_{};
    std::array<CellLabel*, 4> palette_{};
    CellLabel* border_ = nullptr;
    CellLabel* mode_ = nullptr;
    CellLabel* framePeriod_ = nullptr;
    CellLabel* videoPage_ = nullptr;
    std::array<CellLabel*, 6> sound_{};
    WaveView* wave_ = nullptr;
    QScrollBar* speed_ = nullptr;
    QCheckBox* stepByStep_ = nullptr;
    QCheckBox* breakPoint_ = nullptr;
    QLineEdit* bpAddress_ = nullptr;
    // Message, port-write, port-read and floppy command logs (only the first in the small build).
    std::array<QListWidget*, 4> logs_{};
    std::array<std::size_t, 4> logSeen_{};
};

}  // namespace k8::ui
