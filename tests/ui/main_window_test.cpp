// The main window's look: sizes, the border (whole client area or four strips on grey), the
// picture's frames, and the help panel's texts.

#include <QApplication>
#include <QEnterEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <functional>

#include "core/hardware/ports.h"
#include "ui/debug_window.h"
#include "ui/file_panel.h"
#include "ui/help_panel.h"
#include "ui/help_text.h"
#include "ui/main_window.h"
#include "ui/monitor_window.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// Checks the windows by their sizes, pixels, texts and keyboard focus. The picture tests write
// latches, video memory and CRTC registers straight into the machine's state and call redraw()
// themselves, so they need not wait for the timer. Later fixtures drive the file panel, the help
// panel's contact label and the monitor window through menu choices, signals and events sent by
// hand. Where the two builds differ, kFullBuild selects the expected value, so the same tests
// serve both.
class MainWindowTest : public UiTest {};

TEST_F(MainWindowTest, PictureSitsInsideTheClientArea) {
    MainWindow& window = emulator().mainWindow();
    EXPECT_EQ(window.clientArea().size(), QSize(575, 544));
    // The border is 32 pixels at the left and top; 575 - 32 - 512 leaves 31 at the right and 544 -
    // 32 - 480 leaves 32 below.
    EXPECT_EQ(window.picture().geometry(), QRect(32, 32, 512, 480));
    // 38 ms makes about 26 redraws a second. The timer has to be running from the start, before
    // anything is chosen in a menu.
    EXPECT_EQ(window.redrawTimer().interval(), 38);
    EXPECT_TRUE(window.redrawTimer().isActive());
}

TEST_F(MainWindowTest, BorderFillsTheClientAreaOrFourStripsOnGrey) {
    MainWindow& window = emulator().mainWindow();
    m().state.latches[0x00] = 0x20;  // green (odd placement: bit 5)
    window.redraw();
    // grab() paints the client area together with its children, so the picture covers x 32 to 543
    // and y 32 to 511. The points sampled for the border lie outside that.
    const QImage client = window.clientArea().grab().toImage();
    const QColor green(0, 128, 0);
    const QPoint outer(4, 4);
    const QPoint besidePicture(20, 100);    // left strip
    const QPoint abovePicture(300, 20);     // top strip
    const QPoint belowPicture(300, 520);    // bottom strip
    const QPoint rightOfPicture(552, 100);  // right strip
    for (const QPoint p : {besidePicture, abovePicture, belowPicture, rightOfPicture}) {
        EXPECT_EQ(client.pixelColor(p), green) << p.x() << "," << p.y();
    }
    // The corner tells the two looks apart: the full program colours it like the border, while the
    // four strips of the other one do not reach it and leave it grey.
    EXPECT_EQ(client.pixelColor(outer), kFullBuild ? green : QColor(128, 128, 128));
}

TEST_F(MainWindowTest, RedrawHandsTheFrameToThePicture) {
    m().state.latches[0x06] = 0;     // 2 colours
    m().state.latches[0x60] = 0x00;  // palette 0 black
    // A palette register keeps its colour in even bits, one below those of the border latch: green
    // is 0x10 here and 0x20 there. 0x50 is green plus the intensity bit 0x40.
    m().state.latches[0x61] = 0x50;  // palette 1: bright green (G and intensity)
    // With 2 colours a byte holds eight pixels, the leftmost in bit 7. 0x80 gives pixel 0 palette
    // 1 and pixel 1 palette 0.
    m().state.memory.bytes[kVid0] = 0x80;
    m().state.crtc[12] = 0;
    m().state.crtc[13] = 0;
    emulator().mainWindow().redraw();
    const QImage& image = emulator().mainWindow().picture().image();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 224, 0));
    // The one video byte lights host row 1 as well as row 0.
    EXPECT_EQ(image.pixelColor(0, 1), QColor(0, 224, 0));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 0, 0));
}

