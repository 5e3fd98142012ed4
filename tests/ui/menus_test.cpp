// The main window's menus: captions, order, initial marks, hidden items, the toggle, speed and
// Debug rules, Help, and the focus going back to the screen picture.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "ui/debug_window.h"
#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "ui/main_window.h"
#include "ui/monitor_window.h"
#include "ui/options.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// Works the main window's menus the way a user does, by caption, and compares the marks shown with
// the settings and machine state behind them. The choose helper runs a command, menuItem finds the
// action to inspect, and m() gives the machine that the command acted on. Fixed tables hold the
// expected captions, marks and speed rules, with kFullBuild picking between the two builds. The
// speed rule is tested first on bare Settings and then through the menu. The focus tests need a
// shown, active window before they send any keys.
QStringList captionsOf(const QList<QAction*>& actions) {
    QStringList captions;
    for (const QAction* action : actions) {
        captions << action->text();
    }
    return captions;
}

class MenuTest : public UiTest {};

TEST_F(MenuTest, MenuBarHoldsTheMenusAndCommandsInOrder) {
    const QStringList bar = captionsOf(emulator().mainWindow().menuBar()->actions());
    EXPECT_EQ(
        bar, QStringList({"File", "Reset", "Reset2", "Options", "View", "Speed", "Patch", "Help"}));
    EXPECT_EQ(emulator().mainWindow().windowTitle(), "KESTREL8");
    // An entry without a menu of its own is a command: choosing it acts directly, which is why the
    // other tests call choose with just the one caption for these three.
    for (const char* command : {"Reset", "Reset2", "Help"}) {
        EXPECT_EQ(emulator().mainWindow().menuBarEntry(command)->menu(), nullptr) << command;
    }
}

TEST_F(MenuTest, MenusHoldTheirItemsWithExactCaptions) {
    MainWindow& window = emulator().mainWindow();
    // The small program leaves out Floppy and TVC64+ altogether instead of hiding them, so the
    // expected list itself differs between the builds.
    const QStringList options =
        kFullBuild
            ? QStringList({"Screen BW", "Sound", "Debug", "Floppy", "TVC64+", "", "Keyboard"})
            : QStringList({"Screen BW", "Sound", "Debug", "", "Keyboard"});
    const struct {
        const char* menu;
        QStringList items;
    } menus[] = {
        {"File",
         {"Load cas", "Save cas", "-------------", "Load Snap", "Save Snap", "-------------",
          "Load CRT", "Unload", "", "Paste text", "Cancel paste", "", "Recent", "-------------",
          "Record session\u2026", "Stop recording", "Play session\u2026"}},
        {"View",
         // The offscreen platform's 800 x 600 screen has room for scale 1 only.
         {"Scale 1×", "Scale 2× (larger than the screen)", "Scale 3× (larger than the screen)",
          "Scale 4× (larger than the screen)", "", "Full screen", "Screenshot", "", "Volume"}},
        {"Options", options},
        {"Speed", {"Pause", "Slow", "Normal", "Fast", "Rewind"}},
        {"Patch", {"CRT IT", "NOHALT ", "NOBEEP", "NOSOUNDIT", "FULL Z80"}},
    };
    // actions() also returns hidden items, so NOBEEP and NOSOUNDIT belong in the Patch list
    // although they are not visible. Captions must match to the character, including the space at
    // the end of "NOHALT ".
    for (const auto& menu : menus) {
        EXPECT_EQ(captionsOf(window.menuBarEntry(menu.menu)->menu()->actions()), menu.items)
            << menu.menu;
    }
}

