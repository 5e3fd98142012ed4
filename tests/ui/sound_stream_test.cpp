// The sound stream between the machine's blocks and the device, driven by a fake clock: the start
// level, whole blocks in order (a started one is never cut), the rate control settling at the
// measured ratio of the two clocks, the delay from a block's hand-over to the device, Fast muted,
// and running dry.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "ui/sound_stream.h"

namespace k8::ui::test {
namespace {

constexpr int kBlock = SoundStream::kBlockSamples;
constexpr int kBuffer = 128;
constexpr double kDeviceRate = 22050.0;
constexpr double kNormalUs = 39800.0;  // 4 x 9,950 us: 22,361.8 machine samples a second
constexpr double kSlowUs = 62600.0;
// A slice whose 890 samples take exactly as long as the device plays them: ratio 1.
constexpr double kEvenUs = 890e6 / kDeviceRate;

std::vector<uint8_t> filled(uint8_t value) {
    return std::vector<uint8_t>(kBlock, value);
}

// The stream between a machine that hands over a block every `sliceUs` and a device that takes
// `kBuffer` samples every kBuffer / deviceRate seconds, in the order of their times.
class FakeClocks {
public:
    FakeClocks(double deviceRate, double sliceUs)
        : stream_(kDeviceRate, kBuffer), deviceRate_(deviceRate), sliceUs_(sliceUs) {}

    SoundStream& stream() { return stream_; }

    // Runs until `seconds`; `block(k)` is the k-th block handed over (from 0). Each pull lands in
    // `heard` with its time.
    void runUntil(double seconds, const std::function<std::vector<uint8_t>(int)>& block) {
        while (true) {
            const double push = pushes_ * sliceUs_ * 1e-6;
            const double pull = pulls_ * kBuffer / deviceRate_;
            if (std::min(push, pull) >= seconds) {
                return;
            }
            if (push <= pull) {
                const std::vector<uint8_t> samples = block(pushes_);
                stream_.push(samples.data(), sliceUs_, push);
                pushTimes.push_back(push);
                ++pushes_;
            } else {
                std::vector<uint8_t> buffer(kBuffer);
                stream_.pull(buffer.data(), kBuffer, pull);
                heard.insert(heard.end(), buffer.begin(), buffer.end());
                pullTimes.push_back(pull);
                ++pulls_;
            }
        }
    }

