#include "core/hardware/wave.h"

#include <algorithm>
#include <cstdint>

#include "core/hardware/io_map.h"
#include "resources/resources.h"

namespace k8 {

namespace {

// T-states of one sample period (3,125,000 / 22,050 = 141.7, taken as 142).
constexpr int64_t kSamplePeriod = 142;
constexpr int kVolumeSampleRun = 16;
// The tone fills sample indices 0..947 (the buffer length less 45: up to the last byte of
// WaveBuffer); the clear covers 0..946 (offsets 44..990).
constexpr int kLastToneSample = kWaveBufferSize - 45;
constexpr int kLastClearedSample = kLastToneSample - 1;
// Sample indices that fit into WaveBuffer at all (some operations run past the data chunk).
constexpr int kAddressableSamples = kWaveBufferSize - kWaveDataOffset;
constexpr uint8_t kSilence = 0x80;

// numerator / denominator (denominator > 0) to the nearest integer, ties to even.
int64_t roundHalfEven(int64_t numerator, int64_t denominator) {
    int64_t quotient = numerator / denominator;
    int64_t remainder = numerator % denominator;
    if (remainder < 0) {
        quotient -= 1;
        remainder += denominator;
    }
    if (2 * remainder > denominator || (2 * remainder == denominator && (quotient & 1) != 0)) {
        quotient += 1;
    }
    return quotient;
}

uint8_t& sample(Machine& m, int index) {
    return m.state.wave[kWaveDataOffset + index];
}

// 3,125,000 / 16 / (4096 - P) Hz, to the nearest integer, ties to even: 48 Hz for P = 0.
int toneFrequency(int pitch) {
    return static_cast<int>(roundHalfEven(390625, 2 * (4096 - pitch)));
}

// A unipolar square wave of frequency f between 128 and 128 + amplitude, starting low.
// Phase and level are single precision and start afresh every slice, as the block's player does.
void synthesiseTone(Machine& m, int frequency, int amplitude) {
    const float step = static_cast<float>(frequency) / 11025.0f;
    float phase = 0.0f;
    int level = 0;
    for (int i = 0; i <= kLastToneSample; ++i) {
        phase = phase + step;
        if (phase >= 1.0f) {
            phase = phase - 1.0f;
            level = level == 0 ? amplitude : 0;
        }
        sample(m, i) = static_cast<uint8_t>(128 + level);
    }
}

// 8 V: the tone's amplitude, and the height above silence of the level a port 0x06 write draws.
int volumeAmplitude(int modeVolume) {
    return 8 * toneVolume(modeVolume);
}

}  // namespace

void loadWaveTemplate(Machine& m) {
    const std::span<const uint8_t> bytes = resource("wave_template.wav");
    m.state.wave.fill(0);
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), m.state.wave.size()),
                m.state.wave.begin());
}

void writeVolumeSamples(Machine& m, int value) {
    const int level = 128 + volumeAmplitude(value);
    const int64_t first = roundHalfEven(m.state.loop.sliceCycles, kSamplePeriod);
    // loop.sliceCycles comes from the machine values (and so from snapshots): keep to the buffer.
    const int64_t begin = std::max<int64_t>(first, 0);
    const int64_t end = std::min<int64_t>(first + kVolumeSampleRun, kAddressableSamples);
    for (int64_t i = begin; i < end; ++i) {
        sample(m, static_cast<int>(i)) = static_cast<uint8_t>(level);
    }
}

bool soundSlice(Machine& m) {
    if (!m.settings.sound) {
        return false;
    }
    const PortLatches& latches = m.state.latches;
    const int pitch = tonePitch(latches);
    const int amplitude = volumeAmplitude(latches[kPortModeVolume]);
    const bool toneOn =
        toneEnabled(latches[kPortToneControl]) && pitch != kMaxPitch && amplitude != 0;
    if (toneOn) {
        clearWave(m);
        synthesiseTone(m, toneFrequency(pitch), amplitude);
        return true;
    }
    // Tone off: the block carries silence plus the volume samples the slice drew.
    return !m.settings.noBeep;
}

void clearWave(Machine& m) {
    clearWave(m.state.wave);
}

void clearWave(WaveBuffer& wave) {
    std::fill(wave.begin() + kWaveDataOffset,
              wave.begin() + kWaveDataOffset + kLastClearedSample + 1, kSilence);
}

}  // namespace k8
