// The View menu: the window at scale 1 to 4 (sizes, sharp pixels, no drift back and forth), full
// screen (the largest whole scale that fits, centred on black, menu bar hidden; F11 and Escape),
// the screenshot file, and the keys F10 and Pause.

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>

#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "ui/main_window.h"
#include "ui/screen_message.h"
#include "ui/screen_picture.h"
#include "ui/screenshot.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

class ViewTest : public UiTest {
protected:
    MainWindow& window() { return emulator().mainWindow(); }
    // The window is made active before the picture takes the focus, because Qt gives a widget the
    // keyboard focus only while its window is active.
    void showActive() {
        window().show();
        QApplication::setActiveWindow(&window());
        window().focusPicture();
    }
    // A frame whose pixels differ from their neighbours: the picture's image, drawn now.
    void checkerFrame() {
        const ScreenBytes bits = window().picture().frameBytes();
        for (int y = 0; y < kScreenHeight; ++y) {
            for (int x = 0; x < kScreenWidth; ++x) {
                const uint8_t value = ((x + y) % 2 == 0) ? 0xFF : 0x00;
                // Four bytes to a pixel, rows kScreenRowBytes apart; the fourth byte is left as it
                // was.
                uint8_t* pixel = bits.data() + y * kScreenRowBytes + x * 4;
                pixel[0] = value;           // blue
                pixel[1] = 0x40;            // green
                // Red rises by 3 per column and wraps at 256 (column 85 gives 255, column 86 gives
                // 2), so a picture shifted by two columns, where the checker pattern matches
                // again, still shows up as wrong.
                pixel[2] = (x * 3) & 0xFF;  // red
            }
        }
        window().picture().update();
    }
};

TEST_F(ViewTest, EachScaleMultipliesTheWholeClientArea) {
    // Each row is the scale 1 row times the scale: at 3 the client is 575 * 3 = 1725 wide and the
    // picture starts at 32 * 3 = 96. The last row goes back from 4 to 1 and must give the first
    // row's numbers exactly.
    const struct {
        int scale;
        QSize client;
        QRect picture;
        QRect filePanel;
        QRect helpPanel;
    } rows[] = {
        {1, {575, 544}, {32, 32, 512, 480}, {0, 0, 289, 361}, {0, 0, 575, 544}},
        {2, {1150, 1088}, {64, 64, 1024, 960}, {0, 0, 578, 722}, {0, 0, 1150, 1088}},
        {3, {1725, 1632}, {96, 96, 1536, 1440}, {0, 0, 867, 1083}, {0, 0, 1725, 1632}},
        {4, {2300, 2176}, {128, 128, 2048, 1920}, {0, 0, 1156, 1444}, {0, 0, 2300, 2176}},
        {1, {575, 544}, {32, 32, 512, 480}, {0, 0, 289, 361}, {0, 0, 575, 544}},
    };
    // Read before the first setScale(), so every row is compared with the unscaled size. A font
    // scaled from its previous size would go wrong at the second step.
    const QFont baseFont = window().filePanel().nameBox().font();
    for (const auto& row : rows) {
        // (The offscreen screen is too small for the menu to offer scales 2 to 4.)
        window().setScale(row.scale);
        EXPECT_EQ(window().scale(), row.scale);
        EXPECT_EQ(window().clientArea().size(), row.client) << row.scale;
        EXPECT_EQ(window().stage().size(), row.client) << row.scale;
        EXPECT_EQ(window().picture().geometry(), row.picture) << row.scale;
        EXPECT_EQ(window().filePanel().geometry(), row.filePanel) << row.scale;
        EXPECT_EQ(window().helpPanel().geometry(), row.helpPanel) << row.scale;
        EXPECT_EQ(window().filePanel().nameBox().geometry(),
                  QRect(10 * row.scale, 282 * row.scale, 269 * row.scale, 24 * row.scale))
            << row.scale;
        EXPECT_DOUBLE_EQ(window().filePanel().nameBox().font().pointSizeF(),
                         baseFont.pointSizeF() * row.scale)
            << row.scale;
        // The index works because the action group holds the scales in rising order from 1×, so
        // scale 3 is entry 2.
        EXPECT_TRUE(window()
                        .menuItem("View", "Scale 1×")
                        ->actionGroup()
                        ->actions()[row.scale - 1]
                        ->isChecked());
    }
}

TEST_F(ViewTest, AScaledPictureRepeatsEachPixelSharply) {
    checkerFrame();
    window().setScale(3);
    const QImage shown = window().picture().grab().toImage();
    ASSERT_EQ(shown.size(), QSize(1536, 1440));
    const QImage& source = window().picture().image();
    // Two opposite corners, a direct neighbour and an inner point. Source pixel (100, 37) must
    // fill x 300 to 302 and y 111 to 113 with one exact colour; smoothing would blend the
    // neighbours in at the edges.
    for (const QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(100, 37), QPoint(511, 479)}) {
        for (int dy = 0; dy < 3; ++dy) {
            for (int dx = 0; dx < 3; ++dx) {
                ASSERT_EQ(shown.pixelColor(p.x() * 3 + dx, p.y() * 3 + dy), source.pixelColor(p))
                    << p.x() << "," << p.y() << " +" << dx << "," << dy;
            }
        }
    }
}