    std::vector<uint8_t> heard;
    std::vector<double> pullTimes;
    std::vector<double> pushTimes;

private:
    SoundStream stream_;
    double deviceRate_;
    double sliceUs_;
    int pushes_ = 0;
    int pulls_ = 0;
};

std::vector<uint8_t> pullSamples(SoundStream& stream, int count, double now) {
    std::vector<uint8_t> out(count);
    stream.pull(out.data(), count, now);
    return out;
}

// The device has played rest level for a second, at exactly `deviceRate`: its clock has settled
// and a stream can start. Returns the time of the next pull.
double warmUp(SoundStream& stream, double deviceRate) {
    int pulls = 0;
    for (; pulls * kBuffer / deviceRate < 1.0; ++pulls) {
        pullSamples(stream, kBuffer, pulls * kBuffer / deviceRate);
    }
    return pulls * kBuffer / deviceRate;
}

TEST(SoundStream, StartsOnceTheDeviceClockHasSettled) {
    SoundStream stream(kDeviceRate, kBuffer);
    stream.push(filled(0xC0).data(), kNormalUs, 0.0);
    EXPECT_FALSE(stream.playing()) << "no device clock yet";
    EXPECT_EQ(stream.queuedSamples(), 0);
    const double t = warmUp(stream, kDeviceRate);
    stream.push(filled(0xC0).data(), kNormalUs, t);
    EXPECT_TRUE(stream.playing());
    // One device buffer at the ratio 22,361.8 / 22,050 (130 samples, plus the one that the last
    // interpolation reads) and the 44-sample margin: 175 of silence before the block.
    EXPECT_EQ(stream.queuedSamples(), 175 + kBlock);
}

TEST(SoundStream, PlaysWholeBlocksInOrder) {
    // Ratio 1 (the machine's clock stands at its nominal rate for the first half second): the
    // device hears the machine's samples unchanged.
    SoundStream stream(kDeviceRate, kBuffer);
    const double t = warmUp(stream, kDeviceRate);
    std::vector<uint8_t> ramp(kBlock);
    for (int i = 0; i < kBlock; ++i) {
        ramp[i] = static_cast<uint8_t>(0x80 + i % 100);
    }
    stream.push(ramp.data(), kEvenUs, t);
    stream.push(filled(0xF0).data(), kEvenUs, t);
    const int lead = stream.queuedSamples() - 2 * kBlock;
    const std::vector<uint8_t> heard = pullSamples(stream, lead + 2 * kBlock + 10, t + 0.001);
    for (int i = 0; i < lead; ++i) {
        ASSERT_EQ(heard[i], 0x80) << "lead-in sample " << i;
    }
    for (int i = 0; i < kBlock; ++i) {
        ASSERT_EQ(heard[lead + i], 0x80 + i % 100) << "first block, sample " << i;
        ASSERT_EQ(heard[lead + kBlock + i], 0xF0) << "second block, sample " << i;
    }
    EXPECT_EQ(heard[lead + 2 * kBlock], 0x80) << "then rest level";
}

TEST(SoundStream, AStartedBlockIsNeverCutAndOnlyWholeBlocksAreDropped) {
    SoundStream stream(kDeviceRate, kBuffer);
    const double t = warmUp(stream, kDeviceRate);
    stream.push(filled(0x90).data(), kEvenUs, t);
    const int lead = stream.queuedSamples() - kBlock;
    const std::vector<uint8_t> first = pullSamples(stream, lead + 127, t + 0.001);
    EXPECT_EQ(first.back(), 0x90) << "the block has started";
    // The device stalls while three more blocks come: the queue would pass its upper bound
    // (the target plus two blocks), so the oldest blocks that have not started go, whole. Their
    // levels lie outside 0x90..0xC0, where no mix of the two kept blocks can reach.
    stream.push(filled(0xE0).data(), kEvenUs, t + 0.040);
    stream.push(filled(0x84).data(), kEvenUs, t + 0.080);
    stream.push(filled(0xC0).data(), kEvenUs, t + 0.120);
    EXPECT_EQ(stream.droppedBlocks(), 2);
    const std::vector<uint8_t> rest = pullSamples(stream, 763 + kBlock + 100, t + 0.121);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), 0xE0), 0);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), 0x84), 0);
    // The rest of the started block (763 samples), then the newest block: the ratio is 1 to
    // within the device clock's measuring error, and at most a sample between them is mixed.
    EXPECT_GE(std::count(rest.begin(), rest.begin() + 762, 0x90), 762);
    EXPECT_GE(std::count(rest.begin() + 765, rest.end(), 0xC0), kBlock - 3);
}

TEST(SoundStream, InterpolatesBetweenMachineSamples) {
    // A device at twice the machine's rate: every other sample lies halfway.
    SoundStream stream(2 * kDeviceRate, kBuffer);
    const double t = warmUp(stream, 2 * kDeviceRate);
    std::vector<uint8_t> block(kBlock);
    for (int i = 0; i < kBlock; ++i) {
        block[i] = (i % 2 == 0) ? 0x80 : 0xC0;
    }
    stream.push(block.data(), kEvenUs, t);
    const int lead = stream.queuedSamples() - kBlock;
    const std::vector<uint8_t> heard = pullSamples(stream, 2 * lead + 8, t + 0.001);
    // From the last two samples of silence on: 0x80 0x80 | 0x80 0xC0 0x80 0xC0 0x80.
    const std::vector<uint8_t> expected = {0x80, 0x80, 0x80, 0xA0, 0xC0,
                                           0xA0, 0x80, 0xA0, 0xC0, 0xA0};
    EXPECT_EQ(std::vector<uint8_t>(heard.end() - 10, heard.end()), expected);
}

