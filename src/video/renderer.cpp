#include "video/renderer.h"

#include "video/colour.h"

namespace k8 {

namespace {

// The 8 host pixels that one video byte covers.
using BytePixels = std::array<Rgb, 8>;

// Small build: a line that would start here or above starts at the beginning of VID0.
constexpr int64_t kSmallLineLimit = kVid0 + kTvcLines * kTvcLineBytes;  // 0x13C00

void putPixels(uint8_t* row, const BytePixels& pixels) {
    for (const Rgb& pixel : pixels) {
        row[0] = pixel.b;
        row[1] = pixel.g;
        row[2] = pixel.r;
        row[3] = 0;
        row += 4;
    }
}

// The common frame: every video byte painted into its 8 pixels on two host rows, and the 8
// pixels of a byte the reading would take from outside MemoryImage black. So every byte of
// `bits` is written once. `paint` turns a video byte into its pixels.
template <typename Paint>
void renderLines(const Machine& m, ScreenBytes bits, Paint paint) {
    constexpr BytePixels kOutside{};
    const std::array<int64_t, kTvcLines> starts = frameLineStarts(m);
    for (int y = 0; y < kTvcLines; ++y) {
        uint8_t* upper = bits.data() + (2 * y) * kScreenRowBytes;
        uint8_t* lower = upper + kScreenRowBytes;
        for (int x = 0; x < kTvcLineBytes; ++x) {
            const int64_t offset = starts[y] + x;
            const bool inside = offset >= 0 && offset < kMemoryImageSize;
            const BytePixels pixels =
                inside ? paint(m.state.memory.bytes[static_cast<std::size_t>(offset)]) : kOutside;
            putPixels(upper + x * 32, pixels);
            putPixels(lower + x * 32, pixels);
        }
    }
}

std::array<Rgb, 4> paletteColours(const Machine& m) {
    std::array<Rgb, 4> colours{};
    for (int n = 0; n < 4; ++n) {
        colours[n] = paletteRgb(paletteRegister(m, n));
    }
    return colours;
}

}  // namespace

int displayedBankOffset(const Machine& m) {
    if constexpr (kFullBuild) {
        return kVideoBankOffsets[displayedVideoBank(m.state.latches[kPortVideoBanks])];
    } else {
        return kVid0;
    }
}

int64_t frameStart(const Machine& m) {
    return displayedBankOffset(m) + 256 * static_cast<int64_t>(m.state.crtc[kCrtcStartHigh]) +
           m.state.crtc[kCrtcStartLow];
}

std::array<int64_t, kTvcLines> frameLineStarts(const Machine& m) {
    std::array<int64_t, kTvcLines> starts{};
    int64_t address = frameStart(m);
    for (int y = 0; y < kTvcLines; ++y) {
        starts[y] = address;
        address += kTvcLineBytes;
        if constexpr (!kFullBuild) {
            if (address >= kSmallLineLimit) {
                address = kVid0;
            }
        }
    }
    return starts;
}

void renderTwoColourFrame(const Machine& m, ScreenBytes bits) {
    const std::array<Rgb, 4> colours = paletteColours(m);
    renderLines(m, bits, [&](int value) {
        BytePixels pixels;
        for (int k = 0; k < 8; ++k) {
            pixels[k] = colours[(value >> (7 - k)) & 1];
        }
        return pixels;
    });
}

void renderFourColourFrame(const Machine& m, ScreenBytes bits) {
    const std::array<Rgb, 4> colours = paletteColours(m);
    renderLines(m, bits, [&](int value) {
        BytePixels pixels;
        for (int k = 0; k < 4; ++k) {
            const int reg = 2 * ((value >> (3 - k)) & 1) + ((value >> (7 - k)) & 1);
            pixels[2 * k] = colours[reg];
            pixels[2 * k + 1] = colours[reg];
        }
        return pixels;
    });
}

void renderSixteenColourFrame(const Machine& m, ScreenBytes bits) {
    renderLines(m, bits, [](int value) {
        const Rgb left = leftPixel16Rgb(value);
        const Rgb right = rightPixel16Rgb(value);
        return BytePixels{left, left, left, left, right, right, right, right};
    });
}

void renderFrame(const Machine& m, ScreenBytes bits) {
    switch (videoLayout(m.state.latches[kPortModeVolume])) {
        case VideoLayout::TwoColour: renderTwoColourFrame(m, bits); break;
        case VideoLayout::FourColour: renderFourColourFrame(m, bits); break;
        case VideoLayout::SixteenColour: renderSixteenColourFrame(m, bits); break;
    }
}

}  // namespace k8
