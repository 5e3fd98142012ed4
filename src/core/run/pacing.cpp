#include "core/run/pacing.h"

#include <algorithm>

namespace k8 {

PacingPlan pacingPlan(const Settings& settings) {
    const double s = settings.speedValue;
    PacingPlan plan;
    if (settings.slow) {
        plan.sleepUntilUs = std::max(plan.sleepUntilUs, 8.0 * s - kSleepPhaseOffsetUs);
    }
    if (settings.normal) {
        plan.sleepUntilUs = std::max(plan.sleepUntilUs, 4.0 * s - kSleepPhaseOffsetUs);
    }
    if (!settings.fast) {
        plan.spinUntilUs = std::max(0.0, 4.0 * s);
    }
    return plan;
}

}  // namespace k8
