#include "wav_writer.h"

#include <array>
#include <cerrno>
#include <cstring>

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

WavWriter::~WavWriter() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

bool WavWriter::check(bool succeeded) {
    if (!succeeded && failure_.empty()) {
        failure_ = std::strerror(errno);
    }
    return succeeded;
}

bool WavWriter::open(const std::string& path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!check(file_ != nullptr)) {
        return false;
    }
    dataBytes_ = 0;
    writeHeader();
    return failure_.empty();
}

void WavWriter::writeHeader() {
    std::array<uint8_t, kHeaderBytes> header{};
    putText(&header[0], "RIFF");
    putLittleEndian(&header[4], 36 + dataBytes_ + dataBytes_ % 2, 4);
    putText(&header[8], "WAVE");
    putText(&header[12], "fmt ");
    putLittleEndian(&header[16], 16, 4);
    putLittleEndian(&header[20], 1, 2);  // PCM
    putLittleEndian(&header[22], 1, 2);  // mono
    putLittleEndian(&header[24], kSampleRate, 4);
    putLittleEndian(&header[28], kSampleRate, 4);  // bytes per second: one byte a sample
    putLittleEndian(&header[32], 1, 2);            // block alignment
    putLittleEndian(&header[34], 8, 2);            // bits per sample
    putText(&header[36], "data");
    putLittleEndian(&header[40], dataBytes_, 4);
    check(std::fseek(file_, 0, SEEK_SET) == 0) &&
        check(std::fwrite(header.data(), 1, kHeaderBytes, file_) == kHeaderBytes);
}

void WavWriter::append(const uint8_t* samples, int count) {
    if (file_ == nullptr || count <= 0 || !failure_.empty()) {
        return;
    }
    const auto size = static_cast<std::size_t>(count);
    check(std::fseek(file_, 0, SEEK_END) == 0) &&
        check(std::fwrite(samples, 1, size, file_) == size);
    dataBytes_ += static_cast<uint32_t>(count);
}

bool WavWriter::finish() {
    if (file_ == nullptr) {
        return false;
    }
    if (failure_.empty() && dataBytes_ % 2 != 0) {
        // A RIFF chunk of odd length is followed by one pad byte that its size does not count.
        check(std::fseek(file_, 0, SEEK_END) == 0) && check(std::fputc(0, file_) != EOF);
    }
    if (failure_.empty()) {
        writeHeader();
    }
    // The buffered bytes reach the file only here: a full disk shows at the flush or the close.
    check(std::fflush(file_) == 0);
    check(std::fclose(file_) == 0);
    file_ = nullptr;
    return failure_.empty();
}

}  // namespace k8::runner
