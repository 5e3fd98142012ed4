// Every window on the available screen: the rule for one frame, the main window centred at
// start, and the three windows on the offscreen platform's small screen (800 x 600), where the
// debug window does not fit right of the main window and the monitor not below it.

#include <QGuiApplication>
#include <QScreen>

#include "ui/debug_window.h"
#include "ui/main_window.h"
#include "ui/monitor_window.h"
#include "ui/window_placement.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

TEST(PlacementTest, AFrameIsMovedJustInsideTheArea) {
    const QRect area(0, 30, 1000, 700);  // a panel above: the area starts at y = 30
    const struct {
        QRect frame;
        QPoint placed;
    } rows[] = {
        {{100, 100, 400, 300}, {100, 100}},    // inside already
        {{800, 100, 400, 300}, {600, 100}},    // past the right edge
        {{100, 600, 400, 300}, {100, 430}},    // past the bottom
        {{-50, 0, 400, 300}, {0, 30}},         // left of and above the area
        {{5000, 5000, 400, 300}, {600, 430}},  // far outside
        {{300, 300, 1200, 300}, {0, 300}},     // wider than the area: its left edge
        {{300, 300, 400, 900}, {300, 30}},     // taller: its top edge, the title bar stays
    };
    for (const auto& row : rows) {
        EXPECT_EQ(placedInside(row.frame, area), row.placed)
            << row.frame.x() << "," << row.frame.y() << " " << row.frame.width() << "x"
            << row.frame.height();
    }
}

class WindowPlacesTest : public UiTest {
protected:
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    void expectOnScreen(const QWidget& window, const char* which) {
        const QRect frame = window.frameGeometry();
        EXPECT_GE(frame.left(), available().left()) << which;
        EXPECT_GE(frame.top(), available().top()) << which;
        if (frame.width() <= available().width()) {
            EXPECT_LE(frame.right(), available().right()) << which;
        }
        if (frame.height() <= available().height()) {
            EXPECT_LE(frame.bottom(), available().bottom()) << which;
        }
    }
};

TEST_F(WindowPlacesTest, OnASmallScreenTheDebugWindowsAreMovedInside) {
    ASSERT_TRUE(emulator().startUp());
    const QRect main = emulator().mainWindow().frameGeometry();
    ASSERT_GT(main.right() + 8 + emulator().debugWindow().width(), available().right())
        << "the screen must leave no room right of the main window";
    expectOnScreen(emulator().mainWindow(), "main window");
    choose("Options", "Debug");
    expectOnScreen(emulator().debugWindow(), "debug window");
    expectOnScreen(emulator().monitorWindow(), "monitor window");
}

// The main window opens centred on the available screen at every start, at any scale; the
// debug and monitor windows open beside it, not where they were.
TEST_F(WindowPlacesTest, TheMainWindowStartsCentredAtEveryScale) {
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        DesktopSettings settings;
        settings.scale = scale;
        emulator().useDesktopSettings(settings);
        if (scale == 1) {
            ASSERT_TRUE(emulator().startUp());
        }
        const QRect frame = emulator().mainWindow().frameGeometry();
        const QPoint centre = available().center();
        if (frame.width() <= available().width()) {
            EXPECT_LE(std::abs(frame.center().x() - centre.x()), 1);
        }
        if (frame.height() <= available().height()) {
            EXPECT_LE(std::abs(frame.center().y() - centre.y()), 1);
        }
        expectOnScreen(emulator().mainWindow(), "main window");
    }
    emulator().debugWindow().move(5, 5);
    emulator().monitorWindow().move(5, 5);
    choose("Options", "Debug");
    expectOnScreen(emulator().debugWindow(), "debug window");
    EXPECT_NE(emulator().debugWindow().pos(), QPoint(5, 5));
}

TEST_F(WindowPlacesTest, AScaleTooLargeForTheScreenKeepsTheWindowsCornerOnIt) {
    ASSERT_TRUE(emulator().startUp());
    emulator().mainWindow().setScale(4);
    const QRect frame = emulator().mainWindow().frameGeometry();
    EXPECT_EQ(frame.topLeft(), available().topLeft());
}

}  // namespace
}  // namespace k8::ui::test
