#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>

#include "core/media/cartridge.h"
#include "core/session/recording.h"
#include "core/session/replay.h"
#include "ui/emulator.h"
#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "ui/rewind_control.h"
#include "ui/screen_message.h"
#include "ui/screen_picture.h"
#include "ui/ui_resources.h"
#include "ui/window_placement.h"
#include "video/colour.h"

namespace k8::ui {

ClientArea::ClientArea(QWidget* parent) : QWidget(parent) {
    setObjectName("ClientArea");
    setFixedSize(kClientWidth, kClientHeight);
    // Qt does not clear the widget before a paint event with this attribute, so paintBackground
    // has to cover every pixel; both of its variants begin by filling the whole area.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClientArea::setBorderColour(const QColor& colour) {
    // redraw calls this at every timer tick; the comparison keeps an unchanged border from causing
    // a repaint.
    if (colour != border_) {
        border_ = colour;
        update();
    }
}

// Only this widget's size changes here. Painting stays in unscaled units, because paintEvent
// scales the painter by the same factor; the child widgets are neither moved nor resized.
void ClientArea::setScale(int scale) {
    scale_ = scale;
    setFixedSize(kClientWidth * scale, kClientHeight * scale);
    update();
}

void ClientArea::paintBackground(QPainter& painter, const QColor& border) {
    const QRect whole(0, 0, kClientWidth, kClientHeight);
    if constexpr (kFullBuild) {
        painter.fillRect(whole, border);
    } else {
        painter.fillRect(whole, kClientGrey);
        const int inner = kPictureOffset - kBorderStripWidth;
        // The top and bottom strips are this wide and so include the corners; the side strips are
        // only as high as the picture, and the four never overlap.
        const int outerWidth = kScreenWidth + 2 * kBorderStripWidth;
        // Above, below, left and right of the picture.
        painter.fillRect(inner, inner, outerWidth, kBorderStripWidth, border);
        painter.fillRect(inner, kPictureOffset + kScreenHeight, outerWidth, kBorderStripWidth,
                         border);
        painter.fillRect(inner, kPictureOffset, kBorderStripWidth, kScreenHeight, border);
        painter.fillRect(kPictureOffset + kScreenWidth, kPictureOffset, kBorderStripWidth,
                         kScreenHeight, border);
    }
}

void ClientArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.scale(scale_, scale_);
    paintBackground(painter, border_);
}

Stage::Stage(QWidget* parent) : QWidget(parent) {
    setObjectName("Stage");
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
}

void Stage::centreClient() {
    if (client_ != nullptr) {
        // A stage 1920 wide and a client 1216 wide give x = (1920 - 1216) / 2 = 352. A client
        // larger than the stage gets a negative offset and is cut off about equally on both sides.
        client_->move((width() - client_->width()) / 2, (height() - client_->height()) / 2);
    }
}

// Runs when the stage changes size. A change of the client's size alone does not come through here
// and needs its own call of centreClient.
void Stage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    centreClient();
}

MainWindow::MainWindow(Emulator& emulator)
    : QMainWindow(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                               Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                               Qt::CustomizeWindowHint),
      emulator_(emulator),
      m_(emulator.machine()),
      shownFrame_(std::make_unique<ShownFrame>()) {
    registerUiResources();
    setObjectName("Screen1");
    setWindowTitle("KESTREL8");
    setWindowIcon(QIcon(":/kestrel8/icon.png"));

    stage_ = new Stage(this);
    setCentralWidget(stage_);
    client_ = new ClientArea(stage_);
    stage_->setClient(client_);
    stage_->setFixedSize(client_->size());
    picture_ = new ScreenPicture(m_, client_);
    picture_->move(kPictureOffset, kPictureOffset);
    picture_->installEventFilter(this);
    message_ = new ScreenMessage(picture_);
    filePanel_ = new FilePanel(m_, picture_, client_);
    helpPanel_ = new HelpPanel(picture_, client_);
    helpPanel_->setGeometry(0, 0, kClientWidth, kClientHeight);
    connect(filePanel_, &FilePanel::fileLoaded, this, &MainWindow::addRecent);
    setAcceptDrops(true);

    buildMenus();
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    centreOnScreen();

    // A child of the window, so that it is found by its name like the controls.
    redrawTimer_.setParent(this);
    redrawTimer_.setObjectName("Timer2");
    redrawTimer_.setInterval(kRedrawIntervalMs);
    connect(&redrawTimer_, &QTimer::timeout, this, &MainWindow::redraw);
    redrawTimer_.start();
}

// Defined here, where ShownFrame is a complete type, as destroying its unique_ptr requires.
MainWindow::~MainWindow() = default;

