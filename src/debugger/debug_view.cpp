/*
 * Turns the machine's current state into the texts and colours of the debug panels.
 * refreshDebugView runs five panel helpers that write separate cells of the view and share no
 * intermediate results, so their order does not matter. Cells are mostly built through cellOn,
 * which derives the text colour from the background. The panel refresh takes the machine as const
 * and leaves view.mhz and view.sliceTime alone; takeSpeedReadout fills mhz on its own schedule and
 * clears the machine's slice count as it does so.
 */
#include "debugger/debug_view.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>

#include "core/hardware/io_map.h"
#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/log/mnemonics.h"
#include "video/renderer.h"

namespace k8 {

namespace {

// Indexed by CRTC register number, so the order must stay that of the registers or values appear
// under the wrong caption.
constexpr std::array<const char*, 18> kCrtCaptions = {
    "char\\col",    "char\\col*", "H sync",    "HV width",   "rows\\screen", "---",
    "row\\screen*", "V sync",     "interlace", "row\\chrow", "Cursor IT",    "---",
    "H memory",     "L memory",   "H cursor",  "L cursor",   "H pen",        "L pen",
};

// Text stays readable on any background: white on dark colours, black on light ones.
Rgb textColourOn(Rgb background) {
    // The weights add up to 1000, so the limit 128000 is mid-grey 128 in the same scale. Pure
    // green gives 587 * 255 = 149685 and gets black text; pure red gives 76245 and gets white.
    const int luma = 299 * background.r + 587 * background.g + 114 * background.b;
    return luma < 128000 ? kWhiteText : kBlackText;
}

Cell cellOn(std::string text, Rgb background) {
    return Cell{std::move(text), background, textColourOn(background)};
}

Cell valueCell(long long value) {
    return cellOn(std::to_string(value), kButtonFace);
}

Cell indicator(const char* caption, bool on) {
    return cellOn(caption, on ? kIndicatorOn : kIndicatorOff);
}

// Position in the caption list is the value that lights the indicator. A selected value outside
// the list would light none.
IndicatorGroup indicatorGroup(std::initializer_list<const char*> captions, int selected) {
    IndicatorGroup group;
    group.selected = selected;
    int k = 0;
    for (const char* caption : captions) {
        group.indicators.push_back(indicator(caption, k == selected));
        ++k;
    }
    return group;
}

// Four bytes as the characters the window shows: printable ASCII as it is, the upper half as
// its Latin-1 character, control codes as ".".
std::string bytesAsText(const std::array<int, 4>& bytes) {
    std::string text;
    for (const int b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            // Bytes 0x7F to 0x9F match neither range and also end up as ".".
            text += static_cast<char>(b);
        } else if (b >= 0xA0 && b <= 0xFF) {
            // Latin-1 codes from 0xA0 up need two bytes in UTF-8: the top two bits go in the lead
            // byte, the low six in the second. 0xE9 becomes 0xC3 0xA9.
            text += static_cast<char>(0xC0 | (b >> 6));
            text += static_cast<char>(0x80 | (b & 0x3F));
        } else {
            text += '.';
        }
    }
    return text;
}

// round(twice / 2) with halves going to the even neighbour.
int roundHalfToEven(int twice) {
    const int down = twice / 2;
    if (twice % 2 == 0) {
        return down;
    }
    // An odd argument lies halfway between down and down + 1, and the even one is taken: 91 (45.5)
    // gives 46, 93 (46.5) also gives 46. This holds for arguments of zero or more, since the
    // division truncates towards zero.
    return down % 2 == 0 ? down : down + 1;
}

void refreshCpu(DebugView& view, const Machine& m) {
    view.interrupt = cellOn("INT", m.state.loop.intRequest != 0 ? kAlarmRed : kIndicatorOff);
    view.iff1 = valueCell(m.state.cpu.iff1);
    view.pc = valueCell(m.state.cpu.pc);
    view.mnemonic =
        cellOn(mnemonicOf(embeddedMnemonicTable(), m.state.cpu.opcode, ""), kButtonFace);
}

void refreshMemoryBank(DebugView& view, const Machine& m) {
    const PortLatches& latches = m.state.latches;
    const int paging = latches[kPortPaging];
    const Page3 page3 = page3Memory(paging);
    // The enum value is used directly as the indicator's position, so the captions here and for
    // page 3 must follow the order of their enums.
    view.pages[0] =
        indicatorGroup({"SYS", "CART", "U0", "U3**"}, static_cast<int>(page0Memory(paging)));
    view.pages[1] = indicatorGroup({"U1", "VID*"}, page1ShowsVideo(paging) ? 1 : 0);
    view.pages[2] = indicatorGroup({"VID", "U2"}, page2ShowsU2(paging) ? 1 : 0);
    view.pages[3] = indicatorGroup({"CART", "SYS", "U3", "EXT"}, static_cast<int>(page3));
    view.videoBank =
        indicatorGroup({"VID0", "VID1", "VID2", "VID3"}, page1VideoBank(latches[kPortVideoBanks]));
    view.expansionSlot =
        indicatorGroup({"IOM0", "IOM1", "IOM2", "IOM3"}, expansionSlot(latches[kPortRowAndSlot]));
    view.floppyRomBank =
        indicatorGroup({"HBF0", "HBF1", "HBF2", "HBF3"}, hbfRomPage(latches[kPortHbfRomPage]));
    // With any other memory in page 3 the cell is not written and keeps its earlier text.
    if (page3 == Page3::Ext) {
        constexpr int kExtWindow = 0xC000;
        view.extText =
            cellOn(bytesAsText({readWrapped(m, kExtWindow), readWrapped(m, kExtWindow + 1),
                                readWrapped(m, kExtWindow + 2), readWrapped(m, kExtWindow + 3)}),
                   kButtonFace);
    }
    if constexpr (kFullBuild) {
        const auto& rom = m.state.memory.bytes;
        view.hbfRomText = cellOn(
            bytesAsText({rom[kHbfRom], rom[kHbfRom + 1], rom[kHbfRom + 2], rom[kHbfRom + 3]}),
            kButtonFace);
    }
}

void refreshTapeAndFloppy(DebugView& view, const Machine& m) {
    view.tapeA = indicator("A", tapeMotorA(m.state.latches[kPortToneControl]));
    view.tapeB = indicator("B", tapeMotorB(m.state.latches[kPortToneControl]));
    view.hbf = indicator("HBF", peekPort(m, kPortFloppyPresent) == kFloppyPresentAnswer);
    static constexpr std::array<const char*, 4> kDriveNames = {"A", "B", "C", "D"};
    for (int drive = 0; drive < 4; ++drive) {
        // Exactly the drive whose number equals currentDrive lights up, while track and sector are
        // shown for all four.
        view.drives[drive] = indicator(kDriveNames[drive], m.state.floppy.currentDrive == drive);
        view.track[drive] = valueCell(m.state.floppy.track[drive]);
        view.sector[drive] = valueCell(m.state.floppy.sector[drive]);
    }
}

std::string videoBankName(const Machine& m) {
    static constexpr std::array<const char*, 4> kBankNames = {"VID0", "VID1", "VID2", "VID3"};
    // The position of the displayed offset within kVideoBankOffsets picks the name, so both arrays
    // must list the banks in the same order.
    const int offset = displayedBankOffset(m);
    const auto bank = std::find(kVideoBankOffsets.begin(), kVideoBankOffsets.end(), offset);
    return kBankNames[bank - kVideoBankOffsets.begin()];
}

void refreshCrt(DebugView& view, const Machine& m) {
    for (int r = 0; r < kCrtcRegisters; ++r) {
        const bool blue =
            r == 8 || r == kCrtcCursorStart || r == kCrtcStartHigh || r == kCrtcStartLow;
        view.crt[r].caption = cellOn(kCrtCaptions[r], blue ? kCaptionBlue : kCaptionGrey);
        // A clear blink bit in the cursor start register turns that register's value cell red; the
        // other registers stay on button face.
        const bool cursorOff =
            r == kCrtcCursorStart && (m.state.crtc[kCrtcCursorStart] & kCursorBlinkBit) == 0;
        view.crt[r].value = cellOn(hexByte(m.state.crtc[r]), cursorOff ? kAlarmRed : kButtonFace);
    }
    for (int n = 0; n < kPaletteRegisters; ++n) {
        const int value = paletteRegister(m, n);
        // The cell shows the register's number on the very colour it selects, with the text colour
        // adapted to it.
        view.palette[n] = cellOn(std::to_string(value), paletteRgb(value));
    }
    const int borderCode = borderColourCode(m.state.latches[kPortBorder]);
    view.border = cellOn(std::to_string(borderCode), colour16Rgb(borderCode));
    static constexpr std::array<const char*, 3> kModes = {"2", "4", "16"};
    // Indexed by the layout enum's value, so the names must keep its order.
    view.mode = cellOn(kModes[static_cast<int>(videoLayout(m.state.latches[kPortModeVolume]))],
                       kButtonFace);
    view.framePeriod = valueCell(m.state.loop.framePeriod);
    view.videoPage = Cell{videoBankName(m), kIndicatorOff, kGreenText};
}

void refreshSound(DebugView& view, const Machine& m) {
    const int toneControl = m.state.latches[kPortToneControl];
    // This cell and outEnable print the same latch value; only the background tells which of its
    // functions is active.
    view.soundIt = cellOn(std::to_string(toneControl),
                          soundInterruptEnabled(toneControl) ? kAlarmRed : kButtonFace);
    view.soundReset = cellOn("0", kButtonFace);
    view.pitch = valueCell(tonePitch(m.state.latches));
    view.volume = valueCell(toneVolume(m.state.latches[kPortModeVolume]));
    view.outEnable =
        cellOn(std::to_string(toneControl), toneEnabled(toneControl) ? kIndicatorOn : kButtonFace);
    view.counter = valueCell(m.state.loop.soundIntCounter);
    // Without the clear, every refresh would append another 441 points to the old curve.
    view.waveform.clear();
    view.waveform.push_back({0, 23});
    for (int i = 0; i < 440; ++i) {
        // Samples are read at half steps with even rounding, so they are not spread evenly: i = 0
        // reads index 44, i = 1 to 3 all read 45, i = 4 reads 46. The last, i = 439, reads index
        // 263, so the wave buffer must reach at least that far.
        const int sample = m.state.wave[roundHalfToEven(i + 90) - 1];
        // Larger samples are drawn higher, as y grows downwards. A sample of 128 gives 39 - 16 =
        // 23, the height of the pen's start.
        view.waveform.push_back({i / 2.0, 39 - sample / 8.0});
    }
}

}  // namespace

