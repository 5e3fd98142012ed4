/*
 * Clamps a window's frame to a screen's available area. placeWindow works on the frame's size, not
 * the client area's, because the wanted point is the frame's corner.
 */
#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace k8::ui {

QPoint placedInside(const QRect& frame, const QRect& available) {
    // QRect::right() is left + width - 1, hence the + 1: a 1920-wide area from 0 lets a 400-wide
    // frame start at 1520 at most. For a frame that is too wide, the outer max wins.
    const int x =
        std::max(available.left(), std::min(frame.left(), available.right() + 1 - frame.width()));
    const int y =
        std::max(available.top(), std::min(frame.top(), available.bottom() + 1 - frame.height()));
    return {x, y};
}

void placeWindow(QWidget& window, const QPoint& wanted, const QMargins& frameMargins) {
    const QSize frameSize =
        window.isVisible() ? window.frameGeometry().size() : window.size().grownBy(frameMargins);
    QScreen* screen = QGuiApplication::screenAt(wanted);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        window.move(wanted);
        return;
    }
    window.move(placedInside(QRect(wanted, frameSize), screen->availableGeometry()));
}

QMargins frameMarginsOf(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

}  // namespace k8::ui
