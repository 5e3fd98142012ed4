// What the program remembers between runs (scale, full screen, volume, Recent, the keyboard
// mode) and its command line; the machine's options and the windows' places are not remembered.

#include <QActionGroup>
#include <QMenu>
#include <QSettings>
#include <QSlider>
#include <QTemporaryDir>

#include "ui/command_line.h"
#include "ui/debug_window.h"
#include "ui/desktop_settings.h"
#include "ui/main_window.h"
#include "ui/monitor_window.h"
#include "ui/volume.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// The settings store in a directory of this test alone.
class SettingsStoreTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Only QSettings objects made after this call use the new path, so it comes before a test
        // opens one by its organization name. The tests that plant values that way and the program
        // must meet in one folder, hence the same path in both settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store_.path());
        // The program finds its file where XDG says: the same folder.
        qputenv("XDG_CONFIG_HOME", store_.path().toUtf8());
    }
    void TearDown() override {
        // A variable that was not set before comes back as an empty one, which the XDG rules treat
        // as not set.
        qputenv("XDG_CONFIG_HOME", config_);
        UiTest::TearDown();
    }
    QString storeFile() const { return store_.path() + "/kestrel8/" + programName() + ".conf"; }
    // googletest makes a new fixture object for each test, so each starts with an empty folder,
    // and the folder is removed with the object.
    QTemporaryDir store_;
    // Read while the fixture is constructed, before SetUp changes the variable; reading it later
    // would save the test's own folder.
    QByteArray config_ = qgetenv("XDG_CONFIG_HOME");
};

// Every field written here differs from the default checked just before, so a field that is not
// saved or not read back shows up as its default.
TEST_F(SettingsStoreTest, WhatIsWrittenIsReadBack) {
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
    const DesktopSettings fresh = readDesktopSettings();
    EXPECT_EQ(fresh.scale, 1);
    EXPECT_FALSE(fresh.fullScreen);
    EXPECT_EQ(fresh.volume, 100);
    EXPECT_FALSE(fresh.mute);
    EXPECT_TRUE(fresh.recentFiles.isEmpty());
    EXPECT_EQ(fresh.keyboardMode, KeyboardMode::ByLabel);

    DesktopSettings written;
    written.scale = 3;
    written.fullScreen = true;
    written.volume = 35;
    written.mute = true;
    // Two entries, one with a space in its path, show that the list keeps its order and is not
    // split at the space.
    written.recentFiles = {"/a/b.cas", "/c d/e.tvs"};
    written.keyboardMode = KeyboardMode::Typing;
    writeDesktopSettings(written);
    EXPECT_TRUE(QFileInfo::exists(storeFile()));
    const DesktopSettings read = readDesktopSettings();
    EXPECT_EQ(read.scale, 3);
    EXPECT_TRUE(read.fullScreen);
    EXPECT_EQ(read.volume, 35);
    EXPECT_TRUE(read.mute);
    EXPECT_EQ(read.recentFiles, QStringList({"/a/b.cas", "/c d/e.tvs"}));
    EXPECT_EQ(read.keyboardMode, KeyboardMode::Typing);
}

TEST_F(SettingsStoreTest, PlacesAnEarlierVersionRememberedAreDropped) {
    {
        // The block ends the life of this object, and its destructor puts the values on disk
        // before the program's own functions open the file.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "kestrel8",
                           programName());
        settings.setValue("windows/main", QPoint(10, 20));
        settings.setValue("windows/debug", QPoint(-5, 700));
        settings.setValue("view/scale", 2);
    }
    // One read and one write, as in a run that changes nothing: the scale of 2 must come through,
    // while the two window places must go. Checking the scale too shows that the file was not
    // simply emptied.
    writeDesktopSettings(readDesktopSettings());
    const QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "kestrel8",
                             programName());
    EXPECT_FALSE(settings.contains("windows/main"));
    EXPECT_FALSE(settings.contains("windows/debug"));
    EXPECT_EQ(settings.value("view/scale").toInt(), 2);
}

TEST_F(SettingsStoreTest, ValuesOutOfTheirRangeAreTheDefaults) {
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "kestrel8",
                           programName());
        // The scales run from 1 to 4, so 9 is out of range. "loud" is not a number; a plain
        // conversion would turn it into 0, which is a volume in its own right, so the expected 100
        // shows that the failed conversion is noticed.
        settings.setValue("view/scale", 9);
        settings.setValue("sound/volume", "loud");
        settings.setValue("keyboard/mode", "sideways");
    }
    const DesktopSettings read = readDesktopSettings();
    EXPECT_EQ(read.keyboardMode, KeyboardMode::ByLabel);
    EXPECT_EQ(read.scale, 1);
    EXPECT_EQ(read.volume, 100);
}

