#include "ui/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

#include "ui/emulator.h"
#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "media/cartridge.h"
#include "ui/screen_picture.h"
#include "ui/ui_resources.h"
#include "video/colour.h"

namespace k8::ui {

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {
    setObjectName("ClientArea");
    setFixedSize(kClientWidth, kClientHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientArea::setBorderColour(const QColor& colour) {
    if (colour != border_) {
        border_ = colour;
        update();
    }
}

void ClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if constexpr (kFullBuild) {
        painter.fillRect(rect(), border_);
    } else {
        painter.fillRect(rect(), kClientGrey);
        const int inner = kPictureOffset - kBorderStripWidth;
        const int outerWidth = kScreenWidth + 2 * kBorderStripWidth;
        // Above, below, left and right of the picture.
        painter.fillRect(inner, inner, outerWidth, kBorderStripWidth, border_);
        painter.fillRect(inner, kPictureOffset + kScreenHeight, outerWidth, kBorderStripWidth,
                         border_);
        painter.fillRect(inner, kPictureOffset, kBorderStripWidth, kScreenHeight, border_);
        painter.fillRect(kPictureOffset + kScreenWidth, kPictureOffset, kBorderStripWidth,
                         kScreenHeight, border_);
    }
}

MainWindow::MainWindow(Emulator& emulator)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                               Qt::CustomizeWindowHint),
      emulator_(emulator),
      m_(emulator.machine()),
      screenBits_(std::make_unique<ScreenBits>()) {
    registerUiResources();
    setObjectName("Screen1");
    setWindowTitle("KESTREL8");
    setWindowIcon(QIcon(":/kestrel8/icon.png"));

    client_ = new ClientArea(this);
    setCentralWidget(client_);
    picture_ = new ScreenPicture(m_, client_);
    picture_->move(kPictureOffset, kPictureOffset);
    filePanel_ = new FilePanel(m_, picture_, client_);
    helpPanel_ = new HelpPanel(picture_, client_);
    helpPanel_->setGeometry(0, 0, kClientWidth, kClientHeight);

    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize outer = sizeHint();
        move(screen->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
    }

    // A child of the window, so that it is found by its name like the controls.
    redrawTimer_.setParent(this);
    redrawTimer_.setObjectName("Timer2");
    redrawTimer_.setInterval(kRedrawIntervalMs);
    connect(&redrawTimer_, &QTimer::timeout, this, &MainWindow::redraw);
    redrawTimer_.start();
}

MainWindow::~MainWindow() = default;

QMenu* MainWindow::addMenu(const QString& caption) {
    QMenu* menu = menuBar()->addMenu(caption);
    menu->setObjectName(caption);
    return menu;
}

void MainWindow::addCommand(QMenu* menu, const QString& caption, void (MainWindow::*command)()) {
    QAction* action = menu->addAction(caption);
    connect(action, &QAction::triggered, this, command);
}

void MainWindow::buildMenus() {
    QMenu* file = addMenu("File");
    addCommand(file, "Load cas", &MainWindow::loadCas);
    addCommand(file, "Save cas", &MainWindow::saveCas);
    addCommand(file, "-------------", &MainWindow::nothing);
    addCommand(file, "Load Snap", &MainWindow::loadSnap);
    addCommand(file, "Save Snap", &MainWindow::saveSnap);
    addCommand(file, "-------------", &MainWindow::nothing);
    addCommand(file, "Load CRT", &MainWindow::loadCrt);
    addCommand(file, "Unload", &MainWindow::unload);

    QAction* reset = menuBar()->addAction("Reset");
    connect(reset, &QAction::triggered, this, [this] {
        emulator_.warmReset();
        focusPicture();
    });
    QAction* reset2 = menuBar()->addAction("Reset2");
    connect(reset2, &QAction::triggered, this, [this] {
        emulator_.coldStart();
        focusPicture();
    });

    QMenu* options = addMenu("Options");
    QMenu* speed = addMenu("Speed");
    QMenu* patch = addMenu("Patch");
    for (const OptionItem& item : optionItems()) {
        QMenu* menu = QString(item.menu) == "Options" ? options : patch;
        QAction* action = menu->addAction(item.caption);
        action->setCheckable(true);
        action->setVisible(!item.hidden);
        const auto mark = item.mark;
        connect(action, &QAction::triggered, this, [this, mark] { optionCommand(mark); });
        marks_.emplace_back(mark, action);
    }
    for (const SpeedMenuItem& item : speedItems()) {
        QAction* action = speed->addAction(item.caption);
        action->setCheckable(true);
        const SpeedItem which = item.item;
        connect(action, &QAction::triggered, this, [this, which] { speedCommand(which); });
        marks_.emplace_back(item.mark, action);
    }

    QAction* help = menuBar()->addAction("Help");
    connect(help, &QAction::triggered, this, [this] {
        helpPanel_->toggle();
        focusPicture();
    });
    showMarks();
}

void MainWindow::showMarks() {
    for (const auto& [mark, action] : marks_) {
        action->setChecked(m_.settings.*mark);
    }
}

void MainWindow::optionCommand(bool Settings::*mark) {
    toggleOption(m_.settings, mark);
    if (mark == &Settings::debug) {
        emulator_.setDebugShown(m_.settings.debug);
    }
    showMarks();
    focusPicture();
}

void MainWindow::speedCommand(SpeedItem item) {
    applySpeedCommand(m_.settings, item);
    showMarks();
    focusPicture();
}

void MainWindow::loadCas() { filePanel_->openFor(FileCommand::LoadCas); }
void MainWindow::saveCas() { filePanel_->openFor(FileCommand::SaveCas); }
void MainWindow::loadSnap() { filePanel_->openFor(FileCommand::LoadSnap); }
void MainWindow::saveSnap() { filePanel_->openFor(FileCommand::SaveSnap); }
void MainWindow::loadCrt() { filePanel_->openFor(FileCommand::LoadCrt); }

void MainWindow::unload() {
    unloadCrt(m_);
    filePanel_->hide();
    focusPicture();
}

void MainWindow::nothing() {
    focusPicture();
}

void MainWindow::focusPicture() {
    picture_->setFocus();
}

void MainWindow::drawBorder() {
    const Rgb border = borderRgb(m_);
    client_->setBorderColour(QColor(border.r, border.g, border.b));
}

void MainWindow::redraw() {
    drawBorder();
    renderFrame(m_, *screenBits_);
    picture_->showFrame(*screenBits_);
}

QAction* MainWindow::menuBarEntry(const QString& caption) const {
    for (QAction* action : menuBar()->actions()) {
        if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

QAction* MainWindow::menuItem(const QString& menu, const QString& caption) const {
    QAction* entry = menuBarEntry(menu);
    if (entry == nullptr || entry->menu() == nullptr) {
        return nullptr;
    }
    for (QAction* action : entry->menu()->actions()) {
        if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emulator_.quit(0);
}

}  // namespace k8::ui
