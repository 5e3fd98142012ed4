// The panels over the main window and the monitor: the keyboard focus after each action of the
// file panel, the contact label's colour as the mouse moves over the help panel, and the monitor
// window's close box.

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "ui/debug_window.h"
#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "ui/main_window.h"
#include "ui/monitor_window.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// Acts on the file panel, the help panel and the monitor window with the signals, events and menu
// choices a user would cause, then reads back focus, colour, text or visibility. The fixtures
// build on UiTest for the emulator, the machine and choose(); the panels are reached through the
// main window, the monitor through the emulator itself. The focus tests also need a listed file
// and an active window, which their SetUp provides before a panel is opened.
class PanelFocusTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        // game() takes item 0 and the test asserts a count of one, so the directory gets a single
        // .cas file.
        k8::test::writeFile(dir() / "game.cas", std::vector<uint8_t>(150, 0));
        MainWindow& window = emulator().mainWindow();
        window.show();
        // Qt gives keyboard focus only inside the active window; without this hasFocus() could
        // stay false whatever the panel does.
        QApplication::setActiveWindow(&window);
    }
    FilePanel& panel() { return emulator().mainWindow().filePanel(); }
    ScreenPicture& picture() { return emulator().mainWindow().picture(); }
    QListWidgetItem* game() { return panel().fileList().item(0); }
};

TEST_F(PanelFocusTest, EveryActionGivesTheKeysBackToTheScreen) {
    const struct {
        const char* action;
        // The lambdas capture nothing and get the fixture by reference, which is why its accessors
        // are public: protected ones cannot be called through a PanelFocusTest& from the test's
        // derived class.
        std::function<void(PanelFocusTest&)> run;
        bool panelStaysOpen;
    } rows[] = {
        {"list click",
         [](PanelFocusTest& t) { emit t.panel().fileList().itemClicked(t.game()); }, true},
        {"list double click",
         [](PanelFocusTest& t) { emit t.panel().fileList().itemDoubleClicked(t.game()); }, false},
        {"action button", [](PanelFocusTest& t) { t.panel().actionButton().click(); }, false},
        {"frame click",
         [](PanelFocusTest& t) {
             // The event goes straight to the panel, in the panel's own coordinates, not to a
             // child widget.
             QTest::mouseClick(&t.panel(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 200));
         },
         false},
    };
    for (const auto& row : rows) {
        // The panel is opened anew for each row, as the rows after the first close it.
        choose("File", "Save cas");
        ASSERT_EQ(panel().fileList().count(), 1);
        // Focus starts in the name box, so that the picture can only have it afterwards if the
        // action moved it there.
        panel().nameBox().setFocus();
        ASSERT_FALSE(picture().hasFocus());
        row.run(*this);
        EXPECT_TRUE(picture().hasFocus()) << row.action;
        EXPECT_EQ(panel().isVisible(), row.panelStaysOpen) << row.action;
    }
    EXPECT_EQ(panel().nameBox().text(), "game");
}

class HelpContactTest : public UiTest {};

TEST_F(HelpContactTest, MovingOverTheRestOfThePanelMakesTheContactYellowAgain) {
    HelpPanel& help = emulator().mainWindow().helpPanel();
    choose("Help");
    // Starts from red, so that the yellow expected below needs a real change by the mouse move.
    help.contact().setTextColour(kContactRed);
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 300), QPointF(300, 300), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&help, &move);
    EXPECT_EQ(help.contact().textColour(), kContactYellow);
    // Sets the start colour again, so that the second half does not depend on the first having
    // passed.
    help.contact().setTextColour(kContactYellow);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&help.contact(), &enter);
    EXPECT_EQ(help.contact().textColour(), kContactRed);
}

TEST_F(HelpContactTest, WithoutAnAddressTheLabelShowsNothingAndAClickDoesNothing) {
    HelpPanel& help = emulator().mainWindow().helpPanel();
    // The empty texts below hold only for a build without an address.
    if (!help.contact().address().isEmpty()) {
        GTEST_SKIP() << "this build was configured with a contact address";
    }
    EXPECT_EQ(help.contact().text(), "");
    EXPECT_EQ(help.contact().mailLink(), "");
}

TEST_F(HelpContactTest, TheHelpNamesOnlyTheRomFilesThisProgramReads) {
    const QString text = emulator().mainWindow().helpPanel().text().toPlainText();
    for (const char* name : {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom"}) {
        EXPECT_TRUE(text.contains(name)) << name;
    }
    for (const char* name : {"TVC22_D6.rom", "hbf.rom", "proba.dsk"}) {
        EXPECT_EQ(text.contains(name), kFullBuild) << name;
    }
    // Counted, not just searched for: a passage that appears twice gives 2 and fails.
    EXPECT_EQ(text.count("choose Reset2."), 1);
    EXPECT_EQ(text.count("Reset2 menüt."), 1);
}

class MonitorCloseTest : public UiTest {};

TEST_F(MonitorCloseTest, TheCloseBoxClosesItAndDebugOpensItAgain) {
    MonitorWindow& monitor = emulator().monitorWindow();
    choose("Options", "Debug");
    ASSERT_TRUE(monitor.isVisible());
    monitor.close();
    EXPECT_FALSE(monitor.isVisible());
    EXPECT_FALSE(monitor.refreshTimer().isActive()) << "a closed monitor is not refreshed";
    EXPECT_TRUE(emulator().debugWindow().isVisible()) << "the debug window stays";
    // The debug window is still open after the close box, so the first choice turns the pair off
    // and the second shows both again.
    choose("Options", "Debug");
    choose("Options", "Debug");
    EXPECT_TRUE(monitor.isVisible());
    // PC opens the fourth line as four hex digits, followed by three spaces.
    m().state.cpu.pc = 0x0102;
    monitor.refresh();
    EXPECT_EQ(monitor.lines()[3].substr(0, 7), "0102   ");
}

}  // namespace
}  // namespace k8::ui::test
