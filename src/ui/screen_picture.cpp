#include "ui/screen_picture.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

#include "core/hardware/keyboard.h"

namespace k8::ui {

ScreenPicture::ScreenPicture(Machine& m, QWidget* parent)
    : QWidget(parent), m_(m), image_(kScreenWidth, kScreenHeight, QImage::Format_RGB32) {
    setObjectName("Picture1");
    setFixedSize(kScreenWidth, kScreenHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    image_.fill(Qt::black);
}

ScreenBytes ScreenPicture::frameBytes() {
    // The renderer's rows are blue, green, red, 0 per pixel: the bytes of Format_RGB32 on a
    // little-endian host, whose fourth byte Qt does not read. A 512-pixel row of it has no
    // padding, so the image is the renderer's buffer byte for byte.
    static_assert(kScreenRowBytes == kScreenWidth * 4);
    Q_ASSERT(image_.bytesPerLine() == kScreenRowBytes);
    return ScreenBytes(image_.bits(), kScreenBitsSize);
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

void ScreenPicture::setKeyboardMode(KeyboardMode mode) {
    releaseAll();
    mode_ = mode;
}

HostKey ScreenPicture::hostKeyOf(const QKeyEvent& event) const {
    HostKey key;
    key.scanCode = event.nativeScanCode();
    key.qtKey = event.key();
    key.keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    key.ctrl = event.modifiers().testFlag(Qt::ControlModifier);
    const QList<uint> text = event.text().toUcs4();
    if (text.size() == 1) {
        key.character = text.front();
    }
    return key;
}

const HostLayout& ScreenPicture::layoutFor(const QKeyEvent& event) {
    return layout_.layoutFor(event.nativeScanCode(), event.nativeVirtualKey(),
                             event.nativeModifiers());
}

std::vector<ScreenPicture::HeldKey>::iterator ScreenPicture::findHeld(uint64_t hostKey) {
    return std::find_if(held_.begin(), held_.end(),
                        [hostKey](const HeldKey& held) { return held.hostKey == hostKey; });
}

int ScreenPicture::tvcCodeOf(const QKeyEvent& event) {
    return tvcKeyOf(hostKeyOf(event), layoutFor(event), mode_).code;
}

bool ScreenPicture::isHostShift(const TvcKey& tvc) {
    return tvc.code == vk::Shift && tvc.shift == TvcShift::AsHeld;
}

void ScreenPicture::keyPressEvent(QKeyEvent* event) {
    event->accept();
    const HostKey key = hostKeyOf(*event);
    const uint64_t identity = hostKeyIdentity(key);
    if (const auto held = findHeld(identity); held != held_.end()) {
        // The host repeats a held key: the TVC key it pressed stays down (and is set again
        // after a cold start cleared the matrix).
        if (!isHostShift(held->tvc)) {
            m_.keyInput.press(m_.state, held->tvc.code, true);
        } else if (shiftDown_) {
            m_.keyInput.press(m_.state, vk::Shift, true);
        }
        return;
    }
    const TvcKey tvc = tvcKeyOf(key, layoutFor(*event), mode_);
    if (tvc.code == 0) {
        return;
    }
    held_.push_back({identity, tvc});
    if (isHostShift(tvc)) {
        putShift();
        return;
    }
    if (tvc.shift != TvcShift::AsHeld) {
        putShift();
    }
    m_.keyInput.press(m_.state, tvc.code, event->isAutoRepeat());
}

void ScreenPicture::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
    // A held key repeats as further presses only; X11 pairs each repeat with a release.
    if (event->isAutoRepeat()) {
        return;
    }
    const HostKey key = hostKeyOf(*event);
    const auto held = findHeld(hostKeyIdentity(key));
    if (held == held_.end()) {
        // Pressed before the picture had the focus: let go of the key it names now.
        const int code = tvcKeyOf(key, layoutFor(*event), mode_).code;
        if (code != 0) {
            m_.keyInput.release(m_.state, code);
        }
        return;
    }
    const TvcKey tvc = held->tvc;
    held_.erase(held);
    if (!isHostShift(tvc)) {
        m_.keyInput.release(m_.state, tvc.code);
    }
    if (isHostShift(tvc) || tvc.shift != TvcShift::AsHeld) {
        putShift();
    }
}

void ScreenPicture::putShift() {
    // The newest held key that forces the Shift decides; without one the host's Shift does.
    bool down = false;
    for (const HeldKey& held : held_) {
        down = down || isHostShift(held.tvc);
    }
    for (auto held = held_.rbegin(); held != held_.rend(); ++held) {
        if (held->tvc.shift != TvcShift::AsHeld) {
            down = held->tvc.shift == TvcShift::Down;
            break;
        }
    }
    if (down == shiftDown_) {
        return;
    }
    shiftDown_ = down;
    if (down) {
        m_.keyInput.press(m_.state, vk::Shift, false);
    } else {
        m_.keyInput.release(m_.state, vk::Shift);
    }
}

void ScreenPicture::releaseAll() {
    for (const HeldKey& held : held_) {
        if (!isHostShift(held.tvc)) {
            m_.keyInput.release(m_.state, held.tvc.code);
        }
    }
    held_.clear();
    putShift();
}

bool ScreenPicture::focusNextPrevChild(bool) {
    return false;
}

}  // namespace k8::ui
