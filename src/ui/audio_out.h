#pragma once
// The wave output over SDL2: one playback device, unsigned 8-bit mono at 22,050 Hz, fed one
// 890-sample block per slice through a bounded queue.
//
// At Normal speed the emulation makes a little more sound than the device plays (a slice is
// 39.8 ms, a block 40.4 ms), so the queue is held between one and three blocks: a fourth block
// pushes out the oldest. Playback starts once two blocks wait, so that the slice-to-slice jitter
// of the pacing does not run the device dry. Without a sound device (or with SDL_AUDIODRIVER=dummy)
// the output is silent and every call does nothing; that is no error.

#include <SDL.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>

namespace k8::ui {

constexpr int kSampleRate = 22050;
constexpr int kBlockSamples = 890;
constexpr int kMaxQueuedBlocks = 3;
constexpr int kBlocksBeforePlaying = 2;

using SoundBlock = std::array<uint8_t, kBlockSamples>;

// The queue itself, without the device: what the audio thread takes and what a block adds.
class BlockQueue {
public:
    // Adds a copy of the block; past three blocks the oldest is dropped.
    void push(const uint8_t* samples);
    // Fills `count` bytes from the queue, silence (0x80) where it runs dry. Returns false when
    // it ran dry while playing (an underrun).
    bool pull(uint8_t* out, int count);
    int queuedSamples() const;
    int droppedBlocks() const { return dropped_; }
    void clear();

private:
    std::deque<SoundBlock> blocks_;
    int readPosition_ = 0;   // samples already taken from the front block
    int dropped_ = 0;
};

class AudioOut {
public:
    AudioOut() = default;
    AudioOut(const AudioOut&) = delete;
    AudioOut& operator=(const AudioOut&) = delete;
    ~AudioOut();

    // Opens the device; false (silent) when there is none.
    bool open();
    // PlayWave: queue one block (the 890 samples of the wave buffer).
    void play(const uint8_t* samples);
    // StopWave: close the device at once and drop what is queued.
    void stop();
    // The loudness of what the device plays, 0..100 % (the blocks themselves are not changed).
    void setVolume(int percent) { volume_ = percent; }
    int volume() const { return volume_; }

    bool isOpen() const { return device_ != 0; }
    int underruns() const;
    int droppedBlocks() const;
    int queuedSamples() const;

private:
    static void feed(void* self, Uint8* stream, int length);

    SDL_AudioDeviceID device_ = 0;
    BlockQueue queue_;
    bool playing_ = false;
    int underruns_ = 0;
    std::atomic<int> volume_{100};   // read by the audio thread
};

}  // namespace k8::ui
