/*
 * Turns the speed setting into the two deadlines of a plan; a deadline that no branch sets keeps
 * its default of 0.
 */
#include "core/run/pacing.h"

#include <algorithm>

namespace k8 {

PacingPlan pacingPlan(const Settings& settings) {
    const double speedValue = settings.speedValue;
    PacingPlan plan;
    if (settings.speed == Speed::Slow) {
        plan.sleepUntilUs = std::max(plan.sleepUntilUs, 8.0 * speedValue - kSleepPhaseOffsetUs);
    }
    if (settings.speed == Speed::Normal || settings.speed == Speed::Paused) {
        // In the full build a speed value below 4250 makes the difference negative (4 * 4000 -
        // 17,000 = -1,000), and the max keeps 0.
        plan.sleepUntilUs = std::max(plan.sleepUntilUs, 4.0 * speedValue - kSleepPhaseOffsetUs);
    }
    if (settings.speed != Speed::Fast) {
        plan.spinUntilUs = std::max(0.0, 4.0 * speedValue);
    }
    return plan;
}

}  // namespace k8
