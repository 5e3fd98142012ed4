// The pacing of a slice against real time, over a fake clock.

#include <gtest/gtest.h>

#include <algorithm>

#include "core/run/pacing.h"

namespace k8 {
namespace {

Settings settingsFor(Speed speed, int32_t s) {
    Settings settings;
    settings.speed = speed;
    settings.speedValue = s;
    return settings;
}

// The wait of one slice exactly as the loop's rule is written, the reference that pacingPlan and
// waitForPlan are held to. `elapsedUs()` gives the microseconds since the slice start time
// (a double); `sleepUs(us)` sleeps about that long and is called with kSleepStepUs. Returns the
// last measured e, the figure of the debug window's slice-time field.
template <typename ElapsedUs, typename SleepUs>
float paceSlice(const Settings& settings, ElapsedUs&& elapsedUs, SleepUs&& sleepUs) {
    const int32_t speedValue = settings.speedValue;
    float elapsed = 0;
    for (;;) {
        elapsed = static_cast<float>(elapsedUs() + kSleepPhaseOffsetUs);
        const bool sleepSlow = settings.speed == Speed::Slow && 8.0f * speedValue > elapsed;
        const bool sleepNormal =
            (settings.speed == Speed::Normal || settings.speed == Speed::Paused) &&
            4.0f * speedValue > elapsed;
        if (!sleepSlow && !sleepNormal) {
            break;
        }
        sleepUs(kSleepStepUs);
    }
    if (settings.speed != Speed::Fast) {
        do {
            elapsed = static_cast<float>(elapsedUs());
        } while (elapsed < 4.0f * speedValue);
    }
    return elapsed;
}

// A clock that moves only when it is read (a spin round costs `readCost`) or slept on (a sleep
// overruns its request by `overrun`, as host sleeps do).
struct FakeClock {
    double now = 0;
    double readCost = 0.5;
    double overrun = 60;
    double sleptUs = 0;
    double sleepPhaseEnd = -1;  // the time of the first reading after the last sleep
    int sleeps = 0;
    int reads = 0;
    bool sleptLast = false;

