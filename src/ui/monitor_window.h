#pragma once
// assmon, the monitor window "TVC- (Monitor)": four lines (registers, flags, a rule, PC and the
// mnemonic) in a fixed-pitch font on white, redrawn by Timer1 every 2 ms while it is visible.
// The window is sized to show its 65-character lines whole in the font the desktop provides.

#include <QTimer>
#include <QWidget>

#include "core/machine.h"
#include "debugger/monitor_view.h"

namespace k8::ui {

constexpr int kMonitorRefreshMs = 2;
constexpr int kMonitorColumns = 65;

class MonitorWindow : public QWidget {
    Q_OBJECT
public:
    explicit MonitorWindow(Machine& m);

    // Timer1: nothing while hidden; else the lines from the machine and a repaint.
    void refresh();
    const MonitorLines& lines() const { return lines_; }
    QTimer& refreshTimer() { return timer_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    // Timer1 runs only while the window is shown, so that a hidden monitor does not wake the
    // event loop every 2 ms.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Machine& m_;
    MonitorLines lines_;
    QTimer timer_;
};

}  // namespace k8::ui
