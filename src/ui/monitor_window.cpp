/*
 * Shows the machine's state as four text lines, cached in lines_ so that painting does not read
 * the machine. Each timer tick runs refresh(), which builds fresh lines and requests a repaint
 * only when they differ. Showing and hiding the window start and stop the timer.
 */
#include "ui/monitor_window.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace k8::ui {

namespace {
constexpr int kMargin = 4;
}

MonitorWindow::MonitorWindow(Machine& m)
    : QWidget(nullptr,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_(m),
      lines_(monitorLines(m)) {
    setObjectName("assmon");
    setWindowTitle("TVC- (Monitor)");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(9);
    setFont(font);
    const QFontMetrics metrics(font);
    setFixedSize(metrics.horizontalAdvance(QString(kMonitorColumns, 'W')) + 2 * kMargin,
                 4 * metrics.lineSpacing() + 2 * kMargin);

    // The member timer_ is destroyed before the base class deletes its children, so the parent
    // does not delete it twice.
    timer_.setParent(this);
    timer_.setObjectName("Timer1");
    timer_.setInterval(kMonitorRefreshMs);
    connect(&timer_, &QTimer::timeout, this, &MonitorWindow::refresh);
}

void MonitorWindow::showEvent(QShowEvent* event) {
    timer_.start();
    QWidget::showEvent(event);
}

void MonitorWindow::hideEvent(QHideEvent* event) {
    timer_.stop();
    QWidget::hideEvent(event);
}

void MonitorWindow::refresh() {
    if (!isVisible()) {
        return;
    }
    MonitorLines fresh = monitorLines(m_);
    if (fresh != lines_) {
        lines_ = std::move(fresh);
        update();
    }
}

void MonitorWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Qt::black);
    const QFontMetrics metrics(font());
    for (int k = 0; k < 4; ++k) {
        // The y given to drawText is the baseline, hence the ascent: with ascent 11 and spacing
        // 14, k = 2 gives 4 + 11 + 28 = 43.
        painter.drawText(kMargin, kMargin + metrics.ascent() + k * metrics.lineSpacing(),
                         QString::fromStdString(lines_[k]));
    }
}

}  // namespace k8::ui
