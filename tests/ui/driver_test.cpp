// The real-time driver: the stopped state after Step by step and BreakPoint, Start and a cold
// start leaving it, the slice work, notices shown as boxes, and closing the main window.

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "core/memory.h"
#include "core/ports.h"
#include "ui/debug_window.h"
#include "ui/main_window.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

class DriverTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m().settings.normal = false;
        m().settings.fast = true;   // unpaced: the tests do not wait for real time
    }
    DebugWindow& debug() { return emulator().debugWindow(); }
};

TEST_F(DriverTest, StepByStepRunsOneInstructionPerStart) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program has no Step by step";
    }
    runFromRam();
    writeWrapped(m(), 0x0000, 0x00);   // NOP
    writeWrapped(m(), 0x0001, 0xDD);   // LD IX,0x1234: one instruction with its prefix
    writeWrapped(m(), 0x0002, 0x21);
    writeWrapped(m(), 0x0003, 0x34);
    writeWrapped(m(), 0x0004, 0x12);
    debug().stepByStep().setChecked(true);
    emulator().enterLoop();
    EXPECT_FALSE(emulator().runSlice());
    EXPECT_FALSE(emulator().isRunning());
    EXPECT_EQ(m().cpu.pc, 1);
    // Stopped: keys typed meanwhile still reach the matrix.
    QTest::keyPress(&emulator().mainWindow().picture(), Qt::Key_A);
    EXPECT_EQ(m().keys[4], 0x40);
    debug().button("Start")->click();
    EXPECT_TRUE(emulator().isRunning());
    EXPECT_FALSE(emulator().runSlice());
    EXPECT_EQ(m().cpu.pc, 5);
    EXPECT_EQ(m().cpu.ix, 0x1234);
}

TEST_F(DriverTest, BreakPointStopsBeforeTheInstructionAndStartRunsOn) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program has no BreakPoint";
    }
    runFromRam();
    debug().breakPoint().setChecked(true);
    debug().breakPointAddress().setText("4660");
    EXPECT_EQ(m().settings.bpAddress, 0x1234);
    emulator().enterLoop();
    while (emulator().runSlice()) {
    }
    EXPECT_FALSE(emulator().isRunning());
    EXPECT_EQ(m().cpu.pc, 0x1234);
    emulator().start();
    EXPECT_TRUE(emulator().runSlice()) << "the instruction at the breakpoint runs, then more";
    EXPECT_GT(m().cpu.pc, 0x1234);
}

TEST_F(DriverTest, StartWhileRunningDoesNotEnterTheLoopAgain) {
    emulator().enterLoop();
    m().crtc[14] = 7;   // entering the loop would set R14 to 0
    emulator().start();
    EXPECT_EQ(m().crtc[14], 7);
    emulator().coldStart();
    EXPECT_EQ(m().crtc[14], 7) << "a cold start while running only replaces the machine";
    EXPECT_TRUE(emulator().isRunning());
}

TEST_F(DriverTest, ColdStartWhileStoppedEntersTheLoopAgain) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program never stops";
    }
    runFromRam();
    debug().stepByStep().setChecked(true);
    emulator().enterLoop();
    emulator().runSlice();
    ASSERT_FALSE(emulator().isRunning());
    m().crtc[14] = 7;
    debug().button("Cold RESET")->click();
    EXPECT_TRUE(emulator().isRunning());
    EXPECT_EQ(m().crtc[14], 0);
    EXPECT_EQ(m().cpu.pc, 0);
    EXPECT_FALSE(emulator().runSlice()) << "in step mode it runs one instruction and stops";
}

TEST_F(DriverTest, TheSmallProgramNeverStops) {
    if constexpr (kFullBuild) {
        GTEST_SKIP() << "the full program stops on Step by step";
    }
    m().settings.stepByStep = true;
    m().settings.breakpoint = true;
    emulator().enterLoop();
    EXPECT_TRUE(emulator().runSlice());
    EXPECT_TRUE(emulator().isRunning());
}

TEST_F(DriverTest, SliceWorkCountsClearsAndShowsTheSliceTime) {
    runFromRam();
    m().loop.sliceCount = 0;
    emulator().enterLoop();
    EXPECT_TRUE(emulator().runSlice());
    EXPECT_EQ(m().loop.sliceCount, 1);
    EXPECT_EQ(m().loop.sliceCycles, 0);
    for (int k = 0; k < 947; ++k) {
        ASSERT_EQ(m().wave[kWaveDataOffset + k], 0x80) << "sample " << k;
    }
    if constexpr (kFullBuild) {
        EXPECT_FALSE(debug().view().sliceTime.text.empty());
    }
}

TEST_F(DriverTest, EachSliceHandsOneBlockToTheSoundOutputUnlessSoundIsOff) {
    if (!emulator().audio().open()) {
        GTEST_SKIP() << "no audio driver at all (not even SDL's dummy one)";
    }
    runFromRam();
    emulator().enterLoop();
    ASSERT_TRUE(emulator().runSlice());
    EXPECT_EQ(emulator().audio().playRequests(), 1);
    choose("Options", "Sound");
    ASSERT_TRUE(emulator().runSlice());
    EXPECT_EQ(emulator().audio().playRequests(), 1) << "Sound off: nothing is played";
    emulator().quit();
    EXPECT_FALSE(emulator().audio().isOpen());
}

