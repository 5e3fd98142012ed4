// The keyboard and the panels: every menu command and panel action leaves the focus on the
// picture, whose keys reach the machine with a panel open or not; the name box keeps the keys
// once the user gives it the focus, Enter there saves and Escape cancels; Escape cancels either
// panel; a row of the file list looks selected only when it is.

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTextEdit>

#include "core/media/cassette.h"
#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "ui/main_window.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// Drives the main window through its menu commands and simulated keys, then looks at which widget
// has the focus and what the machine's key matrix holds. SetUp brings the window up with the focus
// on the picture, and the tests start from there. A menu command opens a panel, keys go to the
// focused widget or straight to a chosen one, and the outcome is read from the matrix, from the
// panel's state or from the files in the test's folder.
class PanelKeysTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MainWindow& window = emulator().mainWindow();
        window.show();
        // QApplication::focusWidget() is null while no window of the program is active, so
        // keyboard() and the hasFocus() checks depend on this.
        QApplication::setActiveWindow(&window);
        window.focusPicture();
    }
    MainWindow& window() { return emulator().mainWindow(); }
    FilePanel& panel() { return window().filePanel(); }
    HelpPanel& help() { return window().helpPanel(); }
    ScreenPicture& picture() { return window().picture(); }
    // The widget that has the keyboard now (the keys go there).
    QWidget* keyboard() { return QApplication::focusWidget(); }
};

TEST_F(PanelKeysTest, EveryPanelCommandLeavesTheKeysWithThePicture) {
    const struct {
        const char* menu;
        const char* item;
    } rows[] = {{"File", "Load cas"},  {"File", "Save cas"}, {"File", "Load Snap"},
                {"File", "Save Snap"}, {"File", "Load CRT"}, {"Help", ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.menu) + " " + row.item);
        choose(row.menu, row.item);
        ASSERT_TRUE(window().panelOpen());
        EXPECT_EQ(keyboard(), &picture());
        // Press and release are sent apart, so that the matrix can be read while the key is down:
        // bit 0x40 of row 4 is A.
        QTest::keyPress(keyboard(), Qt::Key_A);
        EXPECT_EQ(m().state.keys[4], 0x40) << "the key reaches the TVC with the panel open";
        QTest::keyRelease(keyboard(), Qt::Key_A);
        EXPECT_EQ(m().state.keys[4], 0);
        QTest::keyClick(keyboard(), Qt::Key_Escape);
        // The next row opens its panel from a closed state, so a panel that stayed open ends the
        // test here.
        ASSERT_FALSE(window().panelOpen());
    }
}

TEST_F(PanelKeysTest, TheNameBoxKeepsTheKeysItWasGivenAndEnterSaves) {
    choose("File", "Save Snap");
    // The command left the focus on the picture; the box gets the keys only once it is given the
    // focus, as a user's click would do.
    panel().nameBox().setFocus();
    ASSERT_EQ(keyboard(), &panel().nameBox());
    // Whatever the box held goes first, so that the name is exactly the typed one and the file
    // comes out as state.tvs.
    panel().nameBox().clear();
    QTest::keyClicks(keyboard(), "state");
    EXPECT_TRUE(m().state.keys == KeyMatrix{}) << "typing the name reaches no TVC key";
    QTest::keyClick(keyboard(), Qt::Key_Return);
    EXPECT_TRUE(std::filesystem::exists(dir() / "state.tvs"));
    EXPECT_TRUE(panel().isHidden());
    EXPECT_TRUE(picture().hasFocus());
}

TEST_F(PanelKeysTest, ARowLooksSelectedOnlyWhenItIsAndAClickGivesTheKeysBack) {
    // One data byte, 0x77, follows 144 zero bytes; loading has to put that byte at kCassetteStart,
    // which is checked at the end.
    std::vector<uint8_t> file(144, 0);
    file.push_back(0x77);
    k8::test::writeFile(dir() / "game.cas", file);
    k8::test::writeFile(dir() / "other.cas", file);
    choose("File", "Load cas");
    QListWidget& list = panel().fileList();
    ASSERT_EQ(list.count(), 2);
    EXPECT_TRUE(list.selectedItems().isEmpty());
    // An item view can have a current row that is not selected, so both are checked.
    EXPECT_EQ(list.currentItem(), nullptr) << "no row is marked before a click";
    const QRect row = list.visualItemRect(list.item(0));
    // Item views take mouse events through their viewport, and visualItemRect() gives its
    // rectangle in the viewport's coordinates.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(list.selectedItems().size(), 1);
    EXPECT_EQ(panel().nameBox().text(), "game");
    EXPECT_TRUE(picture().hasFocus());
    panel().pressAction();
    EXPECT_EQ(m().state.memory.bytes[kCassetteStart], 0x77);
    EXPECT_TRUE(panel().isHidden());
    EXPECT_TRUE(picture().hasFocus());
}

TEST_F(PanelKeysTest, EscapeCancelsEitherPanelWhereverItsKeyboardIs) {
    // The target addresses are taken once, before a panel opens, so these widgets must outlive the
    // opening and closing of their panels.
    const struct {
        const char* where;
        const char* menu;
        const char* item;
        QWidget* target;
    } rows[] = {
        {"name box", "File", "Save cas", &panel().nameBox()},
        {"file list", "File", "Load Snap", &panel().fileList()},
        {"help text", "Help", "", &help().text()},
        {"picture under the file panel", "File", "Save cas", &picture()},
        {"picture under the help", "Help", "", &picture()},
    };
    for (const auto& row : rows) {
        choose(row.menu, row.item);
        ASSERT_TRUE(window().panelOpen()) << row.where;
        QWidget* target = row.target;
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        EXPECT_FALSE(window().panelOpen()) << row.where;
        EXPECT_TRUE(picture().hasFocus()) << row.where;
    }
    // No row types a name, so the file to look for is the bare suffix.
    EXPECT_FALSE(std::filesystem::exists(dir() / ".cas")) << "cancel saves nothing";
}

TEST_F(PanelKeysTest, AKeyHeldWhenAPanelOpensIsStillLetGo) {
    QTest::keyPress(&picture(), Qt::Key_A);
    ASSERT_EQ(m().state.keys[4], 0x40);
    choose("Help");
    // The release goes to the picture, which also took the press. If the open panel kept it from
    // the machine, bit 0x40 would stay set and A would look held.
    QTest::keyRelease(&picture(), Qt::Key_A);
    EXPECT_EQ(m().state.keys[4], 0);
}

}  // namespace
}  // namespace k8::ui::test
