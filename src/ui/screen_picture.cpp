#include "ui/screen_picture.h"

#include <QKeyEvent>
#include <QPainter>
#include <cstring>

#include "ui/key_map.h"

namespace k8::ui {

ScreenPicture::ScreenPicture(Machine& m, QWidget* parent)
    : QWidget(parent), m_(m), image_(kScreenWidth, kScreenHeight, QImage::Format_RGB32) {
    setObjectName("Picture1");
    setFixedSize(kScreenWidth, kScreenHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(Qt::black);
}

void ScreenPicture::showFrame(const ScreenBits& bits) {
    // ScreenBits rows are blue, green, red, 0 per pixel: the bytes of Format_RGB32 on a
    // little-endian host, whose fourth byte Qt does not read.
    static_assert(kScreenRowBytes == kScreenWidth * 4);
    std::memcpy(image_.bits(), bits.bytes.data(), bits.bytes.size());
    update();
}

void ScreenPicture::setScale(int scale) {
    setFixedSize(kScreenWidth * scale, kScreenHeight * scale);
}

void ScreenPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Without smooth transformation (the painter's default) the image is scaled by repeating
    // pixels: a whole-number scale keeps every edge sharp.
    painter.drawImage(rect(), image_);
}

void ScreenPicture::keyPressEvent(QKeyEvent* event) {
    const int code = virtualKeyOf(event->nativeScanCode(), event->key(),
                                  event->modifiers().testFlag(Qt::KeypadModifier));
    if (code != 0) {
        m_.keyInput.press(m_.state, code, event->isAutoRepeat());
    }
    event->accept();
}

void ScreenPicture::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats as further presses only; X11 pairs each repeat with a release.
    if (event->isAutoRepeat()) {
        event->accept();
        return;
    }
    const int code = virtualKeyOf(event->nativeScanCode(), event->key(),
                                  event->modifiers().testFlag(Qt::KeypadModifier));
    if (code != 0) {
        m_.keyInput.release(m_.state, code);
    }
    event->accept();
}

bool ScreenPicture::focusNextPrevChild(bool) {
    return false;
}

}  // namespace k8::ui