TEST_F(SettingsStoreTest, TheProgramGivesBackWhatItWasGivenAndWhatChanged) {
    DesktopSettings given;
    given.scale = 2;
    given.volume = 60;
    given.recentFiles = {"/x/y.cas"};
    given.keyboardMode = KeyboardMode::HungarianPositions;
    // One call has to reach the window, the menu marks, the slider and the audio output; the
    // checks below look at each of them separately.
    emulator().useDesktopSettings(given);
    MainWindow& window = emulator().mainWindow();
    EXPECT_EQ(window.keyboardMode(), KeyboardMode::HungarianPositions);
    EXPECT_TRUE(window.menuItem("Options", "Keyboard")->menu()->actions()[1]->isChecked())
        << "Hungarian positions";
    // At scale 1 the client area is 575 x 544, so scale 2 would need 1150 x 1088. The window falls
    // back to the largest scale that fits, which is 1 here.
    EXPECT_EQ(window.scale(), 1) << "scale 2 does not fit the offscreen 800 x 600 screen";
    EXPECT_EQ(window.clientArea().size(), QSize(575, 544));
    EXPECT_EQ(window.volume(), 60);
    EXPECT_EQ(window.volumeSlider().value(), 60);
    EXPECT_EQ(emulator().audio().volume(), 60);
    EXPECT_EQ(window.recentFiles().paths(), QStringList({"/x/y.cas"}));
    EXPECT_TRUE(m().settings.sound && m().settings.speed == Speed::Normal && !m().settings.debug)
        << "the machine's options keep their marks";

    // Scale 4 does not fit this screen either, yet desktopSettings() must give back 4: what is
    // remembered is the scale that was chosen.
    window.setScale(4);
    window.setVolume(20, true);
    window.setKeyboardMode(KeyboardMode::Typing);
    const DesktopSettings back = emulator().desktopSettings();
    EXPECT_EQ(back.keyboardMode, KeyboardMode::Typing);
    EXPECT_EQ(back.scale, 4);
    EXPECT_EQ(back.volume, 20);
    EXPECT_TRUE(back.mute);
}

TEST_F(SettingsStoreTest, OnlyTheScalesThatFitTheScreenAreOffered) {
    MainWindow& window = emulator().mainWindow();
    // Any one scale item leads through its action group to all four, in order, so items[k] stands
    // for scale k + 1.
    const QList<QAction*> items = window.menuItem("View", "Scale 1×")->actionGroup()->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_TRUE(window.scaleFits(1));
    EXPECT_FALSE(window.scaleFits(2)) << "1150 x 1088 and a menu bar on an 800 x 600 screen";
    EXPECT_EQ(window.largestFittingScale(), 1);
    EXPECT_TRUE(items[0]->isEnabled());
    for (int k = 1; k < 4; ++k) {
        EXPECT_FALSE(items[k]->isEnabled()) << k + 1;
        EXPECT_TRUE(items[k]->text().endsWith("(larger than the screen)")) << k + 1;
    }
}

// settingsForTheRun() lays the options given over the remembered settings, and
// settingsToRemember() undoes just that at the end. Here scale 1 becomes 3 for the run and goes
// back to 1, while the volume, which was not given, goes from 70 to 20 and stays 20.
TEST(CommandLineTest, ScaleAndFullScreenGivenOnTheCommandLineAreForThatRunOnly) {
    DesktopSettings remembered;
    remembered.scale = 1;
    remembered.volume = 70;
    const CommandLine given = parseCommandLine({"K", "--scale", "3", "--fullscreen"});
    const DesktopSettings run = settingsForTheRun(remembered, given);
    EXPECT_EQ(run.scale, 3);
    EXPECT_TRUE(run.fullScreen);
    EXPECT_EQ(run.volume, 70);
    DesktopSettings atEnd = run;
    atEnd.volume = 20;
    const DesktopSettings kept = settingsToRemember(atEnd, remembered, given);
    EXPECT_EQ(kept.scale, 1) << "the remembered scale, not the one given";
    EXPECT_FALSE(kept.fullScreen);
    EXPECT_EQ(kept.volume, 20) << "what the run changed otherwise is remembered";

    // With no options given there is nothing to put back, so the scale of 2 at the end of the run
    // replaces the remembered 1.
    const CommandLine plain = parseCommandLine({"K"});
    atEnd.scale = 2;
    EXPECT_EQ(settingsToRemember(atEnd, remembered, plain).scale, 2)
        << "a scale chosen in the menu is remembered";
}

