#include "wav_writer.h"

#include <array>

namespace k8::runner {

namespace {

constexpr uint32_t kSampleRate = 22050;
constexpr int kHeaderBytes = 44;

void putLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) {
        at[k] = static_cast<uint8_t>(value >> (8 * k));
    }
}

void putText(uint8_t* at, const char (&text)[5]) {
    for (int k = 0; k < 4; ++k) {
        at[k] = static_cast<uint8_t>(text[k]);
    }
}

}  // namespace

bool WavWriter::open(const std::string& path) {
    file_.open(path, std::ios::binary | std::ios::trunc);
    if (!file_.is_open()) {
        return false;
    }
    dataBytes_ = 0;
    writeHeader();
    return !file_.fail();
}

void WavWriter::writeHeader() {
    std::array<uint8_t, kHeaderBytes> header{};
    putText(&header[0], "RIFF");
    putLittleEndian(&header[4], 36 + dataBytes_ + dataBytes_ % 2, 4);
    putText(&header[8], "WAVE");
    putText(&header[12], "fmt ");
    putLittleEndian(&header[16], 16, 4);
    putLittleEndian(&header[20], 1, 2);             // PCM
    putLittleEndian(&header[22], 1, 2);             // mono
    putLittleEndian(&header[24], kSampleRate, 4);
    putLittleEndian(&header[28], kSampleRate, 4);   // bytes per second: one byte a sample
    putLittleEndian(&header[32], 1, 2);             // block alignment
    putLittleEndian(&header[34], 8, 2);             // bits per sample
    putText(&header[36], "data");
    putLittleEndian(&header[40], dataBytes_, 4);
    file_.seekp(0);
    file_.write(reinterpret_cast<const char*>(header.data()), kHeaderBytes);
}

void WavWriter::append(const uint8_t* samples, int count) {
    if (!file_.is_open() || count <= 0) {
        return;
    }
    file_.seekp(0, std::ios::end);
    file_.write(reinterpret_cast<const char*>(samples), count);
    dataBytes_ += static_cast<uint32_t>(count);
}

bool WavWriter::finish() {
    if (!file_.is_open()) {
        return false;
    }
    if (dataBytes_ % 2 != 0) {
        // A RIFF chunk of odd length is followed by one pad byte that its size does not count.
        file_.seekp(0, std::ios::end);
        file_.put(0);
    }
    writeHeader();
    file_.close();
    return !file_.fail();
}

}  // namespace k8::runner
