#pragma once
// A WAV file of 8-bit mono samples at 22,050 Hz, written as the blocks come: the header goes
// first with sizes for the samples so far, and finish() writes the final sizes back into it.

#include <cstdint>
#include <fstream>
#include <string>

namespace k8::runner {

class WavWriter {
public:
    // Creates (or truncates) the file and writes a header for an empty data chunk.
    bool open(const std::string& path);
    bool isOpen() const { return file_.is_open(); }
    void append(const uint8_t* samples, int count);
    // Fixes the RIFF and data sizes and closes the file; false when any write failed.
    bool finish();

private:
    void writeHeader();

    std::ofstream file_;
    uint32_t dataBytes_ = 0;
};

}  // namespace k8::runner
