// The real-time driver: the stopped state after Step by step and BreakPoint, Start and a cold
// start leaving it, the slice work, notices shown as boxes, closing the main window, and a key
// tapped within one hand-over of events reaching the machine.

#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <chrono>

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "ui/debug_window.h"
#include "ui/main_window.h"
#include "ui/screen_picture.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

// Plays the part of the program's main loop by hand: a test calls enterLoop(), then runSlice()
// once for each slice, and reads the results from the machine behind m(). runSlice() gives true
// while the loop goes on and false once it has stopped or the program is ending, and isRunning()
// tells the stopped state apart. Timers and posted key events take effect only inside runSlice()
// or run(), because the events are processed there. kFullBuild selects what is expected of the
// full and of the small program, so both builds share these tests.
class DriverTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m().settings.speed = Speed::Fast;  // unpaced: the tests do not wait for real time
    }
    DebugWindow& debug() { return emulator().debugWindow(); }
};

TEST_F(DriverTest, StepByStepRunsOneInstructionPerStart) {
    // GTEST_SKIP returns from the test body, so nothing below runs in the small build. Outside a
    // template the rest is still compiled there, so it must stay valid code in both builds.
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program has no Step by step";
    }
    runFromRam();
    // The NOP takes address 0 and LD IX takes addresses 1 to 4, so correct steps leave pc at 1 and
    // then at 5. Stopping after the 0xDD prefix would show as 2.
    writeWrapped(m(), 0x0000, 0x00);  // NOP
    writeWrapped(m(), 0x0001, 0xDD);  // LD IX,0x1234: one instruction with its prefix
    writeWrapped(m(), 0x0002, 0x21);
    writeWrapped(m(), 0x0003, 0x34);
    writeWrapped(m(), 0x0004, 0x12);
    debug().stepByStep().setChecked(true);
    emulator().enterLoop();
    EXPECT_FALSE(emulator().runSlice());
    EXPECT_FALSE(emulator().isRunning());
    EXPECT_EQ(m().state.cpu.pc, 1);
    // Stopped: keys typed meanwhile still reach the matrix.
    QTest::keyPress(&emulator().mainWindow().picture(), Qt::Key_A);
    // A is bit 6 of row 4: 1 << 6 is 0x40.
    EXPECT_EQ(m().state.keys[4], 0x40);
    // The click only enters the loop again. The instruction itself runs in the next runSlice(),
    // which then reports the stop with false.
    debug().button("Start")->click();
    EXPECT_TRUE(emulator().isRunning());
    EXPECT_FALSE(emulator().runSlice());
    EXPECT_EQ(m().state.cpu.pc, 5);
    EXPECT_EQ(m().state.cpu.ix, 0x1234);
}

TEST_F(DriverTest, BreakPointStopsBeforeTheInstructionAndStartRunsOn) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program has no BreakPoint";
    }
    runFromRam();
    debug().breakPoint().setChecked(true);
    // The field is read as decimal: 4660 is 0x1234.
    debug().breakPointAddress().setText("4660");
    EXPECT_EQ(m().settings.breakpointAddress, 0x1234);
    emulator().enterLoop();
    // The address may lie several slices away, so slices run until one of them meets the
    // breakpoint and returns false.
    while (emulator().runSlice()) {
    }
    EXPECT_FALSE(emulator().isRunning());
    EXPECT_EQ(m().state.cpu.pc, 0x1234);
    emulator().start();
    // pc still stands on the breakpoint address here. If the check applied to this first
    // instruction too, Start would stop again at once and the machine could never leave the
    // address.
    EXPECT_TRUE(emulator().runSlice()) << "the instruction at the breakpoint runs, then more";
    EXPECT_GT(m().state.cpu.pc, 0x1234);
}

TEST_F(DriverTest, StartWhileRunningDoesNotEnterTheLoopAgain) {
    emulator().enterLoop();
    // The mark has to be set after enterLoop(), which would clear it. As long as it reads 7, the
    // loop has not been entered again.
    m().state.crtc[14] = 7;  // entering the loop would set R14 to 0
    emulator().start();
    EXPECT_EQ(m().state.crtc[14], 7);
    emulator().coldStart();
    EXPECT_EQ(m().state.crtc[14], 7) << "a cold start while running only replaces the machine";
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
    // Same mark as in the test above, but with the loop stopped: here the cold start has to enter
    // the loop, so the 7 must become 0.
    m().state.crtc[14] = 7;
    debug().button("Cold RESET")->click();
    EXPECT_TRUE(emulator().isRunning());
    EXPECT_EQ(m().state.crtc[14], 0);
    // No slice has run since the click, so pc still has its value from the reset.
    EXPECT_EQ(m().state.cpu.pc, 0);
    EXPECT_FALSE(emulator().runSlice()) << "in step mode it runs one instruction and stops";
}

