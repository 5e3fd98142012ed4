#pragma once
// The TVC's I/O map: every port number, every bit field of a port latch and every value decoded
// from one, named here once. The port layer (ports.cpp) dispatches on these numbers; paging,
// sound, the renderer, the debug view and the runner read the latches through the functions
// below, so a search for a port's name finds everything that port does.
//
//   port  name                 write                                  read
//   0x00  kPortBorder          border colour (odd placement)          latch
//   0x02  kPortPaging          pages 0-3                              latch
//   0x03  kPortRowAndSlot      bits 3-0 keyboard row, 7-6 slot        latch
//   0x04  kPortPitchLow        tone pitch bits 7-0                    latch
//   0x05  kPortToneControl     pitch bits 11-8, tone on, sound IT,    latch
//                              tape motors A and B
//   0x06  kPortModeVolume      bits 1-0 video mode, 5-2 volume        latch
//   0x07  kPortInterruptClear  latched only                           latch
//   0x0F  kPortVideoBanks      banks of pages 1 and 2, displayed bank latch
//   0x10  kPortFloppyCommand   controller command                     controller status
//   0x11  kPortFloppyTrack     track register                         latch
//   0x12  kPortFloppySector    sector register                        latch
//   0x13  kPortFloppyData      data register                          data register
//   0x14  kPortFloppyControl   drive and side select                  interface status
//   0x15, 0x16, 0x78           latched (logged)                       0xFF: nothing answers
//   0x18  kPortHbfRomPage      bits 5-4 HBF ROM page                  latch
//   0x50  kPortTapeOut         the tape blinker                       latch
//   0x58  kPortKeyboard        latched only                           the selected row, inverted
//   0x59  kPortDisplayType     latched only                           latch with bit 6 forced
//   0x5A  kPortFloppyPresent   ignored                                0xFE with an HBF, else 0xFF
//   0x5B  kPortSoundIntClear   latched only                           0, clears the counter
//   0x60-0x63 kPortPalette     palette registers 0-3                  latch
//   0x70  kPortCrtcSelect      6845 register number (5 bits)          latch
//   0x71  kPortCrtcData        the selected 6845 register             latch

#include <cstdint>

#include "core/machine_state.h"

