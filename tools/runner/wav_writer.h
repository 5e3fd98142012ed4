#pragma once
// A WAV file of 8-bit mono samples at 22,050 Hz, written as the blocks come: the header goes
// first with sizes for the samples so far, and finish() writes the final sizes back into it.
// The first write that fails is kept with the system's reason; later writes are not tried.

#include <cstdint>
#include <cstdio>
#include <string>

namespace k8::runner {

class WavWriter {
public:
    WavWriter() = default;
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;
    ~WavWriter();

    // Creates (or truncates) the file and writes a header for an empty data chunk.
    bool open(const std::string& path);
    bool isOpen() const { return file_ != nullptr; }
    void append(const uint8_t* samples, int count);
    // Fixes the RIFF and data sizes and closes the file; false when any write failed.
    bool finish();
    // Why a write failed ("No space left on device"); empty while none has.
    const std::string& failure() const { return failure_; }

private:
    void writeHeader();
    // Records the reason of a failed call (errno) unless one is already recorded.
    bool check(bool succeeded);

    std::FILE* file_ = nullptr;
    uint32_t dataBytes_ = 0;
    std::string failure_;
};

}  // namespace k8::runner
