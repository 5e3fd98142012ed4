// The panels take the keyboard: while the file panel or the help panel is open no key reaches the
// machine, Enter in the panel presses its action button, Escape cancels either panel.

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

class PanelKeysTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        MainWindow& window = emulator().mainWindow();
        window.show();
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

TEST_F(PanelKeysTest, SaveSnapTakesTheTypedNameAndEnterSaves) {
    choose("File", "Save Snap");
    ASSERT_EQ(keyboard(), &panel().nameBox());
    panel().nameBox().clear();
    QTest::keyClicks(keyboard(), "state");
    EXPECT_TRUE(m().state.keys == KeyMatrix{}) << "typing the name reaches no TVC key";
    QTest::keyClick(keyboard(), Qt::Key_Return);
    EXPECT_TRUE(std::filesystem::exists(dir() / "state.tvs"));
    EXPECT_TRUE(panel().isHidden());
    EXPECT_TRUE(picture().hasFocus());
}

TEST_F(PanelKeysTest, EnterInTheOpenListLoadsTheCurrentFile) {
    std::vector<uint8_t> file(144, 0);
    file.push_back(0x77);
    k8::test::writeFile(dir() / "game.cas", file);
    choose("File", "Load cas");
    ASSERT_EQ(keyboard(), &panel().fileList());
    QTest::keyClick(keyboard(), Qt::Key_Return);
    EXPECT_EQ(m().state.memory.bytes[kCassetteStart], 0x77);
    EXPECT_TRUE(panel().isHidden());
    EXPECT_TRUE(picture().hasFocus());
}

TEST_F(PanelKeysTest, EscapeCancelsEitherPanelWhereverItsKeyboardIs) {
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
    EXPECT_FALSE(std::filesystem::exists(dir() / ".cas")) << "cancel saves nothing";
}

TEST_F(PanelKeysTest, WhileAPanelIsOpenThePicturePassesNoKeyPress) {
    for (const char* open : {"Save Snap", "Help"}) {
        if (QString(open) == "Help") {
            choose("Help");
        } else {
            choose("File", open);
        }
        ASSERT_TRUE(window().panelOpen());
        picture().setFocus();
        QTest::keyPress(&picture(), Qt::Key_A);
        QTest::keyPress(&picture(), Qt::Key_Return);
        EXPECT_TRUE(m().state.keys == KeyMatrix{}) << open;
        QTest::keyRelease(&picture(), Qt::Key_A);
        QTest::keyRelease(&picture(), Qt::Key_Return);
        QTest::keyClick(&picture(), Qt::Key_Escape);
        ASSERT_FALSE(window().panelOpen());
    }
    QTest::keyPress(&picture(), Qt::Key_A);
    EXPECT_EQ(m().state.keys[4], 0x40) << "with the panels closed the keys reach the machine again";
}

TEST_F(PanelKeysTest, AKeyHeldWhenAPanelOpensIsStillLetGo) {
    QTest::keyPress(&picture(), Qt::Key_A);
    ASSERT_EQ(m().state.keys[4], 0x40);
    choose("Help");
    QTest::keyRelease(&picture(), Qt::Key_A);
    EXPECT_EQ(m().state.keys[4], 0);
}

}  // namespace
}  // namespace k8::ui::test
