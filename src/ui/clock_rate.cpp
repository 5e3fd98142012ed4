/*
 * Keeps the weighted line fit in running sums, so no past point is stored: add() ages the sums by
 * the time since the last point and folds in the new one, and rate() divides the two co-moments.
 */
#include "ui/clock_rate.h"

#include <cmath>

namespace k8::ui {

void ClockRate::reset(double nominal) {
    nominal_ = nominal;
    firstTime_ = 0;
    lastTime_ = 0;
    span_ = 0;
    total_ = 0;
    weight_ = 0;
    meanT_ = 0;
    meanY_ = 0;
    momentTT_ = 0;
    momentTY_ = 0;
}

void ClockRate::add(double seconds, int samples) {
    if (weight_ == 0) {
        firstTime_ = seconds;
        lastTime_ = seconds;
    }
    total_ += samples;
    const double t = seconds - firstTime_;
    const double y = total_;
    // The older points fade, then the new one joins the means and co-moments with weight 1.
    const double fade = std::exp(-(seconds - lastTime_) / kMemorySeconds);
    weight_ = weight_ * fade + 1;
    momentTT_ *= fade;
    momentTY_ *= fade;
    // The offset from the old mean times the offset from the new one is what keeps the co-moments
    // exact.
    const double offT = t - meanT_;
    meanT_ += offT / weight_;
    meanY_ += (y - meanY_) / weight_;
    momentTT_ += offT * (t - meanT_);
    momentTY_ += offT * (y - meanY_);
    lastTime_ = seconds;
    span_ = t;
}

double ClockRate::rate() const {
    if (!settled() || momentTT_ <= 0) {
        return nominal_;
    }
    return momentTY_ / momentTT_;
}

}  // namespace k8::ui