TEST_F(ViewTest, FittingScaleIsTheLargestWholeScaleThatFits) {
    // The expected scale is the smaller of width / 575 and height / 544 in whole numbers, but at
    // least 1. For 1920 x 1080 these are 3 and 1, so 1; at a height of 1200 the second becomes 2.
    // An area of 574 x 544 is too narrow and still gives 1, and 6000 x 4000 gives 7, so the menu's
    // limit of 4 does not apply here.
    const struct {
        QSize area;
        int scale;
    } rows[] = {
        {{575, 544}, 1},   {{574, 544}, 1},   {{1149, 1088}, 1}, {{1150, 1088}, 2},
        {{1920, 1080}, 1}, {{1920, 1200}, 2}, {{2560, 1440}, 2}, {{3840, 2160}, 3},
        {{800, 600}, 1},   {{2300, 2176}, 4}, {{6000, 4000}, 7},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(fittingScale(row.area), row.scale)
            << row.area.width() << "x" << row.area.height();
    }
}

TEST_F(ViewTest, FullScreenCentresTheClientAreaOnBlackAndEscapeLeavesIt) {
    window().setScale(2);
    showActive();
    // Noted before F11, to check that full screen remembers this place and that Escape brings the
    // window back to it.
    const QPoint windowed = window().pos();
    const QRect screen = window().screen()->geometry();
    const int fit = fittingScale(screen.size());
    // On an 800 x 600 screen the fit is 1, the client area 575 x 544 and its corner (112, 28), the
    // halves being rounded down.
    const QSize client(575 * fit, 544 * fit);

    QTest::keyClick(&window().picture(), Qt::Key_F11);
    ASSERT_TRUE(window().isFullScreenView());
    EXPECT_TRUE(window().menuItem("View", "Full screen")->isChecked());
    EXPECT_TRUE(window().isFullScreen());
    EXPECT_TRUE(window().menuBar()->isHidden());
    EXPECT_EQ(window().stage().size(), screen.size());
    EXPECT_EQ(window().clientArea().size(), client);
    EXPECT_EQ(window().clientArea().pos(), QPoint((screen.width() - client.width()) / 2,
                                                  (screen.height() - client.height()) / 2));
    const QImage stage = window().stage().grab().toImage();
    // A screen the client area fills in one direction has no black margin there, and the edge
    // pixel would belong to the client area. So each margin is checked only if it exists.
    if (window().clientArea().x() > 0) {
        EXPECT_EQ(stage.pixelColor(0, screen.height() / 2), QColor(Qt::black));
    }
    if (window().clientArea().y() > 0) {
        EXPECT_EQ(stage.pixelColor(screen.width() / 2, 0), QColor(Qt::black));
    }
    EXPECT_EQ(window().normalPosition(), windowed);
    EXPECT_EQ(window().scale(), 2) << "full screen keeps the window's own scale";

    QTest::keyClick(&window().picture(), Qt::Key_Escape);
    EXPECT_FALSE(window().isFullScreenView());
    EXPECT_FALSE(window().menuItem("View", "Full screen")->isChecked());
    EXPECT_FALSE(window().menuBar()->isHidden());
    // Back at the window's own scale of 2, not at the scale that fitted the screen: 575 * 2 by 544
    // * 2.
    EXPECT_EQ(window().clientArea().size(), QSize(1150, 1088));
    EXPECT_EQ(window().stage().size(), QSize(1150, 1088));
    EXPECT_EQ(window().pos(), windowed);
    EXPECT_TRUE(m().state.keys == KeyMatrix{}) << "Escape is no TVC key";

    QTest::keyClick(&window().picture(), Qt::Key_F11);
    EXPECT_TRUE(window().isFullScreenView());
    QTest::keyClick(&window().picture(), Qt::Key_F11);
    EXPECT_FALSE(window().isFullScreenView()) << "F11 leaves it too";
}

