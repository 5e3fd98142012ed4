#include "ui/audio_out.h"

#include <algorithm>
#include <cstring>

#include "ui/volume.h"

namespace k8::ui {

void BlockQueue::push(const uint8_t* samples) {
    SoundBlock block;
    std::memcpy(block.data(), samples, kBlockSamples);
    blocks_.push_back(block);
    while (static_cast<int>(blocks_.size()) > kMaxQueuedBlocks) {
        blocks_.pop_front();
        readPosition_ = 0;
        ++dropped_;
    }
}

bool BlockQueue::pull(uint8_t* out, int count) {
    int written = 0;
    while (written < count && !blocks_.empty()) {
        const SoundBlock& front = blocks_.front();
        const int take = std::min(count - written, kBlockSamples - readPosition_);
        std::memcpy(out + written, front.data() + readPosition_, take);
        written += take;
        readPosition_ += take;
        if (readPosition_ == kBlockSamples) {
            blocks_.pop_front();
            readPosition_ = 0;
        }
    }
    std::memset(out + written, 0x80, count - written);
    return written == count;
}

int BlockQueue::queuedSamples() const {
    return static_cast<int>(blocks_.size()) * kBlockSamples - readPosition_;
}

void BlockQueue::clear() {
    blocks_.clear();
    readPosition_ = 0;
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
    wanted.samples = 512;
    wanted.callback = &AudioOut::feed;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

void AudioOut::play(const uint8_t* samples) {
    if (device_ == 0) {
        return;
    }
    SDL_LockAudioDevice(device_);
    queue_.push(samples);
    const bool startNow = !playing_ && queue_.queuedSamples() >= kBlocksBeforePlaying * kBlockSamples;
    if (startNow) {
        playing_ = true;
    }
    SDL_UnlockAudioDevice(device_);
    if (startNow) {
        SDL_PauseAudioDevice(device_, 0);
    }
}

void AudioOut::stop() {
    if (device_ == 0) {
        return;
    }
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    playing_ = false;
    queue_.clear();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOut::feed(void* self, Uint8* stream, int length) {
    auto* out = static_cast<AudioOut*>(self);
    if (!out->queue_.pull(stream, length) && out->playing_) {
        ++out->underruns_;
    }
    scaleVolume(stream, length, out->volume_);
}

int AudioOut::underruns() const {
    if (device_ == 0) {
        return underruns_;
    }
    SDL_LockAudioDevice(device_);
    const int count = underruns_;
    SDL_UnlockAudioDevice(device_);
    return count;
}

int AudioOut::droppedBlocks() const {
    if (device_ == 0) {
        return queue_.droppedBlocks();
    }
    SDL_LockAudioDevice(device_);
    const int count = queue_.droppedBlocks();
    SDL_UnlockAudioDevice(device_);
    return count;
}

int AudioOut::queuedSamples() const {
    if (device_ == 0) {
        return 0;
    }
    SDL_LockAudioDevice(device_);
    const int count = queue_.queuedSamples();
    SDL_UnlockAudioDevice(device_);
    return count;
}

}  // namespace k8::ui