TEST_F(DriverTest, TheSmallProgramNeverStops) {
    if constexpr (kFullBuild) {
        GTEST_SKIP() << "the full program stops on Step by step";
    }
    // Written straight into the settings, which both builds have, so the test shows that the loop
    // itself ignores them and not merely that the controls are absent.
    m().settings.stepByStep = true;
    m().settings.breakpoint = true;
    emulator().enterLoop();
    EXPECT_TRUE(emulator().runSlice());
    EXPECT_TRUE(emulator().isRunning());
}

TEST_F(DriverTest, SliceWorkCountsClearsAndShowsTheSliceTime) {
    runFromRam();
    m().state.loop.sliceCount = 0;
    emulator().enterLoop();
    EXPECT_TRUE(emulator().runSlice());
    EXPECT_EQ(m().state.loop.sliceCount, 1);
    // The slice work sets the cycle count back, so the next slice counts from 0.
    EXPECT_EQ(m().state.loop.sliceCycles, 0);
    // After the slice work the samples are back at 0x80, the middle level of unsigned 8-bit sound,
    // so nothing of this slice remains for the next one. ASSERT ends the test at the first wrong
    // sample instead of reporting hundreds.
    for (int k = 0; k < 947; ++k) {
        ASSERT_EQ(m().state.wave[kWaveDataOffset + k], 0x80) << "sample " << k;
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
    // Sound was on, so choosing the item switches it off. The count must then stay at 1 although
    // another slice runs.
    choose("Options", "Sound");
    ASSERT_TRUE(emulator().runSlice());
    EXPECT_EQ(emulator().audio().playRequests(), 1) << "Sound off: nothing is played";
    emulator().quit();
    EXPECT_FALSE(emulator().audio().isOpen());
}

TEST_F(DriverTest, NormalSpeedHoldsTheSliceToFourTimesTheSpeedValue) {
    runFromRam();
    m().settings.speed = Speed::Normal;
    // The value is in microseconds and a slice lasts four times as long: 4 * 2500 is 10000 us.
    m().settings.speedValue = 2500;  // 10 ms slices keep the test short
    emulator().enterLoop();
    const auto started = std::chrono::steady_clock::now();
    for (int k = 0; k < 5; ++k) {
        ASSERT_TRUE(emulator().runSlice());
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    // Only a lower bound is checked: a busy host can make slices late, but never early.
    EXPECT_GE(ms, 4 * 10.0) << "five slices cannot end before four full slice periods";
}

TEST_F(DriverTest, PauseHoldsTheMachineWhileTheWindowsLiveOn) {
    runFromRam();
    choose("Speed", "Pause");
    int redraws = 0;
    QObject::connect(&emulator().mainWindow().redrawTimer(), &QTimer::timeout, [&] { ++redraws; });
    // The two start values differ, so the comparison below fails if the timers never fire.
    int32_t pcEarly = -1;
    int32_t pcLate = -2;
    int redrawsWhilePaused = 0;
    QTimer::singleShot(60, [&] { pcEarly = m().state.cpu.pc; });
    // The second reading comes 140 ms after the first, and both timers fire inside the one
    // runSlice() call that holds the pause. The redraw count is copied here because the counter
    // may go on after the pause.
    QTimer::singleShot(200, [&] {
        pcLate = m().state.cpu.pc;
        redrawsWhilePaused = redraws;
        // Without this second choice the pause would not end and runSlice() would not return.
        choose("Speed", "Pause");  // Pause off, Normal on
    });
    m().settings.speedValue = 100;  // short slices once the pause is over
    emulator().enterLoop();
    EXPECT_TRUE(emulator().runSlice());
    EXPECT_EQ(pcEarly, pcLate) << "no instruction runs while paused";
    EXPECT_GE(redrawsWhilePaused, 2) << "the screen is redrawn during the pause";
    EXPECT_EQ(m().settings.speed, Speed::Normal);
}

TEST_F(DriverTest, NoticesAreShownAsBoxes) {
    postNotice(m().notices, NoticeKind::ErrorBox, "Error", "Snapshot not valid!");
    // The call that brings up the box is handed over as a lambda, so the helper can close the box
    // while showNotices() is still waiting for it.
    const BoxSeen seen = closeNextBox([&] { emulator().showNotices(); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.text, "Snapshot not valid!");
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(m().notices.queue.empty());
    // An error box alone does not end the program; the ROM file error further down does.
    EXPECT_FALSE(emulator().quitRequested());
}

TEST_F(DriverTest, BorderChangeShowsAtTheNextEventProcessingInTheFullProgram) {
    // Draws the border once before the port write, so that the colour read after showNotices()
    // shows whether that call changed it.
    emulator().mainWindow().drawBorder();
    portOut(m(), 0x00, 0x80);  // intensity only: dark grey
    emulator().showNotices();
    const QColor expected = kFullBuild ? QColor(128, 128, 128) : QColor(0, 0, 0);
    EXPECT_EQ(emulator().mainWindow().clientArea().borderColour(), expected)
        << "the small program shows the border at the next frame only";
    emulator().mainWindow().redraw();
    EXPECT_EQ(emulator().mainWindow().clientArea().borderColour(), QColor(128, 128, 128));
}

TEST_F(DriverTest, RomFileErrorAtColdStartEndsTheProgram) {
    std::filesystem::remove(dir() / "TVC12_D3.rom");
    // The error goes to stderr as well as into the box, so the capture has to start before the
    // cold start.
    testing::internal::CaptureStderr();
    const BoxSeen seen = closeNextBox([&] { emulator().coldStart(); });
    const std::string errorOutput = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.title, "Error");
    EXPECT_EQ(seen.text.toStdString(), "Rom File error: TVC12_D3.rom");
    // The search text ends at the "; " after the directory, so whatever other places the message
    // goes on to list are left open.
    EXPECT_NE(errorOutput.find("Rom File error: TVC12_D3.rom (looked in " + dir().string() + "; "),
              std::string::npos)
        << errorOutput;
    EXPECT_EQ(seen.icon, QMessageBox::Critical);
    EXPECT_TRUE(emulator().quitRequested());
}

TEST_F(DriverTest, StartUpColdStartsAndFocusesThePicture) {
    // The marks in memory and in the wave buffer are there to be overwritten: a start-up that
    // skipped the cold start or the template would leave 0x5A or 0 behind.
    m().state.memory.bytes[0x0100] = 0x5A;
    m().state.wave.fill(0);
    m().settings.speed = Speed::Normal;
    ASSERT_TRUE(emulator().startUp());
    EXPECT_EQ(m().state.memory.bytes[0x0100], 0) << "start-up cold-starts the machine";
    // A WAV file begins with the letters RIFF.
    EXPECT_EQ(m().state.wave[0], 'R') << "the wave template is loaded";
    EXPECT_TRUE(emulator().mainWindow().isVisible());
    EXPECT_TRUE(emulator().debugWindow().isHidden());
    EXPECT_FALSE(emulator().isRunning()) << "the loop is entered by run(), not by start-up";
}

TEST_F(DriverTest, RomFileErrorAtStartUp) {
    k8::test::TempDir empty;
    m().directory = empty.str();
    // Starts as true, so the false expected below can only come from startUp().
    bool started = true;
    testing::internal::CaptureStderr();
    const BoxSeen seen = closeNextBox([&] { started = emulator().startUp(); });
    const std::string errorOutput = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_EQ(seen.title, "Error");
    // The directory holds no ROM file at all, yet the box names just this one.
    EXPECT_EQ(seen.text.toStdString(), "Rom File error: TVC12_D4.rom");
    EXPECT_NE(errorOutput.find("Rom File error: TVC12_D4.rom (looked in " + empty.str() + "; "),
              std::string::npos)
        << errorOutput;
}

TEST_F(DriverTest, ClosingTheMainWindowEndsTheProgram) {
    emulator().mainWindow().show();
    emulator().mainWindow().close();
    EXPECT_TRUE(emulator().quitRequested());
    EXPECT_FALSE(emulator().audio().isOpen());
    // With the quit already requested, run() returns its exit code 0 instead of staying in the
    // loop.
    EXPECT_EQ(emulator().run(), 0);
}

// Through the real driver: the key events are posted, so they arrive in the slice work's event
// processing, as a typing tool's would. The program in RAM U0 reads row 4 again and again and
// counts at 0x3000 the readings that found A down.
class TapThroughTheDriver : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        m().settings.speed = Speed::Fast;
        runFromRam();
        // Both jumps count from the address after them. JR NZ at 0x0008 goes from 0x000A back by
        // 10 (0xF6), JR at 0x0011 goes from 0x0013 back by 19 (0xED), and both land on 0x0000.
        // Adding or removing an instruction means working out both distances again.
        const uint8_t program[] = {
            0x3E, 0x04,        // 0000 LD A,4
            0xD3, 0x03,        //      OUT (3),A      row 4
            0xDB, 0x58,        //      IN A,(58h)
            0xCB, 0x77,        //      BIT 6,A        A is down when the bit is 0
            0x20, 0xF6,        //      JR NZ,0000
            0x2A, 0x00, 0x30,  //      LD HL,(3000h)
            0x23,              //      INC HL
            0x22, 0x00, 0x30,  //      LD (3000h),HL
            0x18, 0xED,        //      JR 0000
        };
        for (std::size_t k = 0; k < sizeof program; ++k) {
            writeWrapped(m(), static_cast<int32_t>(k), program[k]);
        }
    }
    // LD (3000h),HL stores the low byte first, so the byte at 0x3001 is the high half.
    int readingsWithADown() { return readWrapped(m(), 0x3000) | (readWrapped(m(), 0x3001) << 8); }
    void postKey(QEvent::Type type, Qt::Key key) {
        // The event queue takes ownership and deletes the event after delivery, so it must come
        // from new and not from the stack.
        QCoreApplication::postEvent(&emulator().mainWindow().picture(),
                                    new QKeyEvent(type, key, Qt::NoModifier));
    }
};

