// The wave block: the template, the volume samples drawn by port 0x06 writes (also by the CPU's
// own OUT, placed by the slice's count before the instruction), the tone synthesis, and when a
// block is played at all.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "core/hardware/memory.h"
#include "core/hardware/wave.h"
#include "core/run/emulation.h"
#include "core/run/slice.h"
#include "support/machines.h"
#include "support/test_support.h"

namespace k8 {
namespace {

uint32_t word32(const WaveBuffer& w, int offset) {
    return w[offset] | w[offset + 1] << 8 | w[offset + 2] << 16 | uint32_t(w[offset + 3]) << 24;
}

int word16(const WaveBuffer& w, int offset) {
    return w[offset] | w[offset + 1] << 8;
}

bool textAt(const WaveBuffer& w, int offset, const char* text) {
    return std::memcmp(w.data() + offset, text, std::strlen(text)) == 0;
}

class Wave : public testing::Test {
protected:
    std::unique_ptr<Machine> m = makeMachine();

    void SetUp() override { loadWaveTemplate(*m); }

    int sampleAt(int index) const { return m->state.wave[kWaveDataOffset + index]; }

    // Pitch P, tone enable and volume bits as the TVC program writes them.
    void setTone(int pitch, bool enabled, int port6) {
        m->state.latches[4] = static_cast<uint8_t>(pitch & 0xFF);
        m->state.latches[5] = static_cast<uint8_t>((pitch >> 8) | (enabled ? 0x10 : 0));
        m->state.latches[6] = static_cast<uint8_t>(port6);
    }