namespace k8 {

// Port numbers (the low eight bits of the address the CPU forms).
constexpr int kPortBorder = 0x00;
constexpr int kPortPaging = 0x02;
constexpr int kPortRowAndSlot = 0x03;
constexpr int kPortPitchLow = 0x04;
constexpr int kPortToneControl = 0x05;
constexpr int kPortModeVolume = 0x06;
constexpr int kPortInterruptClear = 0x07;
constexpr int kPortVideoBanks = 0x0F;
constexpr int kPortFloppyCommand = 0x10;
constexpr int kPortFloppyTrack = 0x11;
constexpr int kPortFloppySector = 0x12;
constexpr int kPortFloppyData = 0x13;
constexpr int kPortFloppyControl = 0x14;
constexpr int kPortNoDevice15 = 0x15;
constexpr int kPortNoDevice16 = 0x16;
constexpr int kPortNoDevice78 = 0x78;
constexpr int kPortHbfRomPage = 0x18;
constexpr int kPortTapeOut = 0x50;
constexpr int kPortKeyboard = 0x58;
constexpr int kPortDisplayType = 0x59;
constexpr int kPortFloppyPresent = 0x5A;
constexpr int kPortSoundIntClear = 0x5B;
constexpr int kPortPalette0 = 0x60;
constexpr int kPortPalette1 = 0x61;
constexpr int kPortPalette2 = 0x62;
constexpr int kPortPalette3 = 0x63;
constexpr int kPortCrtcSelect = 0x70;
constexpr int kPortCrtcData = 0x71;

constexpr int kPortMask = 0xFF;  // the machine decodes the low eight address bits
constexpr int kByteMask = 0xFF;  // what a port carries
constexpr int kPaletteRegisters = 4;

// --- Paging (port 0x02, with ports 0x03, 0x0F and 0x18) ---

// What page 0 (0x0000-0x3FFF) shows: port 0x02 bits 4-3.
enum class Page0 { Sys, Cart, U0, U3 };
constexpr Page0 page0Memory(int paging) {
    return static_cast<Page0>((paging >> 3) & 3);
}

// Page 1 (0x4000-0x7FFF): U1, or with bit 2 set a video bank.
constexpr bool page1ShowsVideo(int paging) {
    return (paging & 0x04) != 0;
}

// Page 2 (0x8000-0xBFFF): a video bank, or with bit 5 set U2.
constexpr bool page2ShowsU2(int paging) {
    return (paging & 0x20) != 0;
}

// What page 3 (0xC000-0xFFFF) shows: port 0x02 bits 7-6.
enum class Page3 { Cart, Sys, U3, Ext };
constexpr Page3 page3Memory(int paging) {
    return static_cast<Page3>((paging >> 6) & 3);
}

// Port 0x03: the keyboard row read through port 0x58 (bits 3-0) and the expansion slot shown in
// 0xC000-0xDFFF while page 3 is EXT (bits 7-6; slot 0 is the HBF interface).
constexpr int keyboardRow(int rowAndSlot) {
    return rowAndSlot & 0x0F;
}

constexpr int expansionSlot(int rowAndSlot) {
    return (rowAndSlot >> 6) & 3;
}

// Port 0x0F: the video banks that pages 1 and 2 show (bits 1-0 and 3-2) and the bank that the
// screen displays (bits 5-4).
constexpr int page1VideoBank(int videoBanks) {
    return videoBanks & 3;
}

constexpr int page2VideoBank(int videoBanks) {
    return (videoBanks >> 2) & 3;
}

constexpr int displayedVideoBank(int videoBanks) {
    return (videoBanks >> 4) & 3;
}

// Port 0x18 bits 5-4: the 4 KB HBF ROM page shown at 0xC000-0xCFFF through slot 0.
constexpr int hbfRomPage(int hbfRomPageLatch) {
    return (hbfRomPageLatch >> 4) & 3;
}

// --- Video mode and colours (ports 0x06, 0x00, 0x60-0x63) ---

// Port 0x06 bits 1-0: 0 two colours, 1 four colours, 2 and 3 sixteen colours.
enum class VideoLayout { TwoColour, FourColour, SixteenColour };
constexpr VideoLayout videoLayout(int modeVolume) {
    return (modeVolume & 3) == 0   ? VideoLayout::TwoColour
           : (modeVolume & 3) == 1 ? VideoLayout::FourColour
                                   : VideoLayout::SixteenColour;
}

// A TVC colour packs blue, red, green and intensity into a byte in one of two placements:
//   even: B bit 0, R bit 2, G bit 4, I bit 6   (palette registers; right pixel of a 16-colour byte)
//   odd:  B bit 1, R bit 3, G bit 5, I bit 7   (the border; left pixel of a 16-colour byte)
// Its colour code is 8*I + 4*R + 2*G + B.
constexpr int kEvenBlue = 0x01;
constexpr int kEvenRed = 0x04;
constexpr int kEvenGreen = 0x10;
constexpr int kEvenIntensity = 0x40;

constexpr int evenColourCode(int value) {
    return ((value & kEvenIntensity) != 0 ? 8 : 0) + ((value & kEvenRed) != 0 ? 4 : 0) +
           ((value & kEvenGreen) != 0 ? 2 : 0) + ((value & kEvenBlue) != 0 ? 1 : 0);
}

constexpr int oddColourCode(int value) {
    return evenColourCode(value >> 1);
}

// The border colour code, from port 0x00 in the odd placement.
constexpr int borderColourCode(int border) {
    return oddColourCode(border);
}

// --- The tone generator (ports 0x04, 0x05, 0x06) ---

constexpr int kMaxPitch = 4095;  // the pitch that silences the tone
constexpr int kToneOnBit = 0x10;
constexpr int kSoundIntBit = 0x20;
constexpr int kTapeMotorABit = 0x40;
constexpr int kTapeMotorBBit = 0x80;

// The 12-bit pitch: bits 3-0 of port 0x05 above the eight bits of port 0x04.
constexpr int tonePitch(int pitchLow, int toneControl) {
    return (toneControl & 0x0F) * 256 + pitchLow;
}

constexpr bool toneEnabled(int toneControl) {
    return (toneControl & kToneOnBit) != 0;
}

constexpr bool soundInterruptEnabled(int toneControl) {
    return (toneControl & kSoundIntBit) != 0;
}

constexpr bool tapeMotorA(int toneControl) {
    return (toneControl & kTapeMotorABit) != 0;
}

constexpr bool tapeMotorB(int toneControl) {
    return (toneControl & kTapeMotorBBit) != 0;
}

// Port 0x06 bits 5-2: the volume V, 0..15.
constexpr int toneVolume(int modeVolume) {
    return (modeVolume >> 2) & 0x0F;
}

// --- Keyboard, display type, floppy presence (ports 0x58, 0x59, 0x5A) ---

// A held key reads as a 0 bit.
constexpr int keyboardAnswer(int heldKeys) {
    return 255 - heldKeys;
}

// Port 0x59 bit 6 tells the TVC program which display it drives: 0 for black and white.
constexpr int kColourDisplayBit = 0x40;

constexpr int kFloppyPresentAnswer = 0xFE;
constexpr int kNoFloppyAnswer = 0xFF;
constexpr int kNoDeviceAnswer = 0xFF;  // an unconnected data bus
constexpr int kFloppyPresentColdLatch = 0xFF;

// --- The 6845 CRTC (ports 0x70, 0x71) ---

constexpr int kCrtcSelectMask = 0x1F;  // the register number a select write keeps
constexpr int kCrtcRegisters = 18;     // R0..R17
constexpr int kCrtcCursorStart = 10;
constexpr int kCrtcStartHigh = 12;
constexpr int kCrtcStartLow = 13;
constexpr int kCrtcCursorHigh = 14;
constexpr int kCrtcCursorLow = 15;
constexpr int kCursorBlinkBit = 0x20;  // R10 bit 5

// What a CRTC entry may hold: R0..R17 are bytes; the selected number keeps five bits, as a
// select write leaves it (numbers above 17 select no register).
constexpr int32_t crtcEntryInRange(int index, int32_t value) {
    return index == kCrtcSelect ? (value & kCrtcSelectMask) : (value & kByteMask);
}

// The frame-interrupt period follows the cursor address R14:R15: the TVC's cursor interrupt.
constexpr int32_t framePeriodOf(int32_t cursorHigh, int32_t cursorLow) {
    return 17 * (cursorHigh * 256 + cursorLow);
}

// The longest period a program can set: with the highest cursor address.
constexpr int32_t kLongestFramePeriod = framePeriodOf(kByteMask, kByteMask);

// --- The HBF interface control (port 0x14) ---

// Bits 3-0 select one drive each (A, B, C, D; none set selects none); bit 6 the side.
constexpr int kDriveSelectBits = 0x0F;
constexpr int kDriveSelectA = 0x01;
constexpr int kDriveSelectB = 0x02;
constexpr int kDriveSelectC = 0x04;
constexpr int kDriveSelectD = 0x08;
constexpr int kSideBit = 0x40;

// --- The latches read through the machine ---

inline int tonePitch(const PortLatches& latches) {
    return tonePitch(latches[kPortPitchLow], latches[kPortToneControl]);
}

inline int paletteRegister(const PortLatches& latches, int n) {
    return n >= 0 && n < kPaletteRegisters ? latches[kPortPalette0 + n] : 0;
}

}  // namespace k8
