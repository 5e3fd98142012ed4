/*
 * Draws a passing message and a steady mark on a transparent child widget laid over the picture.
 * Both texts go through showIfAny(), which hides the widget when neither is set; the timer clears
 * only the message, so a mark outlasts it. All sizes are worked out at paint time from the
 * widget's width, so fitPicture() must follow each change of the picture's size.
 */
#include "ui/screen_message.h"

#include <QPainter>

#include "video/renderer.h"

namespace k8::ui {

namespace {

// Sizes at scale 1 (the picture's 512 x 480 pixels); they grow with the picture.
constexpr int kTextPixels = 14;
constexpr int kMargin = 6;
const QColor kPlate(0, 0, 0, 170);
const QColor kMarkRed(255, 64, 64);

}  // namespace

ScreenMessage::ScreenMessage(QWidget* picture) : QWidget(picture) {
    setObjectName("ScreenMessage");
    // Clicks must reach the picture underneath, which this widget covers whole.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    timer_.setParent(this);
    timer_.setSingleShot(true);
    timer_.setInterval(kScreenMessageMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        message_.clear();
        showIfAny();
    });
    fitPicture();
    hide();
}

void ScreenMessage::showMessage(const QString& text) {
    message_ = text;
    // Starting a running timer restarts it, so a new message gets its full time whatever was left
    // of the old one's.
    timer_.start();
    showIfAny();
}

void ScreenMessage::setMark(const QString& mark) {
    if (mark != mark_) {
        mark_ = mark;
        showIfAny();
    }
}

void ScreenMessage::fitPicture() {
    setGeometry(parentWidget()->rect());
}

void ScreenMessage::showIfAny() {
    setVisible(!message_.isEmpty() || !mark_.isEmpty());
    update();
}

void ScreenMessage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // At a width of 1024 the scale is 1024 / 512 = 2: text of 28 pixels and a margin of 12.
    const double scale = static_cast<double>(width()) / kScreenWidth;
    QFont font = painter.font();
    font.setPixelSize(static_cast<int>(kTextPixels * scale));
    font.setBold(true);
    painter.setFont(font);
    const int margin = static_cast<int>(kMargin * scale);
    const QFontMetrics metrics(font);
    const auto plate = [&](const QString& text, int x, int y) {
        const QRect box(x, y, metrics.horizontalAdvance(text) + 2 * margin,
                        metrics.height() + margin);
        painter.fillRect(box, kPlate);
        return box;
    };
    if (!message_.isEmpty()) {
        const int y = height() - metrics.height() - 2 * margin;
        const QRect box = plate(message_, margin, y);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, message_);
    }
    if (!mark_.isEmpty()) {
        // Two of the three margins lie inside the plate, beside the text; the third is the gap to
        // the right edge.
        const int x = width() - metrics.horizontalAdvance(mark_) - 3 * margin;
        const QRect box = plate(mark_, x, margin);
        painter.setPen(kMarkRed);
        painter.drawText(box, Qt::AlignCenter, mark_);
    }
}

}  // namespace k8::ui
