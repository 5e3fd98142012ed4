// What the program remembers between runs (scale, full screen, volume, Recent, the keyboard
// mode, the windows' places) and its command line; the machine's options are not remembered.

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
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, store_.path());
    }
    QString storeFile() const { return store_.path() + "/kestrel8/" + programName() + ".conf"; }
    QTemporaryDir store_;
};

TEST_F(SettingsStoreTest, WhatIsWrittenIsReadBack) {
    EXPECT_FALSE(QFileInfo::exists(storeFile()));
    const DesktopSettings fresh = readDesktopSettings();
    EXPECT_EQ(fresh.scale, 1);
    EXPECT_FALSE(fresh.fullScreen);
    EXPECT_EQ(fresh.volume, 100);
    EXPECT_FALSE(fresh.mute);
    EXPECT_TRUE(fresh.recentFiles.isEmpty());
    EXPECT_EQ(fresh.keyboardMode, KeyboardMode::ByLabel);
    EXPECT_FALSE(fresh.mainPosition || fresh.debugPosition || fresh.monitorPosition);

    DesktopSettings written;
    written.scale = 3;
    written.fullScreen = true;
    written.volume = 35;
    written.mute = true;
    written.recentFiles = {"/a/b.cas", "/c d/e.tvs"};
    written.keyboardMode = KeyboardMode::Typing;
    written.mainPosition = QPoint(10, 20);
    written.debugPosition = QPoint(-5, 700);
    writeDesktopSettings(written);
    EXPECT_TRUE(QFileInfo::exists(storeFile()));
    const DesktopSettings read = readDesktopSettings();
    EXPECT_EQ(read.scale, 3);
    EXPECT_TRUE(read.fullScreen);
    EXPECT_EQ(read.volume, 35);
    EXPECT_TRUE(read.mute);
    EXPECT_EQ(read.recentFiles, QStringList({"/a/b.cas", "/c d/e.tvs"}));
    EXPECT_EQ(read.keyboardMode, KeyboardMode::Typing);
    EXPECT_EQ(read.mainPosition, QPoint(10, 20));
    EXPECT_EQ(read.debugPosition, QPoint(-5, 700));
    EXPECT_FALSE(read.monitorPosition);
}

TEST_F(SettingsStoreTest, ValuesOutOfTheirRangeAreTheDefaults) {
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "kestrel8",
                           programName());
        settings.setValue("view/scale", 9);
        settings.setValue("sound/volume", "loud");
        settings.setValue("windows/main", "nowhere");
        settings.setValue("keyboard/mode", "sideways");
    }
    const DesktopSettings read = readDesktopSettings();
    EXPECT_EQ(read.keyboardMode, KeyboardMode::ByLabel);
    EXPECT_EQ(read.scale, 1);
    EXPECT_EQ(read.volume, 100);
    EXPECT_FALSE(read.mainPosition);
}

TEST_F(SettingsStoreTest, TheProgramGivesBackWhatItWasGivenAndWhatChanged) {
    DesktopSettings given;
    given.scale = 2;
    given.volume = 60;
    given.recentFiles = {"/x/y.cas"};
    given.debugPosition = QPoint(30, 40);
    given.keyboardMode = KeyboardMode::HungarianPositions;
    emulator().useDesktopSettings(given);
    MainWindow& window = emulator().mainWindow();
    EXPECT_EQ(window.keyboardMode(), KeyboardMode::HungarianPositions);
    EXPECT_TRUE(window.menuItem("Options", "Keyboard")->menu()->actions()[1]->isChecked())
        << "Hungarian positions";
    EXPECT_EQ(window.scale(), 2);
    EXPECT_EQ(window.clientArea().size(), QSize(1150, 1088));
    EXPECT_EQ(window.volume(), 60);
    EXPECT_EQ(window.volumeSlider().value(), 60);
    EXPECT_EQ(emulator().audio().volume(), 60);
    EXPECT_EQ(window.recentFiles().paths(), QStringList({"/x/y.cas"}));
    EXPECT_TRUE(m().settings.sound && m().settings.speed == Speed::Normal && !m().settings.debug)
        << "the machine's options keep their marks";

    window.setScale(4);
    window.setVolume(20, true);
    window.setKeyboardMode(KeyboardMode::Typing);
    const DesktopSettings back = emulator().desktopSettings();
    EXPECT_EQ(back.keyboardMode, KeyboardMode::Typing);
    EXPECT_EQ(back.scale, 4);
    EXPECT_EQ(back.volume, 20);
    EXPECT_TRUE(back.mute);
    EXPECT_EQ(back.debugPosition, QPoint(30, 40)) << "a window not shown this run keeps its place";
    ASSERT_TRUE(back.mainPosition);
    EXPECT_EQ(*back.mainPosition, window.pos());
}

TEST(VolumeTest, SamplesComeNearerToSilenceByThePercentage) {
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
    for (QAction* action : window.menuItem("View", "Volume")->menu()->actions()) {
        if (action->text() == "Mute") {
            mute = action;
        }
    }
    ASSERT_NE(mute, nullptr);
    window.volumeSlider().setValue(45);
    EXPECT_EQ(window.volume(), 45);
    EXPECT_EQ(emulator().audio().volume(), 45);
    mute->trigger();
    EXPECT_TRUE(window.muted());
    EXPECT_EQ(emulator().audio().volume(), 0);
    EXPECT_EQ(window.volumeSlider().value(), 45) << "Mute keeps the volume for later";
    mute->trigger();
    EXPECT_EQ(emulator().audio().volume(), 45);
}

TEST(CommandLineTest, OptionsAndTheFile) {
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
    const CommandLine help = parseCommandLine({"K", "--help"});
    EXPECT_TRUE(help.showHelp);
    EXPECT_TRUE(help.helpText.contains("--scale <N>"));
}

}  // namespace
}  // namespace k8::ui::test
