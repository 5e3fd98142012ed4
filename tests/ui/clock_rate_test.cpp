// The measured rate of a sample clock: the nominal rate until the points span half a second,
// then the slope of the weighted fit, through bursts and after a change of pace.

#include <gtest/gtest.h>

#include "ui/clock_rate.h"

namespace k8::ui::test {
namespace {

TEST(ClockRate, NominalUntilSettledThenTheMeasuredSlope) {
    ClockRate clock(22050.0);
    // 128 samples every 5 ms: 25,600 a second, like SDL's dummy driver.
    double t = 100.0;
    for (; t < 100.4; t += 0.005) {
        clock.add(t, 128);
    }
    EXPECT_FALSE(clock.settled());
    EXPECT_EQ(clock.rate(), 22050.0);
    for (; t < 102.0; t += 0.005) {
        clock.add(t, 128);
    }
    EXPECT_TRUE(clock.settled());
    EXPECT_NEAR(clock.rate(), 25600.0, 0.5);
}

TEST(ClockRate, EvensOutBuffersTakenInBursts) {
    // Four buffers at once every 23.2 ms: 22,050 a second on average.
    ClockRate clock(22050.0);
    const double period = 4 * 128 / 22050.0;
    for (int k = 0; k < 400; ++k) {
        for (int burst = 0; burst < 4; ++burst) {
            clock.add(10.0 + k * period + burst * 0.0001, 128);
        }
    }
    EXPECT_NEAR(clock.rate(), 22050.0, 22.0);
}

TEST(ClockRate, FollowsAClockThatChangesItsPace) {
    ClockRate clock(22050.0);
    double t = 0.0;
    for (; t < 2.0; t += 0.005) {
        clock.add(t, 128);  // 25,600 a second
    }
    const double step = 128 / 22050.0;
    for (; t < 14.0; t += step) {
        clock.add(t, 128);  // then 22,050
    }
    // Four memory spans later, well within the 0.5 % that the rate control can make up.
    EXPECT_NEAR(clock.rate(), 22050.0, 0.005 * 22050.0);
}

TEST(ClockRate, ResetForgetsThePoints) {
    ClockRate clock(22050.0);
    for (double t = 0.0; t < 2.0; t += 0.005) {
        clock.add(t, 128);
    }
    clock.reset(14217.0);
    EXPECT_FALSE(clock.settled());
    EXPECT_EQ(clock.rate(), 14217.0);
}

}  // namespace
}  // namespace k8::ui::test
