#pragma once
// Picture1, the TVC screen: a 512 x 480 picture that keeps the last frame handed to it, and the
// widget that receives the keys of the TVC keyboard while it has the focus. At a larger scale
// every pixel of the frame is drawn as a sharp square of scale x scale screen pixels.

#include <QImage>
#include <QWidget>

#include "core/machine.h"
#include "video/renderer.h"

namespace k8::ui {

class ScreenPicture : public QWidget {
    Q_OBJECT
public:
    ScreenPicture(Machine& m, QWidget* parent);

    // The hand-over: the whole buffer replaces the picture's image in one copy, then a repaint.
    void showFrame(const ScreenBits& bits);
    const QImage& image() const { return image_; }
    // The size becomes 512 x 480 times `scale`.
    void setScale(int scale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Tab is a key like any other here, not a focus move.
    bool focusNextPrevChild(bool next) override;

private:
    Machine& m_;
    QImage image_;
};

}  // namespace k8::ui