void MainWindow::centreOnScreen() {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QMargins frame = frameMarginsOf(*this);
        const QSize outer = sizeHint().grownBy(frame);
        const QPoint corner =
            screen->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2);
        placeWindow(*this, corner, frame);
    }
}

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
    file->addSeparator();
    // F2 (no TVC key): the window holds the item too, so that the key also works in full screen.
    QAction* paste = file->addAction("Paste text");
    paste->setShortcut(Qt::Key_F2);
    connect(paste, &QAction::triggered, this, &MainWindow::pasteText);
    addAction(paste);
    cancelPaste_ = file->addAction("Cancel paste");
    cancelPaste_->setEnabled(false);
    connect(cancelPaste_, &QAction::triggered, this, [this] {
        cancelTyping();
        focusPicture();
    });
    file->addSeparator();
    recentMenu_ = file->addMenu("Recent");
    recentMenu_->setObjectName("Recent");
    rebuildRecentMenu();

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
    buildViewMenu(addMenu("View"));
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
    options->addSeparator();
    QMenu* keyboard = options->addMenu("Keyboard");
    keyboard->setObjectName("Keyboard");
    buildKeyboardMenu(keyboard);
    for (const SpeedMenuItem& item : speedItems()) {
        QAction* action = speed->addAction(item.caption);
        action->setCheckable(true);
        const SpeedItem which = item.item;
        connect(action, &QAction::triggered, this, [this, which] { speedCommand(which); });
        speedMarks_.emplace_back(which, action);
        if (which == SpeedItem::Pause) {
            // The host's Pause key; the window holds the item too, so that the key also works
            // in full screen, where the menu bar is hidden.
            action->setShortcut(Qt::Key_Pause);
            addAction(action);
        }
    }

    QAction* help = menuBar()->addAction("Help");
    connect(help, &QAction::triggered, this, [this] {
        helpPanel_->toggle();
        focusPicture();
    });
    showMarks();

    // F10 (no TVC key): the menus from the keyboard.
    auto* menus = new QAction("Menus", this);
    menus->setShortcut(Qt::Key_F10);
    connect(menus, &QAction::triggered, this, &MainWindow::openMenus);
    addAction(menus);
    menusPopup_ = new QMenu(this);
    menusPopup_->setObjectName("MenusPopup");

    // However a menu closes (a command, Escape, a click elsewhere), the keys go back to the
    // machine: the menu bar would otherwise keep them, and Enter would open the menu again.
    for (QMenu* menu : findChildren<QMenu*>()) {
        connect(menu, &QMenu::aboutToHide, this, [this] {
            QTimer::singleShot(0, this, [this] {
                if (QApplication::activePopupWidget() == nullptr) {
                    focusPicture();
                }
            });
        });
    }
}

void MainWindow::showMarks() {
    for (const auto& [mark, action] : marks_) {
        action->setChecked(m_.settings.*mark);
    }
    for (const auto& [item, action] : speedMarks_) {
        action->setChecked(speedMarked(m_.settings.speed, item));
    }
}

void MainWindow::optionCommand(bool Settings::*mark) {
    toggleOption(m_.settings, mark);
    // Tested after the toggle, so that the emulator is given the new value of the setting.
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

bool MainWindow::panelOpen() const {
    return !filePanel_->isHidden() || !helpPanel_->isHidden();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Only presses aimed at the picture are filtered; other events, releases among them, take the
    // normal way.
    if (watched == picture_ && event->type() == QEvent::KeyPress) {
        return filterPictureKey(static_cast<QKeyEvent*>(event));
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::filterPictureKey(QKeyEvent* event) {
    const bool escape = event->key() == Qt::Key_Escape;
    // Escape (no TVC key) closes an open panel; every other key goes on to the machine.
    if (escape && panelOpen()) {
        filePanel_->cancel();
        helpPanel_->close();
        return true;
    }
    if (escape && typing()) {
        cancelTyping();
        return true;
    }
    if (escape && fullScreen_) {
        setFullScreen(false);
        return true;
    }
    return false;
}

void MainWindow::showSpeedCaption(const QString& caption) {
    setWindowTitle(caption);
}

void MainWindow::showMessage(const QString& text) {
    message_->showMessage(text);
}

void MainWindow::refreshMessages() {
    if (m_.cartridgeFile != shownCartridge_) {
        shownCartridge_ = m_.cartridgeFile;
        if (!shownCartridge_.empty()) {
            showMessage("cartridge: " +
                        QFileInfo(QString::fromStdString(shownCartridge_)).fileName());
        }
    }
    QString mark;
    if (emulator_.rewindControl().active()) {
        mark = "REWIND";
    } else if (recording(m_)) {
        mark = "REC";
    } else if (playing(m_)) {
        mark = "PLAY";
    }
    message_->setMark(mark);
}

void MainWindow::loadCas() {
    filePanel_->openFor(FileCommand::LoadCas);
}
void MainWindow::saveCas() {
    filePanel_->openFor(FileCommand::SaveCas);
}
void MainWindow::loadSnap() {
    filePanel_->openFor(FileCommand::LoadSnap);
}
void MainWindow::saveSnap() {
    filePanel_->openFor(FileCommand::SaveSnap);
}
void MainWindow::loadCrt() {
    filePanel_->openFor(FileCommand::LoadCrt);
}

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
    refreshMessages();
    drawBorder();
    // A frame made of what the one on show was made of would be the same picture: it is
    // neither drawn nor repainted.
    if (shownFrame_->changeTo(m_)) {
        renderFrame(m_, picture_->frameBytes());
        picture_->update();
    }
}

// Compares the full caption and returns the first match, or null when there is none.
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
    // An entry such as "Reset" is a plain action without a menu, so looking for an item under it
    // gives null.
    if (entry == nullptr || entry->menu() == nullptr) {
        return nullptr;
    }
    // Looks at the menu's own items only, not into submenus; where captions repeat, as the dashed
    // rows in File do, the first one is returned.
    for (QAction* action : entry->menu()->actions()) {
        if (action->text() == caption) {
            return action;
        }
    }
    return nullptr;
}

void MainWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    // main turns off Qt's quitting on the last closed window, so closing has to tell the emulator
    // to stop; 0 is the exit status passed on.
    emulator_.quit(0);
}

}  // namespace k8::ui
