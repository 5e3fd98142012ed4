#pragma once
// Screen1, the main window: the TVC screen with the border colour around it, the menu bar, the
// help panel and the file panel.
//
// The client area is 575 x 544 pixels, fixed, with Picture1 (512 x 480) 32 pixels from its left
// and top edges. In the full build the whole client area shows the border colour; in the small
// build it is grey and four strips framing the picture show the border, repainted by every frame.
// The menus' check marks are the option state (Machine::settings); menu commands give the
// keyboard focus back to the picture.

#include <QColor>
#include <QMainWindow>
#include <QTimer>
#include <memory>

#include "core/machine.h"
#include "ui/options.h"
#include "video/renderer.h"

class QAction;
class QMenu;

namespace k8::ui {

class Emulator;
class FilePanel;
class HelpPanel;
class ScreenPicture;

constexpr int kClientWidth = 575;
constexpr int kClientHeight = 544;
constexpr int kPictureOffset = 32;
constexpr int kRedrawIntervalMs = 38;
// The small build's border strips: this wide, right around the picture.
constexpr int kBorderStripWidth = 16;
inline constexpr QColor kClientGrey{128, 128, 128};

// The client area: border colour (full build), or grey with four border strips (small build).
class ClientArea : public QWidget {
    Q_OBJECT
public:
    explicit ClientArea(QWidget* parent);
    void setBorderColour(const QColor& colour);
    const QColor& borderColour() const { return border_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor border_{Qt::black};
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Emulator& emulator);
    ~MainWindow() override;

    // Redraw (Timer2): the border, then the frame in the current mode, handed to Picture1.
    void redraw();
    // DrawBorder: the client area takes the border colour.
    void drawBorder();
    // The check marks shown again from the settings (after a change the menus did not make).
    void showMarks();
    // Gives the keyboard focus to Picture1.
    void focusPicture();

    ScreenPicture& picture() { return *picture_; }
    ClientArea& clientArea() { return *client_; }
    FilePanel& filePanel() { return *filePanel_; }
    HelpPanel& helpPanel() { return *helpPanel_; }
    QTimer& redrawTimer() { return redrawTimer_; }
    // The menu-bar entry with this caption, or the item with this caption in the menu `menu`.
    QAction* menuBarEntry(const QString& caption) const;
    QAction* menuItem(const QString& menu, const QString& caption) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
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
    ClientArea* client_;
    ScreenPicture* picture_;
    FilePanel* filePanel_;
    HelpPanel* helpPanel_;
    QTimer redrawTimer_;
    std::unique_ptr<ScreenBits> screenBits_;
    std::vector<std::pair<bool Settings::*, QAction*>> marks_;
};

}  // namespace k8::ui
