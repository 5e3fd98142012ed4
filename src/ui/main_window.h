#pragma once
// Screen1, the main window: the TVC screen with the border colour around it, the menu bar, the
// help panel and the file panel.
//
// The client area is 575 x 544 pixels at scale 1, fixed, with Picture1 (512 x 480) 32 pixels from
// its left and top edges. In the full build the whole client area shows the border colour; in the
// small build it is grey and four strips framing the picture show the border, repainted by every
// frame. The menus' check marks are the option state (Machine::settings); menu commands give the
// keyboard focus back to the picture.
//
// The View menu shows the whole client area at 1 to 4 times its size, every TVC pixel a sharp
// square of screen pixels, or in full screen at the largest whole scale that fits, centred on
// black (main_window_view.cpp). Media files come from anywhere through the command line, a drop
// on the window or File / Recent (main_window_media.cpp). The picture keeps the keyboard while
// the file panel or the help panel is open, and its keys go on reaching the machine; Escape
// closes the panel, and without one leaves full screen.

#include <QColor>
#include <QMainWindow>
#include <QPoint>
#include <QTimer>
#include <memory>

#include "core/host/typing.h"
#include "core/machine.h"
#include "ui/keyboard_modes.h"
#include "ui/options.h"
#include "ui/recent_files.h"
#include "video/frame_inputs.h"
#include "video/renderer.h"

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSlider;

namespace k8::ui {

class Emulator;
class FilePanel;
class HelpPanel;
class ScreenMessage;
class ScreenPicture;

constexpr int kClientWidth = 575;
constexpr int kClientHeight = 544;
constexpr int kPictureOffset = 32;
constexpr int kRedrawIntervalMs = 38;
// The small build's border strips: this wide, right around the picture.
constexpr int kBorderStripWidth = 16;
inline constexpr QColor kClientGrey{128, 128, 128};

constexpr int kMaxScale = 4;
// The largest whole scale at which the client area fits into `area` (at least 1).
int fittingScale(const QSize& area);

// The client area: border colour (full build), or grey with four border strips (small build).
class ClientArea : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent);
    void setBorderColour(const QColor& colour);
    const QColor& borderColour() const { return border_; }
    // The size becomes the scale-1 size times `scale`.
    void setScale(int scale);
    int scale() const { return scale_; }
    // The background at scale 1: what the picture sits on.
    static void paintBackground(QPainter& painter, const QColor& border);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor border_{Qt::black};
    int scale_ = 1;
};

