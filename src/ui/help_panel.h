#pragma once
// The help and about panel: covers the main window's client area, hidden at start. It holds the
// user help, a logo and the program icon, the title, the subtitle, the contact label and "OK".
// Shown, it leaves the keyboard with the picture (the keys go on reaching the TVC); the text
// takes it when clicked (it then scrolls with the cursor keys). Escape closes the panel.
//
// The contact address is the build setting KESTREL8_CONTACT. Empty (the default), the label
// shows nothing and a click on it does nothing; otherwise it shows the address in brackets in
// yellow, turns red under the mouse, and a click opens a "mailto:" link with the subject
// "KESTREL8" in the desktop's mail program (whether that works is not checked).

#include <QFrame>
#include <QLabel>
#include <QString>

class QPushButton;
class QTextEdit;

namespace k8::ui {

inline constexpr QColor kContactYellow{255, 255, 0};
inline constexpr QColor kContactRed{255, 0, 0};

class ContactLabel : public QLabel {
    Q_OBJECT
public:
    ContactLabel(const QString& address, QWidget* parent);
    const QString& address() const { return address_; }
    // The "mailto:" link a click opens; empty without an address.
    QString mailLink() const;
    void setTextColour(const QColor& colour);
    QColor textColour() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString address_;
};

class HelpPanel : public QFrame {
    Q_OBJECT
public:
    HelpPanel(QWidget* focusTarget, QWidget* parent);

    // "Help": shows the panel, or hides it when it is shown.
    void toggle();
    void close();

    QTextEdit& text() { return *text_; }
    QLabel& title() { return *title_; }
    QLabel& subtitle() { return *subtitle_; }
    ContactLabel& contact() { return *contact_; }
    QPushButton& okButton() { return *ok_; }

protected:
    // Moving over the rest of the panel makes the contact yellow again.
    void mouseMoveEvent(QMouseEvent* event) override;
    // Escape closes the panel.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QWidget* focusTarget_;
    QTextEdit* text_;
    QLabel* title_;
    QLabel* subtitle_;
    ContactLabel* contact_;
    QPushButton* ok_;
};

}  // namespace k8::ui