    // Indices where the level changes, from sample 0 on (the level before sample 0 is 128).
    std::vector<int> changes(int last) const {
        std::vector<int> at;
        int level = 128;
        for (int i = 0; i <= last; ++i) {
            if (sampleAt(i) != level) {
                at.push_back(i);
                level = sampleAt(i);
            }
        }
        return at;
    }
};

TEST_F(Wave, TemplateIsAPlayableWaveFile) {
    const WaveBuffer& w = m->state.wave;
    EXPECT_TRUE(textAt(w, 0, "RIFF"));
    EXPECT_EQ(word32(w, 4), 982u);
    EXPECT_TRUE(textAt(w, 8, "WAVE"));
    EXPECT_TRUE(textAt(w, 12, "fmt "));
    EXPECT_EQ(word32(w, 16), 16u);
    EXPECT_EQ(word16(w, 20), 1);  // PCM
    EXPECT_EQ(word16(w, 22), 1);  // mono
    EXPECT_EQ(word32(w, 24), 22050u);
    EXPECT_EQ(word32(w, 28), 22050u);
    EXPECT_EQ(word16(w, 32), 1);
    EXPECT_EQ(word16(w, 34), 8);
    EXPECT_TRUE(textAt(w, 36, "data"));
    EXPECT_EQ(word32(w, 40), 890u);
    for (int i = 0; i < kWaveSamples; ++i) {
        ASSERT_EQ(sampleAt(i), 0x80) << "sample " << i;
    }
    // Whatever follows the data chunk up to offset 990 is a well-formed chunk.
    EXPECT_EQ(8 + word32(w, 938), 56u);
    EXPECT_EQ(w[990], 0);
    EXPECT_EQ(w[991], 0);
}

TEST_F(Wave, VolumeSamplesPlacedBySliceCycles) {
    struct Case {
        int32_t sliceCycles;
        int value;
        int first;  // first of the 16 samples drawn
        int level;
    };
    const Case cases[] = {
        {0, 0x3C, 0, 248},        {71, 0x3C, 0, 248},  // 0.5 rounds to 0 (ties to even)
        {72, 0x3C, 1, 248},       {142, 0x04, 1, 136}, {213, 0x20, 2, 192},  // 1.5 rounds to 2
        {355, 0x3C, 2, 248},                                                 // 2.5 rounds to 2
        {497, 0x3C, 4, 248},                                                 // 3.5 rounds to 4
        {1000, 0xC3, 7, 128},      // only bits 2-5 are volume
        {125000, 0x3C, 880, 248},  // the latest a port write can come: up to index 895
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SliceCycles " << c.sliceCycles);
        loadWaveTemplate(*m);
        m->state.loop.sliceCycles = c.sliceCycles;
        writeVolumeSamples(*m, c.value);
        for (int i = 0; i < kWaveBufferSize - kWaveDataOffset; ++i) {
            const bool drawn = i >= c.first && i < c.first + 16;
            if (drawn) {
                ASSERT_EQ(sampleAt(i), c.level) << "sample " << i;
            } else if (i < kWaveSamples) {
                ASSERT_EQ(sampleAt(i), 0x80) << "sample " << i;
            }
        }
        EXPECT_TRUE(textAt(m->state.wave, 0, "RIFF"));
    }
}

TEST_F(Wave, VolumeSamplesStopAtTheBufferEnd) {
    const WaveBuffer before = m->state.wave;
    m->state.loop.sliceCycles = 940 * 142;  // samples 940..955 asked for, 940..947 exist
    writeVolumeSamples(*m, 0x3C);
    for (int i = 940; i <= 947; ++i) {
        EXPECT_EQ(sampleAt(i), 248) << "sample " << i;
    }
    EXPECT_TRUE(
        std::equal(before.begin(), before.begin() + kWaveDataOffset + 940, m->state.wave.begin()));

    // SliceCycles from a loaded snapshot can be anything.
    for (int32_t cycles : {INT32_MAX, INT32_MIN, -142 * 20}) {
        loadWaveTemplate(*m);
        m->state.loop.sliceCycles = cycles;
        writeVolumeSamples(*m, 0x3C);
        EXPECT_TRUE(m->state.wave == before) << "SliceCycles " << cycles;
    }
    m->state.loop.sliceCycles = -142 * 3;  // only the part from sample 0 on is drawn
    writeVolumeSamples(*m, 0x3C);
    EXPECT_EQ(sampleAt(12), 248);
    EXPECT_EQ(sampleAt(13), 0x80);
    EXPECT_TRUE(
        std::equal(before.begin(), before.begin() + kWaveDataOffset, m->state.wave.begin()));
}

TEST_F(Wave, ACpuOutToPort6DrawsAtTheSliceCountBeforeTheInstructionInBothBuilds) {
    constexpr int kProgram = 0x1000;
    struct Case {
        int32_t sliceCycles;
        int value;
        int first;
        int level;
    };
    const Case cases[] = {
        {0, 0x3C, 0, 248},
        {71, 0x3C, 0, 248},
        {1420, 0x14, 10, 168},
        {124999, 0x3F, 880, 248},  // 880.3: the last place a write in the slice can reach
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SliceCycles " << c.sliceCycles);
        m = test::ramMachine();  // RAM in every page
        loadWaveTemplate(*m);
        m->state.memory.bytes[kProgram] = 0xD3;  // OUT (0x06),A
        m->state.memory.bytes[kProgram + 1] = 0x06;
        m->state.cpu.pc = kProgram;
        m->state.cpu.a = c.value;
        m->state.cpu.iff1 = 0;
        enterEmulation(*m);
        m->state.loop.sliceCycles = c.sliceCycles;
        runStep(*m);
        ASSERT_EQ(m->state.cpu.pc, kProgram + 2);
        EXPECT_EQ(m->state.latches[0x06], c.value);
        EXPECT_EQ(m->state.loop.sliceCycles, c.sliceCycles + 11);
        for (int i = 0; i < kWaveSamples; ++i) {
            const bool drawn = i >= c.first && i < c.first + 16;
            ASSERT_EQ(m->state.wave[kWaveDataOffset + i], drawn ? c.level : 0x80) << "sample " << i;
        }
        // No tone (port 5 is 0): the slice plays exactly these samples, then they are cleared.
        test::SoundRecorder recorder;
        finishSlice(*m, recorder);
        ASSERT_EQ(recorder.blocks.size(), 1u);
        EXPECT_EQ(recorder.blocks[0][c.first], c.level);
        EXPECT_EQ(m->state.wave[kWaveDataOffset + c.first], 0x80);
        EXPECT_EQ(m->state.loop.sliceCycles, 0);
    }
}

TEST_F(Wave, ToneHalfPeriodsFromPitch) {
    // P = 3,186: f = 195,312.5 / 910 = 214.6 -> 215 Hz, half periods of 51 or 52 samples.
    setTone(3186, true, 0x3C);
    ASSERT_TRUE(soundSlice(*m));
    const std::vector<int> at = changes(kWaveBufferSize - kWaveDataOffset - 1);
    ASSERT_GE(at.size(), 2u);
    EXPECT_EQ(at[0], 51);
    EXPECT_EQ(sampleAt(50), 128);
    EXPECT_EQ(sampleAt(51), 248);
    for (std::size_t k = 1; k < at.size(); ++k) {
        const int half = at[k] - at[k - 1];
        EXPECT_TRUE(half == 51 || half == 52) << "half period " << k << ": " << half;
        EXPECT_EQ(sampleAt(at[k]), k % 2 == 0 ? 248 : 128);
    }
    // The tone fills every sample up to the last byte of the buffer.
    EXPECT_EQ(at.size(), 18u);
    EXPECT_TRUE(m->state.wave[991] == 128 || m->state.wave[991] == 248);
}

TEST_F(Wave, ToneFrequencyRounding) {
    struct Case {
        int pitch;
        int port6;
        int firstHigh;  // index of the first high sample
        int high;
    };
    const Case cases[] = {
        {0, 0x3C, 229, 248},    // 48 Hz: 11,025 / 48 = 229.7 samples per half period
        {971, 0x3C, 177, 248},  // 62.5 Hz rounds to 62 (ties to even), not 63 (which gives 174)
        {3186, 0x07, 51, 136},  // volume 1 with the mode bits set: amplitude 8
        {3186, 0xE0, 51, 192},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P " << c.pitch);
        setTone(c.pitch, true, c.port6);
        ASSERT_TRUE(soundSlice(*m));
        const std::vector<int> at = changes(kWaveSamples - 1);
        ASSERT_FALSE(at.empty());
        EXPECT_EQ(at[0], c.firstHigh);
        EXPECT_EQ(sampleAt(c.firstHigh), c.high);
    }
}

TEST_F(Wave, ToneAboveHalfTheSampleRateChangesEverySample) {
    setTone(4094, true, 0x3C);  // 97,656 Hz
    ASSERT_TRUE(soundSlice(*m));
    for (int i = 0; i < kWaveSamples; ++i) {
        ASSERT_EQ(sampleAt(i), i % 2 == 0 ? 248 : 128) << "sample " << i;
    }
}

TEST_F(Wave, ToneStartsLowAtEverySliceAndReplacesVolumeSamples) {
    setTone(3186, true, 0x3C);
    m->state.loop.sliceCycles = 0;
    writeVolumeSamples(*m, 0x3C);
    ASSERT_TRUE(soundSlice(*m));
    const WaveBuffer first = m->state.wave;
    EXPECT_EQ(sampleAt(0), 128);
    clearWave(*m);
    ASSERT_TRUE(soundSlice(*m));
    EXPECT_TRUE(m->state.wave == first);
}

TEST_F(Wave, NoToneKeepsTheVolumeSamples) {
    struct Case {
        const char* what;
        int pitch;
        bool enabled;
        int port6;
    };
    const Case cases[] = {
        {"P = 4095", 4095, true, 0x3C},
        {"volume 0", 3186, true, 0x03},
        {"output disabled", 3186, false, 0x3C},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        loadWaveTemplate(*m);
        setTone(c.pitch, c.enabled, c.port6);
        m->state.loop.sliceCycles = 1420;
        writeVolumeSamples(*m, 0x3C);
        const WaveBuffer drawn = m->state.wave;
        EXPECT_TRUE(soundSlice(*m));
        EXPECT_TRUE(m->state.wave == drawn);
        EXPECT_EQ(sampleAt(10), 248);
    }
}

TEST_F(Wave, PitchTakesOnlyTheLowFourBitsOfPort5) {
    setTone(3186, true, 0x3C);
    m->state.latches[5] |= 0xC0 | 0x20;  // cassette indicators and the sound interrupt enable
    ASSERT_TRUE(soundSlice(*m));
    EXPECT_EQ(changes(kWaveSamples - 1).at(0), 51);
}

TEST_F(Wave, SoundOffPlaysNothing) {
    m->settings.sound = false;
    setTone(3186, true, 0x3C);
    m->state.loop.sliceCycles = 0;
    writeVolumeSamples(*m, 0x3C);  // still drawn
    const WaveBuffer drawn = m->state.wave;
    EXPECT_FALSE(soundSlice(*m));
    EXPECT_TRUE(m->state.wave == drawn);
    setTone(4095, false, 0);
    EXPECT_FALSE(soundSlice(*m));
}

TEST_F(Wave, NobeepSilencesOnlyTheToneOffBlock) {
    m->settings.noBeep = true;
    setTone(4095, true, 0x3C);
    EXPECT_FALSE(soundSlice(*m));
    setTone(3186, true, 0x3C);
    EXPECT_TRUE(soundSlice(*m));
    EXPECT_EQ(sampleAt(51), 248);
}

TEST_F(Wave, ClearWaveResetsOffsets44To990) {
    setTone(4094, true, 0x3C);
    ASSERT_TRUE(soundSlice(*m));  // writes up to offset 991
    const uint8_t last = m->state.wave[991];
    clearWave(*m);
    for (int offset = kWaveDataOffset; offset <= 990; ++offset) {
        ASSERT_EQ(m->state.wave[offset], 0x80) << "offset " << offset;
    }
    EXPECT_EQ(m->state.wave[991], last);
    EXPECT_TRUE(textAt(m->state.wave, 36, "data"));
    EXPECT_EQ(word32(m->state.wave, 40), 890u);
}

}  // namespace
}  // namespace k8
