#pragma once
// The true rate of a sample clock, measured against the host's steady clock.
//
// The sound stream has two clocks: the machine makes 890 samples per slice, as fast as the pacing
// runs its slices, and the device takes a buffer whenever its own crystal (or, for SDL's dummy and
// disk drivers, a sleep of whole milliseconds) says so. Neither runs at its nominal rate exactly:
// a Slow slice oversleeps a little, and the dummy driver's 5 ms sleep for a 128-sample buffer makes
// it take 25,000 samples a second instead of 22,050. ClockRate fits a least-squares line through
// (time, samples counted so far), each point weighed down by e^(-age / kMemorySeconds), so that the
// fit follows a clock that changes its pace and evens out one that takes its buffers in bursts. Its
// slope is the rate. Until the points span kSettleSeconds the nominal rate stands in.

namespace k8::ui {

class ClockRate {
public:
    static constexpr double kSettleSeconds = 0.5;
    static constexpr double kMemorySeconds = 3.0;

    explicit ClockRate(double nominal) { reset(nominal); }

    // Forgets every point; the nominal rate stands until the new points have settled.
    void reset(double nominal);
    // `samples` more were made (or taken) at `seconds` on the host clock.
    void add(double seconds, int samples);

    double rate() const;
    bool settled() const { return span_ >= kSettleSeconds; }
    double nominal() const { return nominal_; }

private:
    double nominal_;
    double firstTime_;
    double lastTime_;
    double span_;
    double total_;
    // The weighted fit, kept as means and co-moments about them (t: seconds since firstTime_,
    // y: samples counted after the point).
    double weight_;
    double meanT_;
    double meanY_;
    double momentTT_;
    double momentTY_;
};

}  // namespace k8::ui