struct RateCase {
    const char* name;
    double deviceRate;  // what the fake device really takes
    double sliceUs;
    double ratio;  // machine samples per device sample that the stream must settle at
};

void PrintTo(const RateCase& row, std::ostream* out) {
    *out << row.name;
}

class SoundStreamRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(SoundStreamRate, SettlesAtTheRatioOfTheClocksWithoutGaps) {
    const RateCase& row = GetParam();
    FakeClocks clocks(row.deviceRate, row.sliceUs);
    clocks.runUntil(5.0, [](int) { return filled(0xC0); });
    const int underrunsAfterStart = clocks.stream().underruns();
    clocks.runUntil(30.0, [](int) { return filled(0xC0); });
    EXPECT_EQ(clocks.stream().underruns(), underrunsAfterStart) << "no gap once settled";
    EXPECT_EQ(clocks.stream().droppedBlocks(), 0);
    EXPECT_NEAR(clocks.stream().ratio(), row.ratio, row.ratio * 0.002);
    EXPECT_LE(std::abs(clocks.stream().correction()), SoundStream::kMaxCorrection);
    // Every sample of the last 20 s is the tone's level: nothing missing, nothing cut.
    const auto last = clocks.heard.end() - static_cast<int>(20 * row.deviceRate);
    EXPECT_EQ(std::count(last, clocks.heard.end(), 0xC0), clocks.heard.end() - last);
}

INSTANTIATE_TEST_SUITE_P(Clocks, SoundStreamRate,
                         ::testing::Values(RateCase{"Normal", 22050.0, kNormalUs, 1.01414},
                                           RateCase{"Slow", 22050.0, kSlowUs, 0.64477},
                                           // SDL's dummy driver: a 5 ms sleep per 128-sample buffer
                                           RateCase{"FastDevice", 25600.0, kNormalUs, 0.87351},
                                           RateCase{"SlowDevice", 21000.0, kNormalUs, 1.06485}),
                         [](const ::testing::TestParamInfo<RateCase>& info) {
                             return info.param.name;
                         });

TEST(SoundStream, HoldsTheQueueNearOneBlock) {
    FakeClocks clocks(kDeviceRate, kNormalUs);
    int highest = 0;
    int lowest = 1 << 20;
    for (double until = 5.0; until <= 20.0; until += kNormalUs * 1e-6) {
        clocks.runUntil(until, [](int) { return filled(0xC0); });
        highest = std::max(highest, clocks.stream().queuedSamples());
        lowest = std::min(lowest, clocks.stream().queuedSamples());
    }
    // Right after a block: the block, one device buffer and the margin at most, and a little
    // control error; never empty.
    EXPECT_LE(highest, kBlock + 131 + 44 + 64);
    EXPECT_GT(lowest, 0);
}

TEST(SoundStream, ABlockReachesTheDeviceWithinOneBufferAndTheMargin) {
    // Silent blocks, and every 25th a tone: the time from its hand-over to the pull that takes
    // its first sample, over every phase of the two clocks.
    FakeClocks clocks(kDeviceRate, kNormalUs);
    auto block = [](int k) { return filled(k % 25 == 24 ? 0xC0 : 0x80); };
    clocks.runUntil(30.0, block);
    double longest = 0;
    int measured = 0;
    for (size_t k = 24 + 25 * 5; k < clocks.pushTimes.size(); k += 25) {
        const double handedOver = clocks.pushTimes[k];
        for (size_t p = 0; p < clocks.pullTimes.size(); ++p) {
            const auto begin = clocks.heard.begin() + static_cast<long>(p * kBuffer);
            if (clocks.pullTimes[p] >= handedOver &&
                std::find(begin, begin + kBuffer, 0xC0) != begin + kBuffer) {
                longest = std::max(longest, clocks.pullTimes[p] - handedOver);
                ++measured;
                break;
            }
        }
    }
    EXPECT_GT(measured, 20);
    // 128 samples (5.8 ms) plus the 44-sample margin (2.0 ms), and a millisecond of control error.
    EXPECT_LT(longest, 0.0088);
}

