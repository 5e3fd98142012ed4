/*
 * Carries slice blocks from the emulation to an SDL playback device: play() pushes samples into a
 * SoundStream, and SDL's audio thread pulls them out through feed() and scales them by the volume.
 * Both ends stamp their calls with the same steady clock, and SDL's device lock keeps them from
 * using the stream at once. The stream is made by the first successful open() and outlives stop(),
 * so its figures can still be asked for while the device is closed.
 */
#include "ui/audio_out.h"

#include <algorithm>
#include <chrono>

#include "ui/volume.h"

namespace k8::ui {

namespace {

double hostSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

double slicePeriodUs(const PacingPlan& plan) {
    return std::max(plan.sleepUntilUs, plan.spinUntilUs);
}

AudioOut::~AudioOut() {
    stop();
}

bool AudioOut::open() {
    if (device_ != 0) {
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return false;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kSampleRate;
    wanted.format = AUDIO_U8;
    wanted.channels = 1;
    wanted.samples = kDeviceBufferSamples;
    wanted.callback = &AudioOut::feed;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No change allowed: SDL converts for a device that differs, so the callback always gets this
    // format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    if (stream_ == nullptr) {
        stream_ = std::make_unique<SoundStream>(kSampleRate, kDeviceBufferSamples);
    }
    // SDL opens a device paused, so the callback cannot run before the stream it dereferences
    // exists.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void AudioOut::play(const uint8_t* samples, const PacingPlan& plan) {
    ++playRequests_;
    if (device_ == 0) {
        return;
    }
    // Read before taking the lock, so that a wait for a running callback does not shift the
    // block's time.
    const double now = hostSeconds();
    SDL_LockAudioDevice(device_);
    stream_->push(samples, slicePeriodUs(plan), now);
    SDL_UnlockAudioDevice(device_);
}

void AudioOut::stop() {
    if (device_ == 0) {
        return;
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    // Closing the device has ended the callbacks, so the stream needs no lock here.
    stream_->clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::feed(void* self, Uint8* stream, int length) {
    auto* out = static_cast<AudioOut*>(self);
    out->stream_->pull(stream, length, hostSeconds());
    scaleVolume(stream, length, out->volume_);
}

int AudioOut::underruns() const {
    return streamFigure(&SoundStream::underruns);
}

int AudioOut::droppedBlocks() const {
    return streamFigure(&SoundStream::droppedBlocks);
}

int AudioOut::queuedSamples() const {
    return streamFigure(&SoundStream::queuedSamples);
}

int AudioOut::streamFigure(int (SoundStream::*figure)() const) const {
    if (stream_ == nullptr) {
        return 0;
    }
    // The device's thread changes the stream while it plays.
    if (device_ != 0) {
        SDL_LockAudioDevice(device_);
    }
    const int value = (stream_.get()->*figure)();
    if (device_ != 0) {
        SDL_UnlockAudioDevice(device_);
    }
    return value;
}

}  // namespace k8::ui
