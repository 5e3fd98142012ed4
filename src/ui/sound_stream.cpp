/*
 * Carries 8-bit sound from a machine that delivers one block per slice to a device that takes
 * buffers at its own pace. push() queues blocks and pull() resamples them into the device's
 * buffer, while two rate meters, machine_ and device_, measure both sides. Their ratio sets the
 * resampling step, and control() nudges it to keep the queue near a safety margin. When the queue
 * runs dry, pull() gives silence until a later push() starts the stream again, with a larger
 * margin if the device was to blame.
 */
#include "ui/sound_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace k8::ui {

namespace {

constexpr double kNormalSliceUs = 39800.0;

double blockRate(double slicePeriodUs) {
    return SoundStream::kBlockSamples * 1e6 / slicePeriodUs;
}

}  // namespace

SoundStream::SoundStream(double deviceRate, int deviceBuffer)
    : deviceBuffer_(deviceBuffer), machine_(blockRate(kNormalSliceUs)), device_(deviceRate) {}

void SoundStream::clear() {
    emptyQueue();
    playing_ = false;
    ranDry_ = false;
    // Zero matches no real period, so the next push() with sound resets the machine's meter to its
    // own rate.
    slicePeriodUs_ = 0;
    margin_ = kMinMarginSamples;
    correction_ = 0;
    windowOpen_ = false;
    machine_.reset(blockRate(kNormalSliceUs));
    device_.reset(device_.nominal());
}

void SoundStream::push(const uint8_t* samples, double slicePeriodUs, double now) {
    // Without a period there is no rate to play at, so the block is not queued. What is already
    // queued plays out.
    if (slicePeriodUs <= 0) {
        slicePeriodUs_ = 0;
        return;
    }
    // This gap and the one below are judged by the previous push's period, so slicePeriodUs_ and
    // lastPush_ may change only after both tests. The factor 1e-6 turns microseconds into the
    // seconds of now.
    const bool stopped = now - lastPush_ > kStoppedSlicePeriods * slicePeriodUs_ * 1e-6;
    if (slicePeriodUs != slicePeriodUs_ || stopped) {
        machine_.reset(blockRate(slicePeriodUs));
    }
    const bool onTime = now - lastPush_ <= kLateSlicePeriods * slicePeriodUs_ * 1e-6;
    // Running dry although the blocks come on time points to the device's uneven demand, which a
    // larger margin helps. After a late block the margin is left alone.
    if (ranDry_ && onTime) {
        learnFromUnderrun();
    }
    slicePeriodUs_ = slicePeriodUs;
    lastPush_ = now;
    machine_.add(now, kBlockSamples);
    if (playing_) {
        makeRoom();
    } else if (device_.settled()) {
        start();
    } else {
        // Until the device's clock is known, a stream would start at the wrong pace and drift
        // off its target for seconds.
        return;
    }
    append(samples, kBlockSamples, true);
}

void SoundStream::pull(uint8_t* out, int count, double now) {
    // After a long gap the measured device rate no longer holds, so measuring starts again from
    // the nominal one.
    if (now - lastPull_ > kDeviceStallSeconds) {
        device_.reset(device_.nominal());
    }
    lastPull_ = now;
    // Source samples used per output sample: 24000 against 48000 gives 0.5, and a correction of
    // 0.01 makes it 0.505. control() runs later, so its correction takes effect with the next
    // pull.
    ratio_ = machine_.rate() / device_.rate() * (1.0 + correction_);
    device_.add(now, count);
    int written = 0;
    if (playing_) {
        // What this pull will leave in the queue: with 1000 queued, 480 wanted, a ratio of 0.5 and
        // a phase of 0.25 it is 1000 - 240 - 1 = 759.
        const int slack = queued_ - static_cast<int>(phase_ + count * ratio_) - 1;
        control(slack, now);
        written = resample(out, count);
        if (written < count) {
            ranDry(count - written);
        }
    } else if (ranDry_ && dryOutput_ < kMaxMarginSamples) {
        // Counted only as far as the margin could grow.
        dryOutput_ += count;
    }
    // Fills what resample() did not write, which is the whole buffer when nothing plays.
    std::memset(out + written, kRestLevel, count - written);
}

int SoundStream::bufferNeed() const {
    // Source samples that one device buffer uses up, rounded up, plus one: 960 at 24000 against
    // 48000 gives 481.
    return static_cast<int>(std::ceil(deviceBuffer_ * machine_.rate() / device_.rate())) + 1;
}