TEST_F(TapThroughTheDriver, TheMachineSeesAKeyTappedWithinOneSlice) {
    emulator().enterLoop();
    // A slice without a key comes first, to show that the program counts nothing by itself.
    ASSERT_TRUE(emulator().runSlice());
    ASSERT_EQ(readingsWithADown(), 0) << "no key yet";
    postKey(QEvent::KeyPress, Qt::Key_A);
    postKey(QEvent::KeyRelease, Qt::Key_A);
    ASSERT_TRUE(emulator().runSlice());  // the slice runs, then its events: press and release
    EXPECT_EQ(m().state.keys[4], 0x40) << "the release waits for the next slice";
    ASSERT_TRUE(emulator().runSlice());
    const int seen = readingsWithADown();
    EXPECT_GT(seen, 0) << "the program read A down during the slice after the tap";
    EXPECT_EQ(m().state.keys[4], 0x00) << "and after that slice the key is up";
    ASSERT_TRUE(emulator().runSlice());
    // The count must stand still over one more full slice; a key left down would raise it.
    EXPECT_EQ(readingsWithADown(), seen) << "the tap lasts one slice, not more";
}

// The driver against the clock and the windows: the pacing of each speed choice, the slice-time
// field, the border at every slice (full program only), and closing the main window wherever
// the loop is.

