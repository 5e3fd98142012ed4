#pragma once
// The on-screen message: a line of text drawn over the bottom of the TVC picture for
// kScreenMessageMs (the screenshot's file name, the plugged cartridge, what an addition to the
// program did), and a small steady mark in the picture's top-right corner while a session is
// recorded ("REC") or played back ("PLAY") or the machine is rewound ("REWIND").
//
// It is a widget of its own over the picture: the picture's image, and so the screenshots, the
// runner's pictures and the frames the renderer makes, never contain it.

#include <QString>
#include <QTimer>
#include <QWidget>

namespace k8::ui {

constexpr int kScreenMessageMs = 3000;

class ScreenMessage : public QWidget {
    Q_OBJECT
public:
    explicit ScreenMessage(QWidget* picture);

    // Shows `text` for kScreenMessageMs, in place of any message still shown.
    void showMessage(const QString& text);
    // The steady mark (empty: none).
    void setMark(const QString& mark);
    // The picture's size changed: the message covers it again.
    void fitPicture();

    const QString& message() const { return message_; }
    const QString& mark() const { return mark_; }
    QTimer& messageTimer() { return timer_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showIfAny();

    QString message_;
    QString mark_;
    QTimer timer_;
};

}  // namespace k8::ui
