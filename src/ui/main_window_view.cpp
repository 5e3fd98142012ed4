// The main window's View menu: the scale of the window, full screen, the screenshot and the
// sound volume, and F10, which opens the menus from the keyboard.

#include <QActionGroup>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QSignalBlocker>
#include <QSlider>
#include <QWidgetAction>
#include <algorithm>

#include "core/host/notices.h"
#include "ui/emulator.h"
#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "ui/main_window.h"
#include "ui/scaled_widgets.h"
#include "ui/screen_message.h"
#include "ui/screen_picture.h"
#include "ui/screenshot.h"
#include "ui/window_placement.h"

namespace k8::ui {

int fittingScale(const QSize& area) {
    return std::max(1, std::min(area.width() / kClientWidth, area.height() / kClientHeight));
}

void MainWindow::buildViewMenu(QMenu* view) {
    scaleGroup_ = new QActionGroup(view);
    for (int scale = 1; scale <= kMaxScale; ++scale) {
        QAction* action = view->addAction(QString("Scale %1×").arg(scale));
        action->setCheckable(true);
        action->setChecked(scale == scale_);
        scaleGroup_->addAction(action);
        connect(action, &QAction::triggered, this, [this, scale] {
            setScale(scale);
            focusPicture();
        });
    }
    connect(view, &QMenu::aboutToShow, this, &MainWindow::offerFittingScales);
    offerFittingScales();
    view->addSeparator();
    fullScreenAction_ = view->addAction("Full screen");
    fullScreenAction_->setCheckable(true);
    fullScreenAction_->setShortcut(Qt::Key_F11);
    connect(fullScreenAction_, &QAction::triggered, this, [this](bool on) { setFullScreen(on); });
    QAction* screenshot = view->addAction("Screenshot");
    screenshot->setShortcut(Qt::Key_F12);
    connect(screenshot, &QAction::triggered, this, [this] {
        takeScreenshot();
        focusPicture();
    });
    // The window holds the keyed items too: their keys also work in full screen, where the
    // menu bar is hidden.
    addAction(fullScreenAction_);
    addAction(screenshot);
    view->addSeparator();
    QMenu* volume = view->addMenu("Volume");
    volume->setObjectName("Volume");
    buildVolumeMenu(volume);
}

void MainWindow::buildVolumeMenu(QMenu* volume) {
    auto* row = new QWidget(volume);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    volumeSlider_ = new QSlider(Qt::Horizontal, row);
    volumeSlider_->setObjectName("VolumeSlider");
    volumeSlider_->setRange(0, 100);
    volumeSlider_->setSingleStep(5);
    volumeSlider_->setPageStep(25);
    volumeSlider_->setMinimumWidth(120);
    volumeSlider_->setValue(volume_);
    volumeLabel_ = new QLabel(row);
    volumeLabel_->setMinimumWidth(40);
    layout->addWidget(volumeSlider_);
    layout->addWidget(volumeLabel_);
    auto* slider = new QWidgetAction(volume);
    slider->setDefaultWidget(row);
    volume->addAction(slider);
    muteAction_ = volume->addAction("Mute");
    muteAction_->setCheckable(true);
    connect(volumeSlider_, &QSlider::valueChanged, this,
            [this](int percent) { setVolume(percent, mute_); });
    connect(muteAction_, &QAction::triggered, this, [this](bool on) { setVolume(volume_, on); });
    setVolume(volume_, mute_);
}

void MainWindow::setVolume(int percent, bool mute) {
    volume_ = std::clamp(percent, 0, 100);
    mute_ = mute;
    {
        const QSignalBlocker quiet(volumeSlider_);
        volumeSlider_->setValue(volume_);
    }
    muteAction_->setChecked(mute_);
    volumeLabel_->setText(QString("%1 %").arg(volume_));
    emulator_.audio().setVolume(mute_ ? 0 : volume_);
}

void MainWindow::setScale(int scale) {
    scale_ = std::clamp(scale, 1, kMaxScale);
    scaleGroup_->actions()[scale_ - 1]->setChecked(true);
    if (fullScreen_) {
        return;  // the window's scale comes back when full screen ends
    }
    applyClientScale(scale_);
    stage_->setFixedSize(client_->size());
    if (isVisible()) {
        adjustSize();
        placeWindow(*this, pos(), frameMarginsOf(*this));
    }
}

bool MainWindow::scaleFits(int scale) const {
    const QScreen* screen = this->screen();
    if (scale <= 1 || screen == nullptr) {
        return scale <= 1;
    }
    const QSize client(kClientWidth * scale,
                       kClientHeight * scale + menuBar()->sizeHint().height());
    const QSize outer = client.grownBy(frameMarginsOf(*this));
    const QSize available = screen->availableGeometry().size();
    return outer.width() <= available.width() && outer.height() <= available.height();
}

int MainWindow::largestFittingScale() const {
    int scale = 1;
    while (scale < kMaxScale && scaleFits(scale + 1)) {
        ++scale;
    }
    return scale;
}

void MainWindow::offerFittingScales() {
    const QList<QAction*> items = scaleGroup_->actions();
    for (int scale = 1; scale <= kMaxScale; ++scale) {
        const bool fits = scaleFits(scale);
        QAction* item = items[scale - 1];
        item->setEnabled(fits);
        item->setText(fits ? QString("Scale %1×").arg(scale)
                           : QString("Scale %1× (larger than the screen)").arg(scale));
    }
}

void MainWindow::applyClientScale(int scale) {
    client_->setScale(scale);
    picture_->setScale(scale);
    message_->fitPicture();
    picture_->move(kPictureOffset * scale, kPictureOffset * scale);
    scalePanel(*filePanel_, scale);
    scalePanel(*helpPanel_, scale);
    stage_->centreClient();
}

void MainWindow::setFullScreen(bool on) {
    fullScreenAction_->setChecked(on);
    if (on == fullScreen_) {
        return;
    }
    fullScreen_ = on;
    if (on) {
        normalPosition_ = pos();
        const QRect area = screen()->geometry();
        menuBar()->hide();
        applyClientScale(fittingScale(area.size()));
        // A window of fixed size is one the window manager will not put in its full-screen
        // state: while full screen the window takes any size, and the stage fills it.
        layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
        stage_->setMinimumSize(0, 0);
        stage_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        // Without a window manager nothing moves or sizes the window: it covers the screen here.
        setGeometry(area);
        showFullScreen();
    } else {
        showNormal();
        menuBar()->show();
        applyClientScale(scale_);
        stage_->setFixedSize(client_->size());
        layout()->setSizeConstraint(QLayout::SetFixedSize);
        move(normalPosition_);
    }
    stage_->centreClient();
    focusPicture();
}

QPoint MainWindow::normalPosition() const {
    return fullScreen_ ? normalPosition_ : pos();
}

QString MainWindow::takeScreenshot() {
    const QString directory = QString::fromStdString(m_.directory);
    const QString name = screenshotFileName(directory, QDateTime::currentDateTime());
    const QString error = writeScreenshot(
        screenshotImage(picture_->image(), client_->borderColour()), directory, name);
    if (!error.isEmpty()) {
        postNotice(m_.notices, NoticeKind::ErrorBox, "Error",
                   ("Cannot write the screenshot " + name + ": " + error).toStdString());
        return {};
    }
    showMessage("screenshot " + name);
    return name;
}

void MainWindow::openMenus() {
    // The menu bar's entries as one pop-up menu: all of them, the commands Reset, Reset2 and
    // Help as well as the menus, can be reached with the cursor keys and Enter, and it works in
    // full screen, where the menu bar is hidden.
    menusPopup_->clear();
    menusPopup_->addActions(menuBar()->actions());
    menusPopup_->popup(stage_->mapToGlobal(QPoint(0, 0)));
}

}  // namespace k8::ui