constexpr double kOffsetUs = kFullBuild ? 17000.0 : 16000.0;

// Sets no speed in SetUp, unlike the fixtures above: the pacing is what most of these tests are
// about, so each picks its own.
class DriverClockTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        runFromRam();
    }
    void setSpeed(Speed speed) { m().settings.speed = speed; }
    // The slice-time field as a number.
    double sliceTimeShown() { return std::stod(emulator().debugWindow().view().sliceTime.text); }
};

TEST_F(DriverClockTest, EachSpeedHoldsTheSliceToItsDeadline) {
    const struct {
        const char* speed;
        Speed choice;
        int32_t s;
        // In microseconds, and the later of two ends: the sleep phase's and the busy phase's at 4
        // s. For Slow with 5000 in the full program the sleep ends at 40000 - 17000 = 23000, after
        // the 20000 of the busy phase. With 2500 the sleep ends at 20000 - 17000 = 3000, so the
        // busy phase decides with 10000.
        double sliceUs;  // the earliest end of a slice after its start time
    } rows[] = {
        {"Normal", Speed::Normal, 2500, 4 * 2500.0},
        {"no mark: the busy phase alone", Speed::Unmarked, 2500, 4 * 2500.0},
        {"Slow: sleep to 8 s minus the offset", Speed::Slow, 5000, 8 * 5000.0 - kOffsetUs},
        {"Slow with a short sleep: the busy phase to 4 s", Speed::Slow, 2500, 4 * 2500.0},
    };
    for (const auto& row : rows) {
        setSpeed(row.choice);
        m().settings.speedValue = row.s;
        emulator().enterLoop();
        const auto started = std::chrono::steady_clock::now();
        constexpr int kSlices = 4;
        for (int k = 0; k < kSlices; ++k) {
            ASSERT_TRUE(emulator().runSlice()) << row.speed;
            if constexpr (kFullBuild) {
                // The smaller bound matters for Slow with 5000 only: the field need show just
                // 20000 there, not 23000. In the other rows both values are 10000.
                EXPECT_GE(sliceTimeShown(), std::min(row.sliceUs, 4.0 * row.s)) << row.speed;
            }
        }
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - started)
                .count();
        // Here each of the four slices counts in full, so the Slow row with 5000 needs at least 4
        // * 23000 = 92000 us in the full program.
        EXPECT_GE(us, kSlices * row.sliceUs) << row.speed;
    }
}

