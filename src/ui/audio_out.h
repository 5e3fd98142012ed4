#pragma once
// The wave output over SDL2: one playback device, unsigned 8-bit mono at 22,050 Hz in buffers of
// 128 samples (5.8 ms), fed by the sound stream (sound_stream.h) with the 890-sample block of
// each slice.
//
// The device runs from open() to stop() and plays rest level whenever the stream has nothing.
// Its buffer is small because a block's first sample waits for the device's next call: at most
// one buffer plus the stream's margin after the slice end. Without a sound device (or with
// SDL_AUDIODRIVER=dummy, which plays nothing) every call still works; having no device is no error.

#include <SDL.h>

#include <atomic>
#include <memory>

#include "core/run/pacing.h"
#include "ui/sound_stream.h"

namespace k8::ui {

constexpr int kSampleRate = 22050;
constexpr int kDeviceBufferSamples = 128;

class AudioOut {
public:
    AudioOut() = default;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;
    ~AudioOut();

    // Opens the device and starts it; false (silent) when there is none.
    bool open();
    // Hands over the 890 samples of the wave buffer, made by a slice paced by `plan`.
    // An unpaced slice (Fast) is muted.
    void play(const uint8_t* samples, const PacingPlan& plan);
    // Closes the device at once and drops what is queued.
    void stop();
    // The loudness of what the device plays, 0..100 % (the blocks themselves are not changed).
    void setVolume(int percent) { volume_ = percent; }
    int volume() const { return volume_; }

    bool isOpen() const { return device_ != 0; }
    // Every play request, with or without a device.
    int playRequests() const { return playRequests_; }
    int underruns() const;
    int droppedBlocks() const;
    int queuedSamples() const;

private:
    static void feed(void* self, Uint8* stream, int length);
    int streamFigure(int (SoundStream::*figure)() const) const;

    SDL_AudioDeviceID device_ = 0;
    std::unique_ptr<SoundStream> stream_;
    int playRequests_ = 0;
    std::atomic<int> volume_{100};  // read by the audio thread
};

// The length of a slice under `plan`, in microseconds: the later of the two deadlines; 0 for an
// unpaced slice.
double slicePeriodUs(const PacingPlan& plan);

}  // namespace k8::ui