TEST_F(MenuTest, InitialMarksAndHiddenItems) {
    MainWindow& window = emulator().mainWindow();
    const struct {
        const char* menu;
        const char* item;
        bool checked;
        bool visible;
    } rows[] = {
        {"Options", "Screen BW", false, true}, {"Options", "Sound", true, true},
        {"Options", "Debug", false, true},     {"Speed", "Pause", false, true},
        {"Speed", "Slow", false, true},        {"Speed", "Normal", true, true},
        {"Speed", "Fast", false, true},        {"Patch", "CRT IT", kFullBuild, true},
        {"Patch", "NOHALT ", true, true},      {"Patch", "NOBEEP", false, false},
        {"Patch", "NOSOUNDIT", false, false},  {"Patch", "FULL Z80", false, true},
    };
    for (const auto& row : rows) {
        QAction* action = window.menuItem(row.menu, row.item);
        // A wrong caption gives a null action; the ASSERT ends the test there, before the lines
        // below would dereference it.
        ASSERT_NE(action, nullptr) << row.item;
        EXPECT_EQ(action->isChecked(), row.checked) << row.item;
        EXPECT_EQ(action->isVisible(), row.visible) << row.item;
    }
    if constexpr (kFullBuild) {
        EXPECT_TRUE(window.menuItem("Options", "Floppy")->isChecked());
        EXPECT_FALSE(window.menuItem("Options", "TVC64+")->isChecked());
    } else {
        // In the small program the lookup must find nothing, which shows that the items are absent
        // and not just invisible.
        EXPECT_EQ(window.menuItem("Options", "Floppy"), nullptr);
        EXPECT_EQ(window.menuItem("Options", "TVC64+"), nullptr);
    }
    EXPECT_EQ(m().settings.crtIt, kFullBuild);
}

TEST_F(MenuTest, OptionCommandsToggleTheirMarkAndSetting) {
    for (const OptionItem& item : optionItems()) {
        // The item's mark is a pointer to a member of Settings, so one loop can read whichever
        // flag belongs to the command. Choosing each item twice puts the flag back, and the next
        // row starts from the initial state.
        const bool before = m().settings.*item.mark;
        choose(item.menu, item.caption);
        EXPECT_EQ(m().settings.*item.mark, !before) << item.caption;
        EXPECT_EQ(emulator().mainWindow().menuItem(item.menu, item.caption)->isChecked(), !before);
        choose(item.menu, item.caption);
        EXPECT_EQ(m().settings.*item.mark, before) << item.caption;
    }
}

// Commands applied in order to fresh Settings, and the four marks expected at the end. Marks are
// not exclusive: Pause can stand together with Normal, and a case may end with no mark at all.
struct SpeedCase {
    std::vector<SpeedItem> commands;
    bool pause, slow, normal, fast;
};

TEST(SpeedRule, FollowsTheTable) {
    using S = SpeedItem;
    // Normal is marked at the start. Pause adds its mark beside it, and a second Pause takes it
    // away. Slow or Fast replaces what was marked, so Pause then Slow leaves Slow alone. Choosing
    // a marked Fast or Normal again clears it and leaves nothing marked, while Fast then Pause
    // brings Normal back along with Pause.
    const SpeedCase cases[] = {
        {{S::Pause}, true, false, true, false},
        {{S::Pause, S::Pause}, false, false, true, false},
        {{S::Slow}, false, true, false, false},
        {{S::Fast}, false, false, false, true},
        {{S::Fast, S::Fast}, false, false, false, false},
        {{S::Normal}, false, false, false, false},
        {{S::Pause, S::Slow}, false, true, false, false},
        {{S::Fast, S::Pause}, true, false, true, false},
        {{S::Normal, S::Normal}, false, false, true, false},
        {{S::Slow, S::Fast}, false, false, false, true},
    };
    for (const SpeedCase& c : cases) {
        // Settings are made anew for each case; marks left by an earlier row would change what the
        // next toggle does.
        Settings settings;
        for (SpeedItem item : c.commands) {
            applySpeedCommand(settings, item);
        }
        const int first = static_cast<int>(c.commands.front());
        EXPECT_EQ(speedMarked(settings.speed, S::Pause), c.pause) << "case starting with " << first;
        EXPECT_EQ(speedMarked(settings.speed, S::Slow), c.slow) << "case starting with " << first;
        EXPECT_EQ(speedMarked(settings.speed, S::Normal), c.normal)
            << "case starting with " << first;
        EXPECT_EQ(speedMarked(settings.speed, S::Fast), c.fast) << "case starting with " << first;
    }
}

