#pragma once
// The pacing of one timing slice against real time.
//
// A slice of 125,000 T-states is 40 ms on the real machine. After emulating it, the loop waits in
// two phases, measuring e, the microseconds since the slice start time:
//   sleep phase: with e taken plus an offset (17,000 us; 16,000 in the small build), sleep while
//                Slow is on and 8 * s > e, or Normal is on and 4 * s > e;
//   busy phase:  unless Fast is on, spin while e (without the offset) is below 4 * s.
// s is the speed value of the debug window (9950 at start). So Normal holds a slice to 4 * s
// (39,800 us at s = 9950: 3.14 MHz), sleeping while more than the offset remains and spinning for
// the rest; Slow sleeps to 8 * s - offset (62,600 us) and then has nothing left to spin for; Fast
// runs unpaced; with none of them on the busy phase alone spins to 4 * s.
//
// The rule is a pure function of the measured time. `pacingPlan` gives its two deadlines, and
// `waitForPlan` waits for them with the host idle: it sleeps with a precise timer to shortly
// before `spinUntilUs` and spins only the last stretch, since waking earlier than the sleep phase
// would have changes nothing the machine can see. (The tests hold the wait exactly as written,
// 1 ms sleeps and then a spin, and check the plan against it.)

#include <algorithm>
#include <cstdint>

#include "core/machine.h"

namespace k8 {

// Added to the measured time in the sleep phase, so that the last stretch is spun, not slept.
constexpr double kSleepPhaseOffsetUs = kFullBuild ? 17000.0 : 16000.0;
// The pause loop: process events, then sleep this long, while Pause is on.
constexpr int kPauseSleepMs = 20;
// The sleep of one round of the sleep phase.
constexpr double kSleepStepUs = 1000.0;

struct PacingPlan {
    // The sleep phase lasts while the time since the slice start is below this (0: no sleep).
    double sleepUntilUs = 0;
    // Then the busy phase spins while the time is below this (0: no busy phase, Fast).
    double spinUntilUs = 0;
};

PacingPlan pacingPlan(const Settings& settings);

// The driver's wait for a plan, with the host idle: it sleeps to `marginUs` before the later of
// the two deadlines (again when a sleep ends early), then spins only what is left to
// `spinUntilUs`. The sleep phase ends at the first 1 ms step past its deadline and the busy phase
// then spins to 4 x s, so the wait ends when the wait as written would. `elapsedUs()` gives the
// microseconds since the slice start time; `sleepUntilUs(us)` sleeps until about that time since
// the slice start, maybe later, maybe earlier. Returns the last
// measured time, with the offset added when there is no busy phase: the figure of the debug
// window's slice-time field.
template <typename ElapsedUs, typename SleepUntilUs>
double waitForPlan(const PacingPlan& plan, double marginUs, ElapsedUs&& elapsedUs,
                   SleepUntilUs&& sleepUntilUs) {
    const double wakeUs = std::max(plan.sleepUntilUs, plan.spinUntilUs - marginUs);
    double elapsed = elapsedUs();
    while (elapsed < wakeUs) {
        sleepUntilUs(wakeUs);
        elapsed = elapsedUs();
    }
    if (plan.spinUntilUs <= 0) {
        return elapsed + kSleepPhaseOffsetUs;
    }
    while (elapsed < plan.spinUntilUs) {
        elapsed = elapsedUs();
    }
    return elapsed;
}

}  // namespace k8