// The central widget: exactly the client area in a window, the whole screen in full screen, where
// it shows black around the centred client area.
class Stage : public QWidget {
    Q_OBJECT
public:
    Stage(QWidget* parent);
    void setClient(QWidget* client) { client_ = client; }
    // Centres the client area again (after a change of either size).
    void centreClient();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* client_ = nullptr;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Emulator& emulator);
    ~MainWindow() override;

    // Every tick of the redraw timer ("Timer2"): the border, then the frame in the current mode
    // drawn into the picture, when what it is made of changed since the frame on show.
    void redraw();
    // The client area takes the border colour.
    void drawBorder();
    // The check marks shown again from the settings (after a change the menus did not make).
    void showMarks();
    // Gives the keyboard focus to Picture1.
    void focusPicture();
    // The window in the middle of the primary screen's available area.
    void centreOnScreen();
    // Whether the file panel or the help panel is shown.
    bool panelOpen() const;

    // The caption that the speed readout writes: the title bar shows it and nothing else.
    void showSpeedCaption(const QString& caption);
    // A message over the picture for a few seconds (screen_message.h).
    void showMessage(const QString& text);
    ScreenMessage& screenMessage() { return *message_; }

    // View: scale 1..4 of the window; full screen; the screenshot of the picture with its border
    // into the machine's directory (the file name, or empty after an error box).
    void setScale(int scale);
    int scale() const { return scale_; }
    // Whether the window at `scale` fits into the available area of its screen (scale 1 always
    // counts as fitting). The View menu offers only the scales that fit, and a remembered or
    // given scale that does not fit becomes the largest that does.
    bool scaleFits(int scale) const;
    int largestFittingScale() const;
    void setFullScreen(bool on);
    bool isFullScreenView() const { return fullScreen_; }
    QString takeScreenshot();
    // The position the window has outside full screen.
    QPoint normalPosition() const;
    // F10: the menu bar's entries as a pop-up menu at the top-left corner of the picture area.
    void openMenus();
    // Volume 0..100 % and Mute, applied to the sound output.
    void setVolume(int percent, bool mute);
    int volume() const { return volume_; }
    bool muted() const { return mute_; }

    // A media file chosen by its path (command line, drop, Recent): loaded or plugged as the file
    // panel would (a cartridge then cold-starts) and put at the top of Recent; a session
    // recording (.k8r) plays.
    void openChosenFile(const QString& path);
    // The same by the bytes the host names the file with (a name from the command line need not
    // be UTF-8).
    void openChosenLocalFile(const std::string& localPath);
    // A Recent entry: a file that has gone is said in a box and taken off the list.
    void openRecentFile(const QString& path);
    RecentFiles& recentFiles() { return recent_; }
    void setRecentFiles(const QStringList& paths);

    // Options / Keyboard: how host keys become TVC keys (keyboard_modes.h).
    void setKeyboardMode(KeyboardMode mode);
    KeyboardMode keyboardMode() const;
    // File / Paste text (F2): the clipboard's text typed into the machine.
    void pasteText();
    // A text typed into the machine through the key queue, key by key as the runner's `type`
    // does; a line break is Enter. The characters that no TVC key gives are skipped, and their
    // number is said in one box. A text given while another is still being typed comes after
    // it, and the on-screen message says so.
    void typeText(const QString& text);
    // Whether typed text is still on its way.
    bool typing() const;
    // The typist's step in each hand-over of events: it counts the machine's time, so a text is
    // typed alike at every speed.
    void typeOn();
    // File / Cancel paste, Escape and Reset2: the key held is let go and the rest dropped.
    void cancelTyping();

    ScreenPicture& picture() { return *picture_; }
    ClientArea& clientArea() { return *client_; }
    FilePanel& filePanel() { return *filePanel_; }
    HelpPanel& helpPanel() { return *helpPanel_; }
    QTimer& redrawTimer() { return redrawTimer_; }
    Stage& stage() { return *stage_; }
    QMenu& recentMenu() { return *recentMenu_; }
    QMenu& menusPopup() { return *menusPopup_; }
    QSlider& volumeSlider() { return *volumeSlider_; }
    // The menu-bar entry with this caption, or the item with this caption in the menu `menu`.
    QAction* menuBarEntry(const QString& caption) const;
    QAction* menuItem(const QString& menu, const QString& caption) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();
    void buildViewMenu(QMenu* view);
    void buildKeyboardMenu(QMenu* keyboard);
    void buildVolumeMenu(QMenu* volume);
    void rebuildRecentMenu();
    void addRecent(const QString& path);
    // The client area, the picture and the panels at `scale`.
    void applyClientScale(int scale);
    // The scale items enabled as they fit, the others saying why.
    void offerFittingScales();
    // The cartridge chosen since the last look, said over the picture; the steady mark of a
    // recording, a playback or a rewind.
    void refreshMessages();
    // A key press for the picture while a panel is open or in full screen: true when it is used
    // up here.
    bool filterPictureKey(QKeyEvent* event);
    QMenu* addMenu(const QString& caption);
    void addCommand(QMenu* menu, const QString& caption, void (MainWindow::*command)());
    void optionCommand(bool Settings::*mark);
    void speedCommand(SpeedItem item);

    void loadCas();
    void saveCas();
    void loadSnap();
    void saveSnap();
    void loadCrt();
    void unload();
    void nothing();

    Emulator& emulator_;
    Machine& m_;
    Stage* stage_;
    ClientArea* client_;
    ScreenPicture* picture_;
    FilePanel* filePanel_;
    HelpPanel* helpPanel_;
    QTimer redrawTimer_;
    std::unique_ptr<ShownFrame> shownFrame_;
    std::vector<std::pair<bool Settings::*, QAction*>> marks_;
    std::vector<std::pair<SpeedItem, QAction*>> speedMarks_;

    int scale_ = 1;
    bool fullScreen_ = false;
    QPoint normalPosition_;
    QActionGroup* scaleGroup_ = nullptr;
    QAction* fullScreenAction_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* menusPopup_ = nullptr;
    QSlider* volumeSlider_ = nullptr;
    QLabel* volumeLabel_ = nullptr;
    QAction* muteAction_ = nullptr;
    int volume_ = 100;
    bool mute_ = false;
    RecentFiles recent_;
    QActionGroup* keyboardGroup_ = nullptr;
    Typist typist_;
    QAction* cancelPaste_ = nullptr;

    ScreenMessage* message_;
    std::string shownCartridge_;
};

}  // namespace k8::ui