TEST_F(MenuTest, SpeedMenuShowsTheRule) {
    // The same step as the table's Pause then Slow case, now through the actions, to show that the
    // menu's marks are refreshed after each command.
    choose("Speed", "Pause");
    MainWindow& window = emulator().mainWindow();
    EXPECT_TRUE(window.menuItem("Speed", "Pause")->isChecked());
    EXPECT_TRUE(window.menuItem("Speed", "Normal")->isChecked());
    choose("Speed", "Slow");
    EXPECT_FALSE(window.menuItem("Speed", "Pause")->isChecked());
    EXPECT_TRUE(window.menuItem("Speed", "Slow")->isChecked());
    EXPECT_FALSE(window.menuItem("Speed", "Normal")->isChecked());
    EXPECT_EQ(m().settings.speed, Speed::Slow);
}

TEST_F(MenuTest, DebugShowsAndHidesBothWindows) {
    choose("Options", "Debug");
    EXPECT_TRUE(emulator().debugWindow().isVisible());
    EXPECT_TRUE(emulator().monitorWindow().isVisible());
    choose("Options", "Debug");
    EXPECT_FALSE(emulator().debugWindow().isVisible());
    EXPECT_FALSE(emulator().monitorWindow().isVisible());
    EXPECT_FALSE(m().settings.debug);
}

TEST_F(MenuTest, DebugWindowCloseBoxHidesItAndClearsTheMark) {
    choose("Options", "Debug");
    emulator().debugWindow().close();
    EXPECT_FALSE(emulator().debugWindow().isVisible());
    EXPECT_FALSE(m().settings.debug);
    EXPECT_FALSE(emulator().mainWindow().menuItem("Options", "Debug")->isChecked());
    // The monitor window is not affected, and the window still exists for the next Debug.
    EXPECT_TRUE(emulator().monitorWindow().isVisible());
    // Closing the window cleared the setting, so this command switches Debug on again. Had the
    // mark stayed set, the same command would have hidden the windows instead.
    choose("Options", "Debug");
    EXPECT_TRUE(emulator().debugWindow().isVisible());
}

TEST_F(MenuTest, HelpTwiceShowsAndHidesThePanelAndOkHidesIt) {
    HelpPanel& help = emulator().mainWindow().helpPanel();
    EXPECT_TRUE(help.isHidden());
    choose("Help");
    EXPECT_FALSE(help.isHidden());
    choose("Help");
    EXPECT_TRUE(help.isHidden());
    choose("Help");
    help.okButton().click();
    EXPECT_TRUE(help.isHidden());
}

TEST_F(MenuTest, DashedItemsDoNothing) {
    const auto before = m().state.memory.bytes;
    const CpuState cpu = m().state.cpu;
    // Three items in the File menu share this dashed caption, so the loop goes over the actions
    // themselves and triggers each of them; a lookup by caption could not tell them apart.
    for (QAction* action : emulator().mainWindow().menuBarEntry("File")->menu()->actions()) {
        if (action->text() == "-------------") {
            action->trigger();
        }
    }
    EXPECT_TRUE(m().state.memory.bytes == before);
    EXPECT_EQ(m().state.cpu.pc, cpu.pc);
    EXPECT_TRUE(emulator().mainWindow().filePanel().isHidden());
}

TEST_F(MenuTest, ResetKeepsMemoryAndReset2ReloadsIt) {
    const int32_t ramAddress = 0x0100;
    // Four marks are planted before the resets: a RAM byte, a ROM image byte, the program counter
    // and a latch. Reset must clear the last two and leave the RAM byte at 0x5A; Reset2 must also
    // clear RAM and put the ROM byte back.
    m().state.memory.bytes[ramAddress] = 0x5A;
    m().state.memory.bytes[kSys + 5] = 0x00;  // a byte written into the ROM image
    m().state.cpu.pc = 0x1234;
    m().state.latches[0x02] = 0xF0;
    choose("Reset");
    EXPECT_EQ(m().state.cpu.pc, 0);
    EXPECT_EQ(m().state.latches[0x02], 0);
    EXPECT_EQ(m().state.memory.bytes[ramAddress], 0x5A);
    choose("Reset2");
    EXPECT_EQ(m().state.memory.bytes[ramAddress], 0);
    // The test ROM is a byte pattern grown from a seed, so the expected value is rebuilt here: six
    // bytes are generated and the one at index 5 matches address kSys + 5.
    EXPECT_EQ(m().state.memory.bytes[kSys + 5],
              k8::test::patternBytes(6, k8::test::TestRomSeeds::sysLow)[5]);
}

