#pragma once
// The frame renderer: the displayed video bank turned into the 512 x 480 host picture.
//
// The TVC shows 240 lines of 64 video bytes. The frame starts at the displayed bank's offset
// in MemoryImage plus 256*R12 + R13 (the CRTC start address, used as stored, unmasked), and
// line y begins 64*y bytes further on; the bytes are read straight from MemoryImage, not through
// the CPU's paging. Each TVC line is drawn twice (host rows 2y and 2y + 1), and each byte covers
// 8 host pixels:
//   mode 0 (2 colours)  8 TVC pixels per byte, bit 7 leftmost, palette register = the bit;
//   mode 1 (4 colours)  4 TVC pixels, 2 host pixels wide; pixel k takes palette register
//                       2*bit(3-k) + bit(7-k);
//   mode 2, 3 (16)      2 TVC pixels, 4 host pixels wide; left from the odd placement, right
//                       from the even placement (see colour.h).
// The mode is bits 0-1 of port 0x06; the palette registers are read once per frame.
//
// Full build: the displayed bank is chosen by bits 4-5 of port 0x0F (VID0..VID3), and the lines
// run on past the end of the bank into whatever follows it in MemoryImage.
// Small build: the bank is always VID0, and a line that would start at 0x13C00 or above starts
// at 0x10000 instead.
// The registers may hold anything (a snapshot can load any 32-bit value), so every byte is
// checked against MemoryImage: a byte the reading would take from outside it is shown black.

#include <array>
#include <cstdint>
#include <span>

#include "core/machine.h"

namespace k8 {

constexpr int kScreenWidth = 512;
constexpr int kScreenHeight = 480;
constexpr int kScreenRowBytes = kScreenWidth * 4;
constexpr int kScreenBitsSize = kScreenRowBytes * kScreenHeight;  // 983,040
constexpr int kTvcLines = 240;
constexpr int kTvcLineBytes = 64;

// Where a frame is drawn: the host picture's rows top to bottom, each pixel the bytes blue,
// green, red, 0. The desktop program draws straight into the image it shows.
using ScreenBytes = std::span<uint8_t, kScreenBitsSize>;

// A host picture of its own (the runner, the tests).
struct ScreenBits {
    std::array<uint8_t, kScreenBitsSize> bytes{};
    operator ScreenBytes() { return bytes; }
};

// MemoryImage offset of the displayed video bank.
int displayedBankOffset(const Machine& m);
// MemoryImage offset of the first byte of the frame (may lie outside MemoryImage).
int64_t frameStart(const Machine& m);
// MemoryImage offset of the first byte of every line (each may lie outside MemoryImage).
std::array<int64_t, kTvcLines> frameLineStarts(const Machine& m);

// One full frame in the given layout, whatever the mode bits say. Every byte of `bits` is
// written, so what it held before does not show.
void renderTwoColourFrame(const Machine& m, ScreenBytes bits);
void renderFourColourFrame(const Machine& m, ScreenBytes bits);
void renderSixteenColourFrame(const Machine& m, ScreenBytes bits);

// One full frame in the layout that port 0x06 selects.
void renderFrame(const Machine& m, ScreenBytes bits);

}  // namespace k8