TEST_F(DriverClockTest, FastShowsTheSleepPhasesMeasurement) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program's debug window has no slice-time field";
    }
    setSpeed(Speed::Fast);
    emulator().enterLoop();
    ASSERT_TRUE(emulator().runSlice());
    // Fast skips the busy phase, so the last e measured is the sleep phase's, with its offset.
    EXPECT_GE(sliceTimeShown(), kOffsetUs);
    // A second of slack allows for a host that wakes late, while a wildly wrong figure still
    // fails.
    EXPECT_LT(sliceTimeShown(), kOffsetUs + 1e6);
}

TEST_F(DriverClockTest, TheSliceWorkSetsTheBorderOnlyInTheFullProgram) {
    setSpeed(Speed::Fast);
    MainWindow& window = emulator().mainWindow();
    window.redrawTimer().stop();  // only the slice work may change the border here
    window.drawBorder();
    const QColor before = window.clientArea().borderColour();
    m().state.latches[0x00] = 0x80;  // written behind the port's back: no notice
    emulator().enterLoop();
    ASSERT_TRUE(emulator().runSlice());
    EXPECT_EQ(window.clientArea().borderColour(), kFullBuild ? QColor(128, 128, 128) : before);
}

TEST_F(DriverClockTest, ClosingTheMainWindowEndsAPause) {
    choose("Speed", "Pause");
    emulator().mainWindow().show();
    // Fires while runSlice() below is held in the pause, which must notice the quit and return.
    QTimer::singleShot(60, [&] { emulator().mainWindow().close(); });
    emulator().enterLoop();
    EXPECT_FALSE(emulator().runSlice()) << "the pause loop ends with the program";
    EXPECT_TRUE(emulator().quitRequested());
    EXPECT_FALSE(emulator().audio().isOpen());
    EXPECT_EQ(emulator().run(), 0);
}

TEST_F(DriverClockTest, ClosingTheMainWindowEndsTheStoppedState) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program never stops";
    }
    setSpeed(Speed::Fast);
    emulator().debugWindow().stepByStep().setChecked(true);
    emulator().mainWindow().show();
    int redraws = 0;
    QObject::connect(&emulator().mainWindow().redrawTimer(), &QTimer::timeout, [&] { ++redraws; });
    QTimer::singleShot(150, [&] { emulator().mainWindow().close(); });
    // Read before run(), which enters the loop itself. The check for pc + 1 relies on a one-byte
    // instruction standing at this address.
    const int32_t pc = m().state.cpu.pc;
    // Blocks through the single step and the stopped state until the timer closes the window.
    EXPECT_EQ(emulator().run(), 0);
    EXPECT_EQ(m().state.cpu.pc, pc + 1) << "one instruction, then the stopped state";
    EXPECT_GE(redraws, 2) << "the screen is redrawn while the loop is stopped";
}

}  // namespace
}  // namespace k8::ui::test