TEST_F(MenuTest, Tvc64PlusWaitsForReset2) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program has no TVC64+ option";
    }
    choose("Options", "TVC64+");
    // Choosing the option changes the setting only. The first ROM byte is still that of the
    // ordinary system ROM, and the other ROM appears once Reset2 has reloaded memory.
    EXPECT_EQ(m().state.memory.bytes[kSys], k8::test::TestRomSeeds::sysLow);
    choose("Reset2");
    EXPECT_EQ(m().state.memory.bytes[kSys], k8::test::TestRomSeeds::sysLow64);
}

TEST_F(MenuTest, MenuCommandsGiveTheFocusBackToThePicture) {
    MainWindow& window = emulator().mainWindow();
    window.show();
    // hasFocus() is true only inside the active window, so the window is shown and activated
    // before the focus is checked.
    QApplication::setActiveWindow(&window);
    choose("Help");
    // The focus is first moved away on purpose; otherwise the check below would pass even if the
    // command did nothing about it. Help was opened above because a button in a hidden panel
    // cannot take the focus.
    window.helpPanel().okButton().setFocus();
    choose("Options", "Sound");
    EXPECT_TRUE(window.picture().hasFocus());
    window.helpPanel().okButton().setFocus();
    choose("Speed", "Fast");
    EXPECT_TRUE(window.picture().hasFocus());
}

// A menu opened with the mouse and closed with Escape (or by a click elsewhere) leaves the keys
// with the machine: typing then reaches the TVC, and Enter does not open the menu again.
TEST_F(MenuTest, AfterAMenuClosesInAnyWayTheKeysGoToTheMachine) {
    MainWindow& window = emulator().mainWindow();
    window.show();
    QApplication::setActiveWindow(&window);
    window.focusPicture();
    QMenuBar* bar = window.menuBar();
    for (const char* menu : {"File", "Options", "View", "Speed", "Patch"}) {
        SCOPED_TRACE(menu);
        QAction* entry = window.menuBarEntry(menu);
        // A real click at the entry's place on the bar, not a trigger(), so that the menu opens as
        // a popup and takes the focus as it would for a user.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(entry).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return entry->menu()->isVisible(); }));
        QTest::keyClick(entry->menu(), Qt::Key_Escape);
        // Lets the event loop run, so that anything queued when the menu closed is handled before
        // the focus is read.
        QTest::qWait(20);
        ASSERT_FALSE(entry->menu()->isVisible());
        // The window's focus widget is where its keys go once it is active again (the offscreen
        // platform leaves the closed menu the active window).
        QWidget* keys = window.focusWidget();
        EXPECT_EQ(keys, &window.picture());
        ASSERT_NE(keys, nullptr);
        QTest::keyPress(keys, Qt::Key_H);
        // H is bit 4 of key row 4, hence 0x10. The comparison covers the whole row, so the release
        // below is needed to leave it empty for the next menu's turn.
        EXPECT_EQ(m().state.keys[4], 0x10) << "H reaches the TVC";
        QTest::keyRelease(keys, Qt::Key_H);
        QTest::keyClick(keys, Qt::Key_Return);
        QTest::qWait(20);
        EXPECT_FALSE(entry->menu()->isVisible()) << "Enter does not reopen the menu";
    }
    // CRT IT and Screen BW are the first items of Patch and Options, the ones a stray Enter in an
    // open menu would be likely to hit.
    EXPECT_EQ(m().settings.crtIt, kFullBuild) << "no item was toggled";
    EXPECT_FALSE(m().settings.screenBW);
}

}  // namespace
}  // namespace k8::ui::test
