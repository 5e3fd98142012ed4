/*
 * Builds the help panel from a drawn logo, an icon, a title, a contact line and a read-only text,
 * and shows or hides it. The contact line turns red when the pointer enters it, and mouse moves
 * that reach the panel turn it yellow again. Opening and closing both hand the keyboard focus to
 * the focus target, so showing the help does not take the keys away from it.
 */
#include "ui/help_panel.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

#include "ui/help_text.h"

namespace k8::ui {

namespace {

// The logo: the letters of the machine's name over a row of the TVC's colour bars.
QPixmap drawLogo() {
    QPixmap logo(160, 60);
    logo.fill(Qt::black);
    QPainter painter(&logo);
    const QColor bars[] = {Qt::blue, Qt::red,    Qt::magenta, Qt::green,
                           Qt::cyan, Qt::yellow, Qt::white,   Qt::darkGray};
    // Eight bars of 20 pixels fill the width of 160, and 46 + 14 reaches the bottom edge at 60.
    for (int k = 0; k < 8; ++k) {
        painter.fillRect(k * 20, 46, 20, 14, bars[k]);
    }
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(30);
    painter.setFont(font);
    painter.drawText(QRect(0, 4, 160, 40), Qt::AlignCenter, "TVC");
    return logo;
}

}  // namespace

// An empty address leaves the label blank, without even the brackets.
ContactLabel::ContactLabel(const QString& address, QWidget* parent)
    : QLabel(address.isEmpty() ? QString() : "(" + address + ")", parent), address_(address) {
    setObjectName("ContactLabel");
    // Plain text, so that no character of the address is taken for markup.
    setTextFormat(Qt::PlainText);
    setMouseTracking(true);
    setTextColour(kContactYellow);
}

QString ContactLabel::mailLink() const {
    return address_.isEmpty() ? QString() : "mailto:" + address_ + "?subject=KESTREL8";
}

void ContactLabel::setTextColour(const QColor& colour) {
    // palette() gives a read-only reference, so a copy is changed and set back; the other colour
    // roles stay as they were.
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

QColor ContactLabel::textColour() const {
    return palette().color(QPalette::WindowText);
}

void ContactLabel::enterEvent(QEnterEvent* event) {
    setTextColour(kContactRed);
    QLabel::enterEvent(event);
}

void ContactLabel::mousePressEvent(QMouseEvent* event) {
    // Taken here even when there is no address to open, so that the click does not go on to the
    // panel.
    event->accept();
    if (!address_.isEmpty()) {
        QDesktopServices::openUrl(QUrl(mailLink()));
    }
}

HelpPanel::HelpPanel(QWidget* focusTarget, QWidget* parent)
    : QFrame(parent), focusTarget_(focusTarget) {
    setObjectName("HelpPanel");
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    // The Window role is what the automatic background fill paints with. The labels inherit the
    // white text, except the contact line, which sets its own WindowText colour.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 0, 96));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    // Without tracking, moves arrive only while a button is held down, and mouseMoveEvent could
    // not reset the contact line as the pointer passes over the panel.
    setMouseTracking(true);

    auto* logo = new QLabel(this);
    logo->setPixmap(drawLogo());
    logo->setGeometry(16, 12, 160, 60);
    logo->setScaledContents(true);
    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(":/kestrel8/icon.png")
                        .scaled(56, 56, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    icon->setGeometry(500, 14, 56, 56);
    icon->setScaledContents(true);

    title_ = new QLabel(helpTitle(), this);
    title_->setObjectName("HelpTitle");
    QFont titleFont = title_->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    title_->setFont(titleFont);
    title_->setGeometry(192, 10, 300, 28);
    subtitle_ = new QLabel(kHelpSubtitle, this);
    subtitle_->setGeometry(192, 38, 300, 20);
    contact_ = new ContactLabel(QStringLiteral(K8_CONTACT), this);
    contact_->setGeometry(192, 58, 300, 20);

    text_ = new QTextEdit(this);
    text_->setObjectName("HelpText");
    text_->setReadOnly(true);
    text_->setPlainText(QString::fromStdString(helpText()));
    text_->setGeometry(16, 84, 543, 404);

    ok_ = new QPushButton("OK", this);
    ok_->setGeometry(247, 498, 80, 30);
    connect(ok_, &QPushButton::clicked, this, &HelpPanel::close);
    // Hidden explicitly, so that the panel stays closed when its parent is shown.
    hide();
}

void HelpPanel::toggle() {
    // isHidden tells whether the panel itself was hidden; isVisible would also be false for an
    // open panel whose parent is not on the screen.
    if (!isHidden()) {
        close();
    } else {
        show();
        raise();
        focusTarget_->setFocus();
    }
}

// Hides the panel directly, without the close event that QWidget::close sends. The OK button,
// Escape and toggle all come through here.
void HelpPanel::close() {
    hide();
    focusTarget_->setFocus();
}

// As opening leaves the focus with the target, Escape gets here only once the focus is inside the
// panel and the widget holding it lets the key pass.
void HelpPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QFrame::keyPressEvent(event);
}

void HelpPanel::mouseMoveEvent(QMouseEvent* event) {
    // Set on each move without asking whether the line was red; the base class still gets the
    // event.
    contact_->setTextColour(kContactYellow);
    QFrame::mouseMoveEvent(event);
}

}  // namespace k8::ui
