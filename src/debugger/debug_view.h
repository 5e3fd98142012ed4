#pragma once
// What the debug window shows, as plain data: the text and colours of every cell of its panels.
// The window (src/ui) paints this model; it holds no Qt and reads the machine only.
//
// Use:
//   DebugView view;                       // one per window, lives as long as it does
//   refreshDebugView(view, machine);      // the 50 ms panel refresh
//   std::string caption = takeSpeedReadout(view, machine, '.');   // the 1 s speed readout
//                                         // sets view.mhz, returns the main window's caption
//                                         // and sets loop.sliceCount back to 0
//   view.sliceTime.text = std::to_string(micros);   // after each slice's pacing
//   cell.background = tapeBlinkerRgb(random0to15);  // on each tape blink (port 0x50 write)
// The four logs are the machine's own (m.logs); the window lists them as they stand.
//
// Every cell carries its text, background and text colour. Indicators are "on" with a green
// background and "off" with a black one. The small build's window shows only part of the model:
// the four page groups (not the video-bank, expansion-slot and HBF rows, not the two text
// cells), the CPU, CRT and SOUND panels, the waveform and the message log.
//
// The refresh keeps what the window keeps between refreshes: the mnemonic cell shows "---" until
// the first refresh, and the left text cell of the Memory Bank panel changes only while page 3
// shows EXT. refreshDebugView reads the machine only: port 0x5A through peekPort, which answers
// as a port read does without its effects.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/machine.h"
#include "video/colour.h"

namespace k8 {

inline constexpr Rgb kIndicatorOn{0, 255, 0};
inline constexpr Rgb kIndicatorOff{0, 0, 0};
inline constexpr Rgb kAlarmRed{255, 0, 0};
inline constexpr Rgb kButtonFace{240, 240, 240};      // the system's button-face colour
inline constexpr Rgb kCaptionBlue{192, 192, 255};     // the CRT captions of R8, R10, R12, R13
inline constexpr Rgb kCaptionGrey{128, 128, 128};     // every other CRT caption
inline constexpr Rgb kWindowGrey{192, 192, 192};      // the window background
inline constexpr Rgb kMessageLogPink{255, 192, 192};  // the message log's background
inline constexpr Rgb kBlackText{0, 0, 0};
inline constexpr Rgb kWhiteText{255, 255, 255};
inline constexpr Rgb kGreenText{0, 255, 0};

struct Cell {
    std::string text;
    Rgb background = kButtonFace;
    Rgb foreground = kBlackText;
    friend bool operator==(const Cell&, const Cell&) = default;
};

// Indicators in the order of the value that selects them; exactly one is on.
struct IndicatorGroup {
    std::vector<Cell> indicators;
    int selected = 0;
};

struct CrtRow {
    Cell caption;  // "char\col", "char\col*", ... with its caption colour
    Cell value;    // hexByte of the register
};

// One point of the waveform view (180 x 29 pixels); points beyond the picture are clipped by
// the painter. The first point is the pen's start, (0, 23).
struct WavePoint {
    double x = 0;
    double y = 0;
};

struct DebugView {
    // "CPU" panel
    Cell interrupt{"INT", kIndicatorOff, kWhiteText};
    Cell iff1;
    Cell pc;
    Cell mnemonic{"---"};
    Cell mhz;
    // "Debug" panel
    Cell sliceTime{"", kIndicatorOff, kGreenText};
    // "Memory Bank" panel: pages 0..3, then the three rows below them
    std::array<IndicatorGroup, 4> pages;
    IndicatorGroup videoBank;      // VID0..VID3 seen in page 1
    IndicatorGroup expansionSlot;  // IOM0..IOM3
    IndicatorGroup floppyRomBank;  // HBF0..HBF3
    Cell extText;                  // the bytes at 0xC000..0xC003 while page 3 shows EXT
    Cell hbfRomText;               // the first four bytes of the HBF ROM image
    // "CAS" panel
    Cell tapeA;
    Cell tapeB;
    // "FDD" panel
    Cell hbf;
    std::array<Cell, 4> drives;  // "A".."D"
    std::array<Cell, 4> track;
    std::array<Cell, 4> sector;
    // "CRT" panel
    std::array<CrtRow, 18> crt;
    std::array<Cell, 4> palette;
    Cell border;
    Cell mode;
    Cell framePeriod;
    Cell videoPage{"", kIndicatorOff, kGreenText};
    // "SOUND" panel
    Cell soundIt;
    Cell soundReset{"0"};
    Cell pitch;
    Cell volume;
    Cell outEnable;
    Cell counter;
    std::vector<WavePoint> waveform;  // 441 points: the start, then i = 0..439
};

// The panel refresh: every field above from the machine's state.
void refreshDebugView(DebugView& view, const Machine& m);

// The speed figure for n slices in the last second: floor(n * 6.5) / 100 * 2 MHz.
double speedMhz(int64_t sliceCount);
// That figure as decimal text (as few digits as it needs, "0" for none) with the user's decimal
// separator.
std::string speedText(int64_t sliceCount, char decimalSeparator);
// The speed readout: sets view.mhz from loop.sliceCount, sets it to 0 and returns the main
// window's caption, "KESTREL8   cpu: " and the same text.
std::string takeSpeedReadout(DebugView& view, Machine& m, char decimalSeparator);

// The tape blinker's new colour: the Palette16 entry at random (a value in [0, 15)) rounded to
// the nearest integer, halves to the even one.
Rgb tapeBlinkerRgb(double random);

}  // namespace k8
