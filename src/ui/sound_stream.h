#pragma once
// The sound stream from the machine's blocks to the sound device.
//
// The machine hands over one block of 890 samples at each slice end: 22,361 samples a second at
// Normal speed (a slice is 4 x 9,950 us), about 14,200 at Slow, and as many as the host can make
// at Fast. The device plays 22,050 a second in buffers of its own size. The stream keeps the
// blocks in order, never cuts one, and plays them resampled (linear interpolation) by the ratio
// of the two measured clock rates (clock_rate.h), trimmed by at most 0.5 % to hold the queue at
// its target: dynamic rate control. So nothing is dropped at Normal, Slow plays on stretched to
// a lower pitch, and an unpaced (Fast) machine, which has no rate to play at, is muted: its
// blocks are not queued, and the stream ends in silence after what was queued before.
//
// The target is the fewest samples that keep the device fed. At the queue's lowest point, just
// before a block arrives, it must still hold the device's next buffer plus a margin for the
// unevenness of the two clocks: kMinMarginSamples to begin with; an underrun while the machine
// was on time shows that the device takes its buffers less evenly, and the margin grows by what
// was missing. The rate control holds the least slack of each kControlWindowSeconds at the
// margin; so the first sample of a block reaches the device about one device buffer plus the
// margin after the block was handed over.
//
// A stream starts (and starts again after running dry) with silence in front of its first block,
// so that it begins at the target; the first starts once the device's clock has settled (half a
// second after the device opened), and the blocks before are not played. Past the upper bound,
// one block over the target (after the device stalled), whole blocks that have not started
// playing are dropped; a started one never is.
//
// The stream has no clock and no lock of its own: the owner passes the host time in seconds and
// keeps the two sides apart (AudioOut holds SDL's device lock).

#include <array>
#include <cstdint>
#include <deque>

#include "ui/clock_rate.h"

namespace k8::ui {

class SoundStream {
public:
    static constexpr int kBlockSamples = 890;
    static constexpr uint8_t kRestLevel = 0x80;
    // 2 ms at 22,050 Hz: the pacing hands blocks over to a fraction of a millisecond.
    static constexpr int kMinMarginSamples = 44;
    static constexpr int kMaxMarginSamples = kBlockSamples;
    // Added to what an underrun lacked, so that the next low point clears it.
    static constexpr int kMarginStepSamples = 11;
    // The rate control: at most 0.5 %, reached when the low point is this far off the target.
    static constexpr double kMaxCorrection = 0.005;
    static constexpr int kCorrectionSpanSamples = 256;
    // The low point is the least slack over this long (many blocks and device buffers).
    static constexpr double kControlWindowSeconds = 1.0;
    // A stream that ran dry and gets its next block within this many slice periods of the last
    // one had an underrun: the machine was on time and the queue too short. A longer wait means
    // the machine had stopped (pause, a box, Sound off): its stream simply ended. After a wait of
    // kStoppedSlicePeriods its clock starts again.
    static constexpr double kLateSlicePeriods = 1.5;
    static constexpr double kStoppedSlicePeriods = 4.0;
    // A device silent this long has stalled; its clock starts again.
    static constexpr double kDeviceStallSeconds = 0.5;

    // `deviceRate` samples a second, taken `deviceBuffer` at a time.
    SoundStream(double deviceRate, int deviceBuffer);

    // The machine side: the block of a slice paced to `slicePeriodUs` (0: unpaced, muted).
    void push(const uint8_t* samples, double slicePeriodUs, double now);
    // The device side: `count` samples, rest level where the stream has nothing.
    void pull(uint8_t* out, int count, double now);
    // Drops everything and forgets both clocks.
    void clear();

    // Machine samples queued from the read position on, the silence in front included.
    int queuedSamples() const { return queued_; }
    // Times the stream ran dry while the machine was on time (counted at its next block).
    int underruns() const { return underruns_; }
    // Whole blocks dropped past the upper bound.
    int droppedBlocks() const { return dropped_; }
    int marginSamples() const { return margin_; }
    // Machine samples per device sample in the last pull.
    double ratio() const { return ratio_; }
    double correction() const { return correction_; }
    bool playing() const { return playing_; }

private:
    struct Segment {
        std::array<uint8_t, kBlockSamples> samples;
        int length;
        bool block;  // a machine block (false: silence in front of a stream)
    };

    // Machine samples that a pull of one device buffer reads, and the level a stream starts at.
    int bufferNeed() const;
    int startLevel() const { return bufferNeed() + margin_; }
    void start();
    void append(const uint8_t* samples, int length, bool block);
    void appendSilence(int length);
    void makeRoom();
    int resample(uint8_t* out, int count);
    uint8_t sampleAt(int offset) const;
    void advance(int samples);
    void ranDry(int missingOutput);
    void emptyQueue();
    void learnFromUnderrun();
    void control(int slack, double now);

    const int deviceBuffer_;
    ClockRate machine_;
    ClockRate device_;
    std::deque<Segment> segments_;
    int readIndex_ = 0;  // in the front segment
    double phase_ = 0;   // between the sample at readIndex_ and the next, 0 <= phase_ < 1
    int queued_ = 0;
    bool playing_ = false;
    bool ranDry_ = false;       // it stopped playing because the queue was empty
    int dryOutput_ = 0;         // device samples of rest level since then
    double slicePeriodUs_ = 0;  // of the last paced block; 0 after an unpaced one
    double lastPush_ = 0;
    double lastPull_ = 0;
    int margin_ = kMinMarginSamples;
    double correction_ = 0;
    double ratio_ = 1;
    int windowLow_ = 0;
    double windowStart_ = 0;
    bool windowOpen_ = false;
    int underruns_ = 0;
    int dropped_ = 0;
};

}  // namespace k8::ui