void SoundStream::start() {
    emptyQueue();
    playing_ = true;
    ranDry_ = false;
    windowOpen_ = false;
    appendSilence(startLevel());
}

void SoundStream::append(const uint8_t* samples, int length, bool block) {
    Segment segment;
    std::memcpy(segment.samples.data(), samples, length);
    segment.length = length;
    segment.block = block;
    segments_.push_back(segment);
    queued_ += length;
}

void SoundStream::appendSilence(int length) {
    std::array<uint8_t, kBlockSamples> silence;
    silence.fill(kRestLevel);
    while (length > 0) {
        const int part = std::min(length, kBlockSamples);
        // Marked as not a block, so that makeRoom() can discard silence without counting it as
        // dropped sound.
        append(silence.data(), part, false);
        length -= part;
    }
}

void SoundStream::makeRoom() {
    const int upperBound = startLevel() + 2 * kBlockSamples;
    // The front segment is playing; the one after it is the oldest that has not started.
    while (queued_ + kBlockSamples > upperBound && segments_.size() > 1) {
        const Segment& oldest = segments_[1];
        queued_ -= oldest.length;
        if (oldest.block) {
            ++dropped_;
        }
        // The front segment has to stay, because readIndex_ points into it.
        segments_.erase(segments_.begin() + 1);
    }
}

int SoundStream::resample(uint8_t* out, int count) {
    int k = 0;
    for (; k < count && queued_ > 0; ++k) {
        const double a = sampleAt(0);
        // The last sample of a stream that has run out is held, not mixed with silence.
        const double b = queued_ > 1 ? sampleAt(1) : a;
        // Linear interpolation: between 100 and 110 at phase 0.25 the value is 102.5, which rounds
        // to 103.
        out[k] = static_cast<uint8_t>(std::lround(a + (b - a) * phase_));
        phase_ += ratio_;
        const int whole = static_cast<int>(phase_);
        // Only the fraction stays: a phase of 0.75 plus a ratio of 1.5 gives 2.25, so two samples
        // are passed and 0.25 remains.
        phase_ -= whole;
        advance(std::min(whole, queued_));
    }
    return k;
}

uint8_t SoundStream::sampleAt(int offset) const {
    int index = readIndex_ + offset;
    for (const Segment& segment : segments_) {
        if (index < segment.length) {
            return segment.samples[index];
        }
        index -= segment.length;
    }
    return kRestLevel;
}

void SoundStream::advance(int samples) {
    queued_ -= samples;
    readIndex_ += samples;
    // A loop, because one step can pass the end of more than one short segment.
    while (!segments_.empty() && readIndex_ >= segments_.front().length) {
        readIndex_ -= segments_.front().length;
        segments_.pop_front();
    }
}

void SoundStream::ranDry(int missingOutput) {
    emptyQueue();
    playing_ = false;
    ranDry_ = true;
    dryOutput_ = missingOutput;
}

void SoundStream::emptyQueue() {
    segments_.clear();
    readIndex_ = 0;
    phase_ = 0;
    queued_ = 0;
}

void SoundStream::learnFromUnderrun() {
    ++underruns_;
    // While either clock still runs on its nominal rate, running dry says nothing about how
    // unevenly the device takes its buffers.
    if (machine_.settled() && device_.settled()) {
        // Turns the missing output into source samples, the unit of the margin: 300 at a ratio of
        // 0.5 are 150.
        const int missing = static_cast<int>(std::ceil(dryOutput_ * ratio_));
        margin_ = std::min(kMaxMarginSamples, margin_ + missing + kMarginStepSamples);
    }
}

void SoundStream::control(int slack, double now) {
    if (!windowOpen_) {
        windowOpen_ = true;
        windowStart_ = now;
        windowLow_ = slack;
        return;
    }
    // The lowest slack counts, not the average, since the queue runs dry at its lowest point.
    windowLow_ = std::min(windowLow_, slack);
    if (now - windowStart_ >= kControlWindowSeconds) {
        // A low above the margin gives a positive correction, which uses the queue up faster; one
        // below slows it down. An excess of half the span gives half the greatest correction.
        const double excess = static_cast<double>(windowLow_ - margin_) / kCorrectionSpanSamples;
        correction_ = std::clamp(excess * kMaxCorrection, -kMaxCorrection, kMaxCorrection);
        windowStart_ = now;
        windowLow_ = slack;
    }
}

}  // namespace k8::ui