TEST_F(MainWindowTest, RedrawDrawsAFrameOnlyWhenThePictureChanged) {
    MainWindow& window = emulator().mainWindow();
    m().state.latches[0x06] = 0;     // 2 colours
    m().state.latches[0x60] = 0x00;  // palette 0 black
    m().state.latches[0x61] = 0x50;  // palette 1 bright green
    m().state.memory.bytes[kVid0] = 0x80;
    m().state.memory.bytes[kVid0 + 0x40] = 0x80;  // line 1, and line 0 from R13 = 0x40 on
    m().state.crtc[12] = 0;
    m().state.crtc[13] = 0;
    window.redraw();
    // A mark in the picture's image that no frame of this machine has: a frame drawn over it
    // takes it away.
    const auto mark = [&] {
        // A pixel takes four bytes, blue first, then green and red, so 0x11, 0x22, 0x33 read back
        // as QColor(0x33, 0x22, 0x11). Pixel 8 is used because pixel 0 is needed for the colour
        // checks.
        uint8_t* pixel = window.picture().frameBytes().data() + 8 * 4;  // host pixel (8, 0)
        pixel[0] = 0x11;
        pixel[1] = 0x22;
        pixel[2] = 0x33;
    };
    const QColor marked(0x33, 0x22, 0x11);
    mark();
    m().state.memory.bytes[0x0200] = 0x55;  // U0 RAM, not on the screen
    m().state.latches[0x00] = 0x20;         // the border
    window.redraw();
    // A mark that survives proves that redraw() left the image alone. The border colour is kept by
    // the client area, so it can change without a new frame.
    EXPECT_EQ(window.picture().image().pixelColor(8, 0), marked) << "nothing drawn";
    EXPECT_EQ(window.clientArea().borderColour(), QColor(0, 128, 0)) << "the border follows";

    const struct {
        const char* what;
        std::function<void()> change;
        QColor pixel0;  // host pixel (0, 0) of the frame drawn
    } changes[] = {
        {"a video byte", [&] { m().state.memory.bytes[kVid0] = 0x00; }, QColor(0, 0, 0)},
        {"a palette register", [&] { m().state.latches[0x60] = 0x04; }, QColor(124, 0, 0)},
        {"the start address", [&] { m().state.crtc[13] = 0x40; }, QColor(0, 224, 0)},
    };
    // The changes add up, so the order of the rows matters. Clearing the byte makes pixel 0
    // palette 0, black; 0x04 then turns palette 0 into (124, 0, 0); R13 = 0x40 last brings the
    // second 0x80 byte to the top, whose first pixel is palette 1, bright green.
    for (const auto& c : changes) {
        // Set again in each round, because the frame drawn in the round before has wiped it out.
        mark();
        c.change();
        window.redraw();
        EXPECT_NE(window.picture().image().pixelColor(8, 0), marked) << c.what;
        EXPECT_EQ(window.picture().image().pixelColor(0, 0), c.pixel0) << c.what;
    }
}

TEST_F(MainWindowTest, HelpPanelTexts) {
    HelpPanel& help = emulator().mainWindow().helpPanel();
    EXPECT_EQ(help.title().text(), kFullBuild ? "KESTREL8  V.1.11b" : "KESTREL8  V.1.0");
    EXPECT_EQ(help.subtitle().text(), "Videoton TV Computer emulator");
    const QString text = help.text().toPlainText();
    for (const char* part : {"Load cas", "ESC = End", "32-bit", "MAGYARUL", "free firmware"}) {
        EXPECT_TRUE(text.contains(part)) << part;
    }
    // Comparing with kFullBuild tests both ways: the full program must have the phrase, and the
    // other one must not.
    EXPECT_EQ(text.contains("= F9"), kFullBuild);
    EXPECT_EQ(text.contains("- _ \\ |."), kFullBuild) << "the backslash and bar only on F9";
    // The help panel has the size of the client area and starts at its corner, so it hides picture
    // and border alike.
    EXPECT_EQ(help.geometry(), QRect(0, 0, 575, 544));
}