TEST(VolumeTest, SamplesComeNearerToSilenceByThePercentage) {
    // Samples are unsigned bytes with silence at 0x80. The distance from 0x80 is multiplied by the
    // percentage and its fraction dropped towards silence: at 50 %, 0xFF is 127 above, 63.5
    // becomes 63, and the result is 0xBF; at 10 %, 0x00 is 128 below, 12.8 becomes 12, and the
    // result is 0x74.
    const struct {
        int percent;
        uint8_t in[4];
        uint8_t out[4];
    } rows[] = {
        {100, {0x00, 0x80, 0xFF, 0x40}, {0x00, 0x80, 0xFF, 0x40}},
        {50, {0x00, 0x80, 0xFF, 0x40}, {0x40, 0x80, 0xBF, 0x60}},
        {0, {0x00, 0x80, 0xFF, 0x40}, {0x80, 0x80, 0x80, 0x80}},
        {10, {0x00, 0x80, 0xFF, 0x40}, {0x74, 0x80, 0x8C, 0x7A}},
    };
    for (const auto& row : rows) {
        // scaleVolume() changes the samples in place, so each row is copied first and the table
        // stays constant.
        uint8_t samples[4] = {row.in[0], row.in[1], row.in[2], row.in[3]};
        scaleVolume(samples, 4, row.percent);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(samples[k], row.out[k]) << row.percent << "% sample " << k;
        }
    }
}

class VolumeMenuTest : public UiTest {};

TEST_F(VolumeMenuTest, TheSliderAndMuteSetTheOutputsVolume) {
    MainWindow& window = emulator().mainWindow();
    QAction* mute = nullptr;
    // The item is found by its caption; should that change, the assertion below stops the test
    // before a null pointer is used.
    for (QAction* action : window.menuItem("View", "Volume")->menu()->actions()) {
        if (action->text() == "Mute") {
            mute = action;
        }
    }
    ASSERT_NE(mute, nullptr);
    window.volumeSlider().setValue(45);
    EXPECT_EQ(window.volume(), 45);
    EXPECT_EQ(emulator().audio().volume(), 45);
    // Muting is a state beside the volume: the output goes to 0 while the slider stays at 45, and
    // the second trigger brings 45 back without the slider being moved.
    mute->trigger();
    EXPECT_TRUE(window.muted());
    EXPECT_EQ(emulator().audio().volume(), 0);
    EXPECT_EQ(window.volumeSlider().value(), 45) << "Mute keeps the volume for later";
    mute->trigger();
    EXPECT_EQ(emulator().audio().volume(), 45);
}

TEST(CommandLineTest, OptionsAndTheFile) {
    // In the rows with an error the other columns are only placeholders, since the loop goes on to
    // the next row before comparing them. No scale means that the option was not given, which
    // differs from a given scale of 1.
    const struct {
        QStringList arguments;
        std::optional<int> scale;
        bool fullScreen;
        const char* file;
        bool error;
    } rows[] = {
        {{"K"}, std::nullopt, false, "", false},
        {{"K", "--scale", "2", "demo.cas"}, 2, false, "demo.cas", false},
        {{"K", "--scale=4", "--fullscreen"}, 4, true, "", false},
        {{"K", "/abs/game.crt", "--fullscreen"}, std::nullopt, true, "/abs/game.crt", false},
        {{"K", "--scale", "5"}, std::nullopt, false, "", true},
        {{"K", "--scale", "two"}, std::nullopt, false, "", true},
        {{"K", "--scale"}, std::nullopt, false, "", true},
        {{"K", "a.cas", "b.cas"}, std::nullopt, false, "", true},
        {{"K", "--zoom", "2"}, std::nullopt, false, "", true},
    };
    for (const auto& row : rows) {
        const CommandLine line = parseCommandLine(row.arguments);
        const std::string shown = row.arguments.join(' ').toStdString();
        EXPECT_EQ(!line.error.isEmpty(), row.error) << shown << ": " << line.error.toStdString();
        if (row.error) {
            continue;
        }
        EXPECT_EQ(line.scale, row.scale) << shown;
        EXPECT_EQ(line.fullScreen, row.fullScreen) << shown;
        EXPECT_EQ(line.file, row.file) << shown;
    }
    // Help and version both set showHelp and differ only in the text they carry.
    const CommandLine help = parseCommandLine({"K", "--help"});
    EXPECT_TRUE(help.showHelp);
    EXPECT_TRUE(help.helpText.contains("--scale <N>"));
    const CommandLine version = parseCommandLine({"K", "--version"});
    EXPECT_TRUE(version.showHelp);
    EXPECT_EQ(version.helpText, QString(programName()) + " " + kVersion + "\n");
}

}  // namespace
}  // namespace k8::ui::test