void refreshDebugView(DebugView& view, const Machine& m) {
    refreshCpu(view, m);
    refreshMemoryBank(view, m);
    refreshTapeAndFloppy(view, m);
    refreshCrt(view, m);
    refreshSound(view, m);
}

double speedMhz(int64_t sliceCount) {
    // The floor comes before the division, so the result moves in steps of 0.02: 31 slices give
    // 201.5, cut to 201, then 2.01 * 2 = 4.02.
    return std::floor(static_cast<double>(sliceCount) * 6.5) / 100 * 2;
}

std::string speedText(int64_t sliceCount, char decimalSeparator) {
    char digits[32];
    // Fifteen significant digits hide the binary rounding error, and %g drops trailing zeros, so
    // 4.02 prints as "4.02".
    std::snprintf(digits, sizeof digits, "%.15g", speedMhz(sliceCount));
    std::string text = digits;
    for (char& c : text) {
        if (c == '.') {
            c = decimalSeparator;
        }
    }
    return text;
}

std::string takeSpeedReadout(DebugView& view, Machine& m, char decimalSeparator) {
    const std::string text = speedText(m.state.loop.sliceCount, decimalSeparator);
    view.mhz = cellOn(text, kButtonFace);
    // Cleared only after the text is built, so the next readout counts just the slices run since
    // this one. The figure is in MHz only if calls come one second apart.
    m.state.loop.sliceCount = 0;
    return "KESTREL8   cpu: " + text;
}

Rgb tapeBlinkerRgb(double random) {
    const double whole = std::floor(random);
    const double fraction = random - whole;
    int index = static_cast<int>(whole);
    // An exact half moves up only from an odd index: 2.5 stays at 2, 3.5 becomes 4.
    if (fraction > 0.5 || (fraction == 0.5 && index % 2 != 0)) {
        ++index;
    }
    // Inputs in [0, 15) already round to 0..15; the clamp keeps values slightly outside that range
    // within the palette.
    return kPalette16[std::clamp(index, 0, 15)];
}

}  // namespace k8