TEST_F(ViewTest, TheScreenshotIsThePictureWithItsBorderAsPng) {
    checkerFrame();
    // The value 0x20 in this latch makes the border QColor(0, 128, 0), which the pixel checks
    // below expect. drawBorder() has to follow the change, and both come before F12.
    m().state.latches[0x00] = 0x20;  // green border
    window().drawBorder();
    showActive();
    QTest::keyClick(&window().picture(), Qt::Key_F12);
    QStringList shots = QDir(QString::fromStdString(m().directory)).entryList({"kestrel8-*.png"});
    // The fixture's directory is fresh, so the one match is the file this key press wrote; front()
    // below relies on it.
    ASSERT_EQ(shots.size(), 1);
    const QString name = shots.front();
    EXPECT_TRUE(QRegularExpression("^kestrel8-\\d{8}-\\d{6}\\.png$").match(name).hasMatch())
        << name.toStdString();
    EXPECT_EQ(window().screenMessage().message(), "screenshot " + name);
    EXPECT_TRUE(window().screenMessage().isVisible());
    EXPECT_EQ(window().windowTitle(), "KESTREL8") << "the caption names nothing else";
    QImageReader reader(QDir(QString::fromStdString(m().directory)).filePath(name));
    EXPECT_EQ(reader.format(), "png");
    const QImage image = reader.read();
    // The runner's `screenshot FILE border` picture: 512 x 480 in a 32-pixel frame of the border
    // colour on every side, in both programs.
    ASSERT_EQ(image.size(), QSize(576, 544));
    // The picture covers x 32 to 543 and y 32 to 511. These points lie outside it: two near
    // opposite corners, one to the right and one below.
    for (const QPoint at : {QPoint(2, 2), QPoint(575, 543), QPoint(560, 300), QPoint(300, 520)}) {
        EXPECT_EQ(image.pixelColor(at), QColor(0, 128, 0)) << at.x() << "," << at.y();
    }
    EXPECT_EQ(image.pixelColor(20, 100), QColor(0, 128, 0)) << "left of the picture";
    EXPECT_EQ(image.pixelColor(32, 32), window().picture().image().pixelColor(0, 0));
    EXPECT_EQ(image.pixelColor(33, 32), window().picture().image().pixelColor(1, 0));
    // The last picture pixel, moved by the frame: 511 + 32 and 479 + 32. Together with the first
    // pixel it shows that the picture is neither shifted nor resized.
    EXPECT_EQ(image.pixelColor(543, 511), window().picture().image().pixelColor(511, 479));

    // This call usually falls in the same second as the first, where the time alone would give the
    // same name again.
    window().takeScreenshot();
    shots = QDir(QString::fromStdString(m().directory)).entryList({"kestrel8-*.png"});
    EXPECT_EQ(shots.size(), 2) << "a second screenshot never replaces the first";
    EXPECT_TRUE(m().notices.queue.empty());
}

TEST_F(ViewTest, AScreenshotThatCannotBeWrittenIsABox) {
    // Nothing creates this directory, so the file cannot be opened for writing.
    m().directory = (dir() / "gone").string();
    EXPECT_TRUE(window().takeScreenshot().isEmpty());
    // ASSERT rather than EXPECT, since the lines below index the first entry.
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
    // The text is matched only up to the prefix, because the rest of the name depends on the
    // clock.
    EXPECT_NE(m().notices.queue[0].text.find("Cannot write the screenshot kestrel8-"),
              std::string::npos);
}

TEST_F(ViewTest, ScreenshotNamesTakeANumberWhileTheNameIsTaken) {
    // A fixed time with one-digit parts makes the name predictable and shows the zero padding:
    // 7:05:01 becomes 070501.
    const QDateTime when(QDate(2024, 3, 9), QTime(7, 5, 1));
    const QString directory = QString::fromStdString(dir().string());
    EXPECT_EQ(screenshotFileName(directory, when), "kestrel8-20240309-070501.png");
    // The file's content does not matter; that it exists is enough to take the name. Numbering
    // starts at 2, and with -2 taken as well the next free name ends in -3.
    k8::test::writeFile(dir() / "kestrel8-20240309-070501.png", {1});
    EXPECT_EQ(screenshotFileName(directory, when), "kestrel8-20240309-070501-2.png");
    k8::test::writeFile(dir() / "kestrel8-20240309-070501-2.png", {1});
    EXPECT_EQ(screenshotFileName(directory, when), "kestrel8-20240309-070501-3.png");
}

TEST_F(ViewTest, ThePauseKeyIsSpeedPause) {
    showActive();
    QTest::keyClick(&window().picture(), Qt::Key_Pause);
    EXPECT_EQ(m().settings.speed, Speed::Paused);
    EXPECT_TRUE(window().menuItem("Speed", "Pause")->isChecked());
    // Pause is a mark of its own beside the chosen speed. Normal stays checked while the machine
    // is paused, and the second key press returns to it.
    EXPECT_TRUE(window().menuItem("Speed", "Normal")->isChecked());
    QTest::keyClick(&window().picture(), Qt::Key_Pause);
    EXPECT_EQ(m().settings.speed, Speed::Normal);
}

TEST_F(ViewTest, F10OpensTheMenuBarsEntriesAsAMenu) {
    showActive();
    QTest::keyClick(&window().picture(), Qt::Key_F10);
    QMenu& popup = window().menusPopup();
    EXPECT_TRUE(popup.isVisible());
    QStringList captions;
    for (const QAction* action : popup.actions()) {
        captions << action->text();
    }
    // Commands without a submenu, such as Reset, must be listed too, in this exact order.
    EXPECT_EQ(captions, QStringList({"File", "Reset", "Reset2", "Options", "View", "Speed", "Patch",
                                     "Help"}));
    // F10 must not reach the emulated keyboard: the key matrix still equals an untouched one.
    EXPECT_TRUE(m().state.keys == KeyMatrix{});
    popup.close();
}

}  // namespace
}  // namespace k8::ui::test
