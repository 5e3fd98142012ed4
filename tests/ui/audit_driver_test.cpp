// The real-time driver against the clock and the windows: the pacing of each speed choice, the
// slice-time field, the border at every slice (full program only), and closing the main window
// wherever the loop is.

#include <QTimer>
#include <chrono>

#include "core/ports.h"
#include "ui/debug_window.h"
#include "ui/main_window.h"
#include "ui_fixture.h"

namespace k8::ui::test {
namespace {

constexpr double kOffsetUs = kFullBuild ? 17000.0 : 16000.0;

class DriverClockTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        runFromRam();
    }
    void setSpeed(bool slow, bool normal, bool fast) {
        m().settings.pause = false;
        m().settings.slow = slow;
        m().settings.normal = normal;
        m().settings.fast = fast;
    }
    // The slice-time field as a number.
    double sliceTimeShown() {
        return std::stod(emulator().debugWindow().view().sliceTime.text);
    }
};

TEST_F(DriverClockTest, EachSpeedHoldsTheSliceToItsDeadline) {
    const struct {
        const char* speed;
        bool slow, normal, fast;
        int32_t s;
        double sliceUs;   // the earliest end of a slice after its start time
    } rows[] = {
        {"Normal", false, true, false, 2500, 4 * 2500.0},
        {"no mark: the busy phase alone", false, false, false, 2500, 4 * 2500.0},
        {"Slow: sleep to 8 s minus the offset", true, false, false, 5000, 8 * 5000.0 - kOffsetUs},
        {"Slow with a short sleep: the busy phase to 4 s", true, false, false, 2500, 4 * 2500.0},
    };
    for (const auto& row : rows) {
        setSpeed(row.slow, row.normal, row.fast);
        m().settings.speedValue = row.s;
        emulator().enterLoop();
        const auto started = std::chrono::steady_clock::now();
        constexpr int kSlices = 4;
        for (int k = 0; k < kSlices; ++k) {
            ASSERT_TRUE(emulator().runSlice()) << row.speed;
            if constexpr (kFullBuild) {
                EXPECT_GE(sliceTimeShown(), std::min(row.sliceUs, 4.0 * row.s)) << row.speed;
            }
        }
        const double us = std::chrono::duration<double, std::micro>(
                              std::chrono::steady_clock::now() - started).count();
        EXPECT_GE(us, kSlices * row.sliceUs) << row.speed;
    }
}

TEST_F(DriverClockTest, FastShowsTheSleepPhasesMeasurement) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small program's debug window has no slice-time field";
    }
    setSpeed(false, false, true);
    emulator().enterLoop();
    ASSERT_TRUE(emulator().runSlice());
    // Fast skips the busy phase, so the last e measured is the sleep phase's, with its offset.
    EXPECT_GE(sliceTimeShown(), kOffsetUs);
    EXPECT_LT(sliceTimeShown(), kOffsetUs + 1e6);
}

TEST_F(DriverClockTest, TheSliceWorkSetsTheBorderOnlyInTheFullProgram) {
    setSpeed(false, false, true);
    MainWindow& window = emulator().mainWindow();
    window.redrawTimer().stop();   // only the slice work may change the border here
    window.drawBorder();
    const QColor before = window.clientArea().borderColour();
    m().state.latches[0x00] = 0x80;   // written behind the port's back: no notice
    emulator().enterLoop();
    ASSERT_TRUE(emulator().runSlice());
    EXPECT_EQ(window.clientArea().borderColour(), kFullBuild ? QColor(128, 128, 128) : before);
}

TEST_F(DriverClockTest, ClosingTheMainWindowEndsAPause) {
    choose("Speed", "Pause");
    emulator().mainWindow().show();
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
    setSpeed(false, false, true);
    emulator().debugWindow().stepByStep().setChecked(true);
    emulator().mainWindow().show();
    int redraws = 0;
    QObject::connect(&emulator().mainWindow().redrawTimer(), &QTimer::timeout, [&] { ++redraws; });
    QTimer::singleShot(150, [&] { emulator().mainWindow().close(); });
    const int32_t pc = m().state.cpu.pc;
    EXPECT_EQ(emulator().run(), 0);
    EXPECT_EQ(m().state.cpu.pc, pc + 1) << "one instruction, then the stopped state";
    EXPECT_GE(redraws, 2) << "the screen is redrawn while the loop is stopped";
}

}  // namespace
}  // namespace k8::ui::test