TEST(SoundStream, FastIsMutedAfterWhatWasQueued) {
    SoundStream stream(kDeviceRate, kBuffer);
    const double t = warmUp(stream, kDeviceRate);
    stream.push(filled(0xC0).data(), kEvenUs, t);
    const int queued = stream.queuedSamples();
    stream.push(filled(0xC0).data(), 0.0, t + 0.040);  // unpaced
    stream.push(filled(0xC0).data(), 0.0, t + 0.041);
    EXPECT_EQ(stream.queuedSamples(), queued) << "unpaced blocks are not queued";
    const std::vector<uint8_t> heard = pullSamples(stream, queued + 500, t + 0.042);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 0xC0), kBlock)
        << "the block before the switch, whole";
    EXPECT_EQ(heard.back(), 0x80);
    EXPECT_FALSE(stream.playing());
    stream.push(filled(0xC0).data(), 0.0, t + 0.080);
    EXPECT_FALSE(stream.playing()) << "still muted";
    stream.push(filled(0xC0).data(), kEvenUs, t + 0.120);
    EXPECT_TRUE(stream.playing()) << "paced again";
    EXPECT_EQ(stream.underruns(), 0) << "a muted machine is no underrun";
}

TEST(SoundStream, AStoppedMachineEndsTheStreamWithoutAnUnderrun) {
    FakeClocks clocks(kDeviceRate, kNormalUs);
    clocks.runUntil(3.0, [](int) { return filled(0xC0); });
    SoundStream& stream = clocks.stream();
    // Pause: no block for a second; the stream plays out and rests.
    for (double t = 3.0; t < 4.0; t += kBuffer / kDeviceRate) {
        pullSamples(stream, kBuffer, t);
    }
    EXPECT_FALSE(stream.playing());
    EXPECT_EQ(stream.underruns(), 0);
    EXPECT_EQ(stream.marginSamples(), SoundStream::kMinMarginSamples);
    EXPECT_EQ(pullSamples(stream, kBuffer, 4.0), std::vector<uint8_t>(kBuffer, 0x80));
}

TEST(SoundStream, AnUnderrunWhileTheMachineIsOnTimeWidensTheMargin) {
    FakeClocks clocks(kDeviceRate, kNormalUs);
    clocks.runUntil(3.0, [](int) { return filled(0xC0); });
    SoundStream& stream = clocks.stream();
    // The device takes a burst between two blocks and runs the stream dry by 400 samples.
    const double now = clocks.pushTimes.back() + 0.001;
    const int marginBefore = stream.marginSamples();
    const int underrunsBefore = stream.underruns();
    std::vector<uint8_t> burst(stream.queuedSamples() + 400);
    stream.pull(burst.data(), static_cast<int>(burst.size()), now);
    EXPECT_FALSE(stream.playing());
    const auto tone = std::find(burst.rbegin(), burst.rend(), 0xC0);
    const long missing = tone - burst.rbegin();  // rest level at the end
    EXPECT_GT(missing, 400);
    EXPECT_EQ(stream.underruns(), underrunsBefore) << "judged when the next block comes";
    // The next block comes on time: an underrun. The margin grows by what was missing (in the
    // machine's samples, 1.01414 per device sample) and a step; the stream starts that much higher.
    stream.push(filled(0xC0).data(), kNormalUs, clocks.pushTimes.back() + kNormalUs * 1e-6);
    EXPECT_EQ(stream.underruns(), underrunsBefore + 1);
    EXPECT_NEAR(stream.marginSamples() - marginBefore, missing * 1.01414 + 11, 2);
    EXPECT_NEAR(stream.queuedSamples(), 131 + stream.marginSamples() + kBlock, 2);
}

}  // namespace
}  // namespace k8::ui::test