    double read() {
        ++reads;
        if (sleptLast || sleepPhaseEnd < 0) {
            sleepPhaseEnd = now;
        }
        sleptLast = false;
        const double value = now;
        now += readCost;
        return value;
    }
    void sleep(double us) {
        ++sleeps;
        sleptLast = true;
        sleptUs += us + overrun;
        now += us + overrun;
    }
    // A sleep to a time: it ends `overrun` after it, or once `early` before it (a signal).
    double early = 0;
    void sleepUntil(double us) {
        ++sleeps;
        sleptLast = true;
        now = early > 0 ? us - early : std::max(now, us) + overrun;
        early = 0;
    }
};

float pace(const Settings& settings, FakeClock& clock) {
    return paceSlice(
        settings, [&] { return clock.read(); }, [&](double us) { clock.sleep(us); });
}

const double kOffset = kFullBuild ? 17000 : 16000;

TEST(Pacing, NormalHoldsTheSliceToFourTimesTheSpeedValue) {
    struct Case {
        int32_t s;
        double sliceUs;
    };
    for (const Case c : {Case{9950, 39800}, Case{10000, 40000}, Case{5000, 20000}}) {
        FakeClock clock;
        clock.now = 3000;  // the emulation of the slice took 3 ms
        const float e = pace(settingsFor(Speed::Normal, c.s), clock);
        EXPECT_GE(clock.now, c.sliceUs) << "s = " << c.s;
        EXPECT_LE(clock.now, c.sliceUs + 1) << "s = " << c.s;
        EXPECT_GE(e, c.sliceUs);
        EXPECT_LT(e, c.sliceUs + 1);
        // Sleeping stops once less than the offset is left; the rest is spun.
        const double sleepEnd = 4.0 * c.s - kOffset;
        if (sleepEnd > 3000) {
            EXPECT_GE(clock.sleepPhaseEnd, sleepEnd) << "s = " << c.s;
            EXPECT_LT(clock.sleepPhaseEnd, sleepEnd + 1000 + clock.overrun) << "s = " << c.s;
        } else {
            EXPECT_EQ(clock.sleeps, 0) << "s = " << c.s;
        }
    }
}

TEST(Pacing, NormalAtStartSleepsTo22800AndSpinsTo39800) {
    FakeClock clock;
    clock.now = 1000;
    pace(settingsFor(Speed::Normal, 9950), clock);
    EXPECT_GE(clock.sleepPhaseEnd, kFullBuild ? 22800 : 23800);
    EXPECT_LT(clock.sleepPhaseEnd, (kFullBuild ? 22800 : 23800) + 1060);
    EXPECT_GE(clock.now, 39800);
    EXPECT_LE(clock.now, 39801);
}

TEST(Pacing, SlowSleepsToEightTimesTheSpeedValueLessTheOffsetAndDoesNotSpin) {
    FakeClock clock;
    clock.now = 2000;
    const float e = pace(settingsFor(Speed::Slow, 9950), clock);
    const double sleepEnd = kFullBuild ? 62600 : 63600;
    EXPECT_GE(clock.sleepPhaseEnd, sleepEnd);
    EXPECT_LT(clock.sleepPhaseEnd, sleepEnd + 1000 + clock.overrun);
    // One reading with the offset ends the sleep phase, one without it ends the busy phase.
    EXPECT_LE(clock.now, clock.sleepPhaseEnd + 2 * clock.readCost);
    EXPECT_FLOAT_EQ(e, static_cast<float>(clock.sleepPhaseEnd + clock.readCost));
}

TEST(Pacing, PausedPacesByItsNormalMark) {
    FakeClock clock;
    clock.now = 1000;
    pace(settingsFor(Speed::Paused, 9950), clock);
    EXPECT_GE(clock.sleepPhaseEnd, kFullBuild ? 22800 : 23800);
    EXPECT_GE(clock.now, 39800);
    EXPECT_LE(clock.now, 39801);
}

TEST(Pacing, FastNeitherSleepsNorSpinsAndReportsTheTimeWithTheOffset) {
    FakeClock clock;
    clock.now = 12345;
    const float e = pace(settingsFor(Speed::Fast, 9950), clock);
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(clock.reads, 1);
    EXPECT_FLOAT_EQ(e, static_cast<float>(12345 + kOffset));
}

TEST(Pacing, NoSpeedChosenSpinsToFourTimesTheSpeedValueWithoutSleeping) {
    FakeClock clock;
    clock.now = 1000;
    pace(settingsFor(Speed::Unmarked, 9950), clock);
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_GE(clock.now, 39800);
    EXPECT_LE(clock.now, 39801);
}

TEST(Pacing, ASliceThatRanLongIsNotHeldBack) {
    FakeClock clock;
    clock.now = 55000;
    const float e = pace(settingsFor(Speed::Normal, 9950), clock);
    EXPECT_EQ(clock.sleeps, 0);
    EXPECT_EQ(clock.reads, 2);
    EXPECT_FLOAT_EQ(e, 55000.5f);
}

TEST(PacingPlan, DeadlinesForEachSpeed) {
    struct Case {
        Speed speed;
        int32_t s;
        double sleepUntil;
        double spinUntil;
    };
    const Case cases[] = {
        {Speed::Normal, 9950, 39800 - kOffset, 39800},
        {Speed::Normal, 10000, 40000 - kOffset, 40000},
        {Speed::Slow, 9950, 79600 - kOffset, 39800},
        {Speed::Paused, 9950, 39800 - kOffset, 39800},
        {Speed::Fast, 9950, 0, 0},
        {Speed::Unmarked, 9950, 0, 39800},
        {Speed::Normal, 1000, 0, 4000},  // 4 * s below the offset: nothing to sleep
    };
    for (const Case& c : cases) {
        const PacingPlan plan = pacingPlan(settingsFor(c.speed, c.s));
        EXPECT_DOUBLE_EQ(plan.sleepUntilUs, c.sleepUntil)
            << static_cast<int>(c.speed) << " s=" << c.s;
        EXPECT_DOUBLE_EQ(plan.spinUntilUs, c.spinUntil)
            << static_cast<int>(c.speed) << " s=" << c.s;
    }
}

TEST(PacingPlan, AgreesWithTheWaitOverAFakeClock) {
    for (Speed speed : {Speed::Slow, Speed::Normal, Speed::Fast, Speed::Unmarked, Speed::Paused}) {
        const Settings settings = settingsFor(speed, 9950);
        const PacingPlan plan = pacingPlan(settings);
        FakeClock clock;
        clock.overrun = 0;
        clock.readCost = 0.25;
        pace(settings, clock);
        const double expectedEnd = std::max(plan.sleepUntilUs, plan.spinUntilUs);
        EXPECT_GE(clock.now, expectedEnd) << static_cast<int>(speed);
        EXPECT_LE(clock.now, expectedEnd + kSleepStepUs + 1) << static_cast<int>(speed);
    }
}

// The driver's wait: sleeping to 100 us before the deadline, then spinning the rest.
constexpr double kMarginUs = 100;

double waitFor(const Settings& settings, FakeClock& clock) {
    return waitForPlan(
        pacingPlan(settings), kMarginUs, [&] { return clock.read(); },
        [&](double us) { clock.sleepUntil(us); });
}

TEST(WaitForPlan, EndsAtTheDeadlinesOfEachSpeedWithOneSleepAndAShortSpin) {
    struct Case {
        const char* what;
        Speed speed;
        double start;    // the time when the wait begins
        double overrun;  // how late a sleep wakes
        int sleeps;
        double endAtLeast;  // the clock when the wait has ended ...
        double endAtMost;
        double measured;  // ... and the figure it returns (-1: the last reading, checked apart)
        int maxReads;
    };
    const Case cases[] = {
        // Sleeps to 39,700, wakes at 39,740, spins 60 us in 0.5 us readings.
        {"normal", Speed::Normal, 1000, 40, 1, 39800, 39801, -1, 2 + 121},
        // Sleeps to 8 x s - offset; the busy phase's deadline has passed by then.
        {"slow", Speed::Slow, 1000, 40, 1, 79640 - kOffset, 79641 - kOffset, 79640 - kOffset, 2},
        {"paused", Speed::Paused, 1000, 40, 1, 39800, 39801, -1, 2 + 121},
        // Unpaced: one reading, the figure with the offset.
        {"fast", Speed::Fast, 1000, 40, 0, 1000, 1001, 1000 + kOffset, 1},
        // Only the busy phase's deadline: slept to as well.
        {"none", Speed::Unmarked, 1000, 40, 1, 39800, 39801, -1, 2 + 121},
        // A wake-up later than the margin leaves nothing to spin.
        {"late wake-up", Speed::Normal, 1000, 300, 1, 40000, 40001, 40000, 2},
        // A slice that ran past its deadline is not held back.
        {"long slice", Speed::Normal, 55000, 40, 0, 55000, 55001, 55000, 1},
    };
    for (const Case& c : cases) {
        FakeClock clock;
        clock.now = c.start;
        clock.overrun = c.overrun;
        const double measured = waitFor(settingsFor(c.speed, 9950), clock);
        EXPECT_EQ(clock.sleeps, c.sleeps) << c.what;
        EXPECT_GE(clock.now, c.endAtLeast) << c.what;
        EXPECT_LE(clock.now, c.endAtMost) << c.what;
        EXPECT_LE(clock.reads, c.maxReads) << c.what;
        if (c.measured >= 0) {
            EXPECT_DOUBLE_EQ(measured, c.measured) << c.what;
        } else {
            EXPECT_GE(measured, 39800) << c.what;
            EXPECT_LT(measured, 39801) << c.what;
        }
    }
}

TEST(WaitForPlan, ASleepThatEndsEarlySleepsAgainInsteadOfSpinning) {
    FakeClock clock;
    clock.now = 1000;
    clock.overrun = 40;
    clock.early = 20000;  // the first sleep ends at 19,700
    const double measured = waitFor(settingsFor(Speed::Normal, 9950), clock);
    EXPECT_EQ(clock.sleeps, 2);
    EXPECT_LE(clock.reads, 3 + 121);
    EXPECT_GE(measured, 39800);
    EXPECT_LT(measured, 39801);
}

TEST(WaitForPlan, EndsWhereTheWaitAsWrittenEnds) {
    for (Speed speed : {Speed::Slow, Speed::Normal, Speed::Fast, Speed::Unmarked, Speed::Paused}) {
        const Settings settings = settingsFor(speed, 9950);
        FakeClock written;
        written.overrun = 0;
        written.readCost = 0.25;
        pace(settings, written);
        FakeClock driver;
        driver.overrun = 0;
        driver.readCost = 0.25;
        waitFor(settings, driver);
        // The written wait's 1 ms steps may carry it up to one step past the driver's.
        EXPECT_GE(written.now, driver.now - 1) << static_cast<int>(speed);
        EXPECT_LE(written.now, driver.now + kSleepStepUs + 1) << static_cast<int>(speed);
    }
}

}  // namespace
}  // namespace k8
