// The main window's look: sizes, the border (whole client area or four strips on grey), the
// picture's frames, and the help panel's texts.

#include <QApplication>
#include <QEnterEvent>
#include <QTextEdit>

#include "core/ports.h"
#include "ui/help_panel.h"
#include "ui/help_text.h"
#include "ui/main_window.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

class MainWindowTest : public UiTest {};

TEST_F(MainWindowTest, PictureSitsInsideTheClientArea) {
    MainWindow& window = emulator().mainWindow();
    EXPECT_EQ(window.clientArea().size(), QSize(575, 544));
    EXPECT_EQ(window.picture().geometry(), QRect(32, 32, 512, 480));
    EXPECT_EQ(window.redrawTimer().interval(), 38);
    EXPECT_TRUE(window.redrawTimer().isActive());
}

TEST_F(MainWindowTest, BorderFillsTheClientAreaOrFourStripsOnGrey) {
    MainWindow& window = emulator().mainWindow();
    m().state.latches[0x00] = 0x20;   // green (odd placement: bit 5)
    window.redraw();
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
    EXPECT_EQ(client.pixelColor(outer), kFullBuild ? green : QColor(128, 128, 128));
}

TEST_F(MainWindowTest, RedrawHandsTheFrameToThePicture) {
    m().state.latches[0x06] = 0;      // 2 colours
    m().state.latches[0x60] = 0x00;   // palette 0 black
    m().state.latches[0x61] = 0x50;   // palette 1: bright green (G and intensity)
    m().state.memory.bytes[kVid0] = 0x80;
    m().state.crtc[12] = 0;
    m().state.crtc[13] = 0;
    emulator().mainWindow().redraw();
    const QImage& image = emulator().mainWindow().picture().image();
    EXPECT_EQ(image.pixelColor(0, 0), QColor(0, 224, 0));
    EXPECT_EQ(image.pixelColor(0, 1), QColor(0, 224, 0));
    EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 0, 0));
}

TEST_F(MainWindowTest, HelpPanelTexts) {
    HelpPanel& help = emulator().mainWindow().helpPanel();
    EXPECT_EQ(help.title().text(), kFullBuild ? "KESTREL8  V.1.11b" : "KESTREL8  V.1.0");
    EXPECT_EQ(help.subtitle().text(), "Videoton TV Computer emulator");
    const QString text = help.text().toPlainText();
    for (const char* part : {"Load cas", "ESC = End", "32-bit", "MAGYARUL", "free firmware"}) {
        EXPECT_TRUE(text.contains(part)) << part;
    }
    EXPECT_EQ(text.contains("= F9"), kFullBuild);
    EXPECT_EQ(help.geometry(), QRect(0, 0, 575, 544));
}

TEST_F(MainWindowTest, BothLanguagesTellWhatThisProgramHasAndHowToUseIt) {
    const QString text = emulator().mainWindow().helpPanel().text().toPlainText();
    const qsizetype hungarian = text.indexOf("MAGYARUL");
    ASSERT_GT(hungarian, 0);
    const QString english = text.left(hungarian);
    const QString magyar = text.mid(hungarian);
    const QString program = kFullBuild ? "KESTREL8FD" : "KESTREL8";
    const struct {
        const char* language;
        const QString& part;
        QStringList says;
        QStringList onlyFull;
        QString defaultSnapshot;
    } rows[] = {
        {"English", english,
         {"type RUN and press Enter", "original ROM images press Enter", "Scale 1×", "Full screen (F11)",
          "Screenshot (F12)", "Volume", "Mute", "File / Recent", "F10 = the menus", "Pause = Speed / Pause",
          "Escape closes the panel", program + " [--scale N] [--fullscreen] [FILE]", "title bar names the plugged cartridge",
          "~/.config/kestrel8/" + program + ".conf", "run for two seconds"},
         {"breakpoint", "single step", "TVC64+"},
         kFullBuild ? "under the name alap" : "after the first Load cas"},
        {"Hungarian", magyar,
         {"írd be: RUN", "eredeti ROM-képekkel elég az Enter", "Scale 1×", "Full screen (F11)",
          "Screenshot (F12)", "Volume", "Mute", "File / Recent", "F10 = a menük", "Pause = Speed / Pause",
          "az Escape bezárja a panelt", program + " [--scale N] [--fullscreen] [FÁJL]", "címsor mutatja a bedugott cartridge",
          "~/.config/kestrel8/" + program + ".conf", "két másodperc futás"},
         {"töréspont", "léptetés", "TVC64+"},
         kFullBuild ? "alap néven" : "az első Load cas után"},
    };
    for (const auto& row : rows) {
        for (const QString& phrase : row.says) {
            EXPECT_TRUE(row.part.contains(phrase)) << row.language << ": " << phrase.toStdString();
        }
        for (const QString& phrase : row.onlyFull) {
            EXPECT_EQ(row.part.contains(phrase), kFullBuild) << row.language << ": " << phrase.toStdString();
        }
        EXPECT_TRUE(row.part.contains(row.defaultSnapshot)) << row.language;
    }
    EXPECT_FALSE(text.contains("{program}"));
    EXPECT_FALSE(text.contains("then press Enter: the TVC starts")) << "the free firmware needs RUN";
}

TEST_F(MainWindowTest, ContactLabelWithAndWithoutAnAddress) {
    ContactLabel none("", nullptr);
    EXPECT_EQ(none.text(), "");
    EXPECT_EQ(none.mailLink(), "");
    ContactLabel some("someone@example.org", nullptr);
    EXPECT_EQ(some.text(), "(someone@example.org)");
    EXPECT_EQ(some.mailLink(), "mailto:someone@example.org?subject=KESTREL8");
    EXPECT_EQ(some.textColour(), QColor(255, 255, 0));
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&some, &enter);
    EXPECT_EQ(some.textColour(), QColor(255, 0, 0));
}

}  // namespace
}  // namespace k8::ui::test