TEST_F(MainWindowTest, BothLanguagesTellWhatThisProgramHasAndHowToUseIt) {
    const QString text = emulator().mainWindow().helpPanel().text().toPlainText();
    const qsizetype hungarian = text.indexOf("MAGYARUL");
    // indexOf gives -1 for a missing heading and 0 if no text comes before it; either would make
    // the split below useless.
    ASSERT_GT(hungarian, 0);
    const QString english = text.left(hungarian);
    const QString magyar = text.mid(hungarian);
    const QString program = kFullBuild ? "KESTREL8FD" : "KESTREL8";
    const struct {
        const char* language;
        // Refers to english or magyar above, which live longer than the table.
        const QString& part;
        QStringList says;
        // Phrases about features of the full program: its help must have them, and the other
        // program's help must lack them.
        QStringList onlyFull;
        // Already chosen by kFullBuild in the rows, so the loop simply looks for it in either
        // build.
        QString defaultSnapshot;
    } rows[] = {
        {"English",
         english,
         {"type RUN and press Enter",
          "original ROM images press Enter",
          "Scale 1×",
          "Full screen (F11)",
          "Screenshot (F12)",
          "Volume",
          "Mute",
          "File / Recent",
          "F10 = the menus",
          "Pause = Speed / Pause",
          "Escape closes an open panel",
          program + " [--scale N] [--fullscreen] [FILE]",
          "message over the picture names the plugged cartridge",
          "the title bar shows only the speed",
          "Kept on purpose",
          "the main window opens centred",
          "~/.config/kestrel8/" + program + ".conf",
          "run for two seconds",
          "Options / Keyboard",
          "By label",
          "Hungarian positions",
          "Typing",
          "F2 = File / Paste text",
          "$ & ; `",
          "original ROM images the TVC's keys carry Hungarian labels"},
         {"breakpoint", "single step", "TVC64+"},
         kFullBuild ? "under the name alap" : "after the first Load cas"},
        {"Hungarian",
         magyar,
         {"írd be: RUN",
          "eredeti ROM-képekkel elég az Enter",
          "Scale 1×",
          "Full screen (F11)",
          "Screenshot (F12)",
          "Volume",
          "Mute",
          "File / Recent",
          "F10 = a menük",
          "Pause = Speed / Pause",
          "Az Escape bezárja a nyitott panelt",
          program + " [--scale N] [--fullscreen] [FÁJL]",
          "a címsor csak a sebességet mutatja",
          "Szándékos eltérések",
          "a főablak a képernyő közepén nyílik",
          "~/.config/kestrel8/" + program + ".conf",
          "két másodperc futás",
          "Options / Keyboard",
          "By label",
          "Hungarian positions",
          "Typing",
          "F2 = File / Paste text",
          "$ & ; `",
          "Eredeti ROM-képekkel a TVC billentyűin magyar feliratok"},
         {"töréspont", "léptetés", "TVC64+"},
         kFullBuild ? "alap néven" : "az első Load cas után"},
    };
    for (const auto& row : rows) {
        for (const QString& phrase : row.says) {
            EXPECT_TRUE(row.part.contains(phrase)) << row.language << ": " << phrase.toStdString();
        }
        for (const QString& phrase : row.onlyFull) {
            EXPECT_EQ(row.part.contains(phrase), kFullBuild)
                << row.language << ": " << phrase.toStdString();
        }
        EXPECT_TRUE(row.part.contains(row.defaultSnapshot)) << row.language;
    }
    // {program} is the placeholder for the program's name; one left in the text would show that it
    // was not filled in everywhere.
    EXPECT_FALSE(text.contains("{program}"));
    EXPECT_FALSE(text.contains("then press Enter: the TVC starts"))
        << "the free firmware needs RUN";
}

TEST_F(MainWindowTest, ContactLabelWithAndWithoutAnAddress) {
    // An empty address must give an empty text, not an empty pair of brackets, and no mailto link.
    ContactLabel none("", nullptr);
    EXPECT_EQ(none.text(), "");
    EXPECT_EQ(none.mailLink(), "");
    ContactLabel some("someone@example.org", nullptr);
    EXPECT_EQ(some.text(), "(someone@example.org)");
    EXPECT_EQ(some.mailLink(), "mailto:someone@example.org?subject=KESTREL8");
    EXPECT_EQ(some.textColour(), QColor(255, 255, 0));
    // Sent straight to the label, the event needs neither a real mouse nor a shown window to turn
    // the text from yellow to red.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&some, &enter);
    EXPECT_EQ(some.textColour(), QColor(255, 0, 0));
}

// The panels over the main window and the monitor: the keyboard focus after each action of the
// file panel, the contact label's colour as the mouse moves over the help panel, and the monitor
// window's close box.

class PanelFocusTest : public UiTest {
public:
    void SetUp() override {
        UiTest::SetUp();
        // This file is the single entry of the panel's list, which the rows below click. Its
        // content is not looked at here.
        k8::test::writeFile(dir() / "game.cas", std::vector<uint8_t>(150, 0));
        MainWindow& window = emulator().mainWindow();
        window.show();
        QApplication::setActiveWindow(&window);
    }
    // The accessors are public because the lambdas in the table reach them through a
    // PanelFocusTest&, and a derived test class may not use protected members through a reference
    // to its base.
    FilePanel& panel() { return emulator().mainWindow().filePanel(); }
    ScreenPicture& picture() { return emulator().mainWindow().picture(); }
    // QListWidget returns a null pointer for a row that does not exist, so the test asserts a
    // count of 1 before it uses this.
    QListWidgetItem* game() { return panel().fileList().item(0); }
};