TEST_F(DriverTest, NormalSpeedHoldsTheSliceToFourTimesTheSpeedValue) {
    runFromRam();
    m().settings.fast = false;
    m().settings.normal = true;
    m().settings.speedValue = 2500;   // 10 ms slices keep the test short
    emulator().enterLoop();
    const auto started = std::chrono::steady_clock::now();
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(emulator().runSlice());
    }
    const double ms = std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now() - started).count();
    EXPECT_GE(ms, 4 * 10.0) << "five slices cannot end before four full slice periods";
}

TEST_F(DriverTest, PauseHoldsTheMachineWhileTheWindowsLiveOn) {
    runFromRam();
    choose("Speed", "Pause");
    int redraws = 0;
    QObject::connect(&emulator().mainWindow().redrawTimer(), &QTimer::timeout, [&] { ++redraws; });
    int32_t pcEarly = -1;
    int32_t pcLate = -2;
    int redrawsWhilePaused = 0;
    QTimer::singleShot(60, [&] { pcEarly = m().cpu.pc; });
    QTimer::singleShot(200, [&] {
        pcLate = m().cpu.pc;
        redrawsWhilePaused = redraws;
        choose("Speed", "Pause");   // Pause off, Normal on
    });
    m().settings.speedValue = 100;   // short slices once the pause is over
    emulator().enterLoop();
    EXPECT_TRUE(emulator().runSlice());
    EXPECT_EQ(pcEarly, pcLate) << "no instruction runs while paused";
    EXPECT_GE(redrawsWhilePaused, 2) << "the screen is redrawn during the pause";
    EXPECT_FALSE(m().settings.pause);
    EXPECT_TRUE(m().settings.normal);
}

TEST_F(DriverTest, NoticesAreShownAsBoxes) {
    postNotice(m().notices, NoticeKind::ErrorBox, "Error", "Snapshot not valid!");
    const BoxSeen seen = closeNextBox([&] { emulator().showNotices(); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.text, "Snapshot not valid!");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(m().notices.queue.empty());
    EXPECT_FALSE(emulator().quitRequested());

    postNotice(m().notices, NoticeKind::Fatal, "Error", "Unknown prefix:");
    closeNextBox([&] { emulator().showNotices(); });
    EXPECT_TRUE(emulator().quitRequested());
}

TEST_F(DriverTest, BorderChangeShowsAtTheNextEventProcessingInTheFullProgram) {
    emulator().mainWindow().drawBorder();
    portOut(m(), 0x00, 0x80);   // intensity only: dark grey
    emulator().showNotices();
    const QColor expected = kFullBuild ? QColor(128, 128, 128) : QColor(0, 0, 0);
    EXPECT_EQ(emulator().mainWindow().clientArea().borderColour(), expected)
        << "the small program shows the border at the next frame only";
    emulator().mainWindow().redraw();
    EXPECT_EQ(emulator().mainWindow().clientArea().borderColour(), QColor(128, 128, 128));
}

TEST_F(DriverTest, RomFileErrorAtColdStartEndsTheProgram) {
    std::filesystem::remove(dir() / "TVC12_D3.rom");
    const BoxSeen seen = closeNextBox([&] { emulator().coldStart(); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.text, "Rom File error: ");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(emulator().quitRequested());
}

TEST_F(DriverTest, StartUpColdStartsAndFocusesThePicture) {
    m().memory.bytes[0x0100] = 0x5A;
    m().wave.fill(0);
    m().settings.fast = false;
    m().settings.normal = true;
    ASSERT_TRUE(emulator().startUp());
    EXPECT_EQ(m().memory.bytes[0x0100], 0) << "start-up cold-starts the machine";
    EXPECT_EQ(m().wave[0], 'R') << "the wave template is loaded";
    EXPECT_TRUE(emulator().mainWindow().isVisible());
    EXPECT_TRUE(emulator().debugWindow().isHidden());
    EXPECT_FALSE(emulator().isRunning()) << "the loop is entered by run(), not by start-up";
}

TEST_F(DriverTest, RomFileErrorAtStartUp) {
    k8::test::TempDir empty;
    m().directory = empty.str();
    bool started = true;
    const BoxSeen seen = closeNextBox([&] { started = emulator().startUp(); });
    EXPECT_FALSE(started);
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.text, "Rom File error: ");
}

TEST_F(DriverTest, ClosingTheMainWindowEndsTheProgram) {
    emulator().mainWindow().show();
    emulator().mainWindow().close();
    EXPECT_TRUE(emulator().quitRequested());
    EXPECT_FALSE(emulator().audio().isOpen());
    EXPECT_EQ(emulator().run(), 0);
}

}  // namespace
}  // namespace k8::ui::test