TEST_F(PanelFocusTest, EveryActionGivesTheKeysBackToTheScreen) {
    const struct {
        const char* action;
        std::function<void(PanelFocusTest&)> run;
        // True for the single click alone; the other three actions also close the panel.
        bool panelStaysOpen;
    } rows[] = {
        {"list click", [](PanelFocusTest& t) { emit t.panel().fileList().itemClicked(t.game()); },
         true},
        {"list double click",
         [](PanelFocusTest& t) { emit t.panel().fileList().itemDoubleClicked(t.game()); }, false},
        {"action button", [](PanelFocusTest& t) { t.panel().actionButton().click(); }, false},
        {"frame click",
         [](PanelFocusTest& t) {
             QTest::mouseClick(&t.panel(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 200));
         },
         false},
    };
    for (const auto& row : rows) {
        choose("File", "Save cas");
        ASSERT_EQ(panel().fileList().count(), 1);
        // The focus is first taken away from the picture, and the assertion confirms it. Otherwise
        // the check after the action would pass even if the action did nothing about the focus.
        panel().nameBox().setFocus();
        ASSERT_FALSE(picture().hasFocus());
        row.run(*this);
        EXPECT_TRUE(picture().hasFocus()) << row.action;
        EXPECT_EQ(panel().isVisible(), row.panelStaysOpen) << row.action;
    }
    // The name box shows the file's name without its extension.
    EXPECT_EQ(panel().nameBox().text(), "game");
}

class HelpContactTest : public UiTest {};

TEST_F(HelpContactTest, MovingOverTheRestOfThePanelMakesTheContactYellowAgain) {
    HelpPanel& help = emulator().mainWindow().helpPanel();
    choose("Help");
    // Red is set by hand, so the yellow below can only come from the mouse move.
    help.contact().setTextColour(kContactRed);
    // A widget normally gets moves without a pressed button only if mouse tracking is on. Sending
    // the event directly tests the panel's reaction apart from that setting.
    QMouseEvent move(QEvent::MouseMove, QPointF(300, 300), QPointF(300, 300), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&help, &move);
    EXPECT_EQ(help.contact().textColour(), kContactYellow);
    // Makes the starting colour certain, so that red afterwards is the work of the enter event.
    help.contact().setTextColour(kContactYellow);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&help.contact(), &enter);
    EXPECT_EQ(help.contact().textColour(), kContactRed);
}

TEST_F(HelpContactTest, WithoutAnAddressTheLabelShowsNothingAndAClickDoesNothing) {
    HelpPanel& help = emulator().mainWindow().helpPanel();
    // The address is set when the program is built, so the empty case can be tested only in a
    // build that has none.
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
    // One phrase is English and the other Hungarian: each language gives this instruction exactly
    // once.
    EXPECT_EQ(text.count("choose Reset2."), 1);
    EXPECT_EQ(text.count("Reset2 menüt."), 1);
}

class MonitorCloseTest : public UiTest {};

TEST_F(MonitorCloseTest, TheCloseBoxClosesItAndDebugOpensItAgain) {
    MonitorWindow& monitor = emulator().monitorWindow();
    choose("Options", "Debug");
    ASSERT_TRUE(monitor.isVisible());
    // close() sends the same close event as the window's close box.
    monitor.close();
    EXPECT_FALSE(monitor.isVisible());
    EXPECT_FALSE(monitor.refreshTimer().isActive()) << "a closed monitor is not refreshed";
    EXPECT_TRUE(emulator().debugWindow().isVisible()) << "the debug window stays";
    // The debug window is still open at this point, so Debug is chosen twice, and the monitor is
    // expected back only after the second choice.
    choose("Options", "Debug");
    choose("Options", "Debug");
    EXPECT_TRUE(monitor.isVisible());
    m().state.cpu.pc = 0x0102;
    // Called directly, so the new program counter shows without waiting for the refresh timer.
    monitor.refresh();
    // The fourth line begins with the program counter as four hex digits and three spaces, seven
    // characters in all.
    EXPECT_EQ(monitor.lines()[3].substr(0, 7), "0102   ");
}

}  // namespace
}  // namespace k8::ui::test
