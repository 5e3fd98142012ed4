// The debug window's model: cell texts and colours for tables of machine states, the waveform,
// the speed readout and the tape blinker.

#include <gtest/gtest.h>

#include <string>

#include "core/hardware/memory.h"
#include "core/log/mnemonics.h"
#include "debugger/debug_view.h"
#include "video/colour.h"

namespace k8 {
namespace {

// Pokes machine state directly (port latches, CRTC registers, loop counters, memory bytes),
// rebuilds the view from it and compares the text and colours of the resulting cells. The fixture
// holds one machine and one view for a whole test, so a second refresh works on the view the first
// one left, which the EXT text check relies on. A latch that takes part in paging must be followed
// by a paging refresh before memory is addressed or the view is rebuilt. The speed readout and the
// tape blinker are checked apart from the fixture, through their own functions.
constexpr Rgb kOn{0, 255, 0};
constexpr Rgb kOff{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};

// gtest builds a new fixture object for each test, so no latch or cell text carries over from one
// test to the next.
class DebugViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        m = makeMachine();
        refreshPaging(*m);
    }
    // Stores the byte straight into the latch array, with no port write, so the paging derived
    // from the latches has to be refreshed by hand. The port is used as an index without a range
    // check.
    void setLatch(int port, int value) {
        m->state.latches[port] = static_cast<uint8_t>(value);
        refreshPaging(*m);
    }
    // The result refers to the shared view, not to a copy: a reference kept from one call shows
    // the new contents after the next.
    const DebugView& refreshed() {
        refreshDebugView(view, *m);
        return view;
    }
    std::unique_ptr<Machine> m;
    DebugView view;
};

// The one indicator that is on, checked against every other being off.
void expectSelected(const IndicatorGroup& group, const std::vector<std::string>& captions,
                    int selected) {
    // A failed ASSERT leaves this helper but not the calling test; it is here so that the loop
    // below cannot index past the end of the indicators.
    ASSERT_EQ(group.indicators.size(), captions.size());
    EXPECT_EQ(group.selected, selected);
    for (std::size_t k = 0; k < captions.size(); ++k) {
        EXPECT_EQ(group.indicators[k].text, captions[k]);
        EXPECT_EQ(group.indicators[k].background, static_cast<int>(k) == selected ? kOn : kOff)
            << captions[k];
    }
}

TEST_F(DebugViewTest, CpuPanelShowsInterruptIffPcAndMnemonic) {
    EXPECT_EQ(view.mnemonic.text, "---");
    m->state.cpu.pc = 0x1234;
    m->state.cpu.iff1 = 1;
    // The expected mnemonic rests on this field: the test puts nothing in memory at 1234h. The PC
    // itself is shown in decimal, 1234h = 4660.
    m->state.cpu.opcode = 0x08;
    m->state.loop.intRequest = 1;
    refreshed();
    EXPECT_EQ(view.pc.text, "4660");
    EXPECT_EQ(view.iff1.text, "1");
    // The expected apostrophe is the typographic U+2019, not the ASCII one.
    EXPECT_EQ(view.mnemonic.text, "EX AF,AF\u2019");
    EXPECT_EQ(view.interrupt.text, "INT");
    EXPECT_EQ(view.interrupt.background, kRed);
    m->state.loop.intRequest = 0;
    m->state.cpu.iff1 = 0;
    refreshed();
    EXPECT_EQ(view.interrupt.background, kOff);
    EXPECT_EQ(view.iff1.text, "0");
}

// The page fields are positions in that page's caption list, so the same number names different
// memory in different pages: 1 is CART in page 0 and VID* in page 1.
struct PagingCase {
    int port02;
    int page0, page1, page2, page3;
};

TEST_F(DebugViewTest, PageGroupsFollowPort02) {
    // Bits 3-4 choose page 0, bit 2 page 1, bit 5 page 2 and bits 6-7 page 3. For example B0h =
    // 1011 0000b gives 2 for page 3, 1 for page 2, 2 for page 0 and 0 for page 1.
    const PagingCase cases[] = {
        {0x00, 0, 0, 0, 0}, {0x08, 1, 0, 0, 0}, {0x10, 2, 0, 0, 0}, {0x18, 3, 0, 0, 0},
        {0x04, 0, 1, 0, 0}, {0x20, 0, 0, 1, 0}, {0x40, 0, 0, 0, 1}, {0x80, 0, 0, 0, 2},
        {0xC0, 0, 0, 0, 3}, {0xFC, 3, 1, 1, 3}, {0xB0, 2, 0, 1, 2},
    };
    for (const PagingCase& c : cases) {
        SCOPED_TRACE("port 0x02 = " + std::to_string(c.port02));
        setLatch(0x02, c.port02);
        refreshed();
        expectSelected(view.pages[0], {"SYS", "CART", "U0", "U3**"}, c.page0);
        expectSelected(view.pages[1], {"U1", "VID*"}, c.page1);
        expectSelected(view.pages[2], {"VID", "U2"}, c.page2);
        expectSelected(view.pages[3], {"CART", "SYS", "U3", "EXT"}, c.page3);
    }
}

TEST_F(DebugViewTest, BankSlotAndFloppyRomRows) {
    // 32h has 2 in bits 0-1 and 3 in bits 4-5, so the expected 2 shows that this row follows the
    // low pair. The slot comes from the top two bits of port 03h (80h gives 2), and 10h in port
    // 18h gives bank 1.
    setLatch(0x0F, 0x32);
    setLatch(0x03, 0x80);
    setLatch(0x18, 0x10);
    refreshed();
    expectSelected(view.videoBank, {"VID0", "VID1", "VID2", "VID3"}, 2);
    expectSelected(view.expansionSlot, {"IOM0", "IOM1", "IOM2", "IOM3"}, 2);
    expectSelected(view.floppyRomBank, {"HBF0", "HBF1", "HBF2", "HBF3"}, 1);
}

TEST_F(DebugViewTest, ExtTextFollowsPage3OnlyWhileItShowsExt) {
    // EXT has to be paged in first: readOffset below turns a CPU address into an offset in the
    // memory block according to the current paging.
    setLatch(0x02, 0xC0);
    const std::string word = "TVC!";
    for (int k = 0; k < 4; ++k) {
        m->state.memory.bytes[readOffset(*m, 0xC000 + k)] = static_cast<uint8_t>(word[k]);
    }
    refreshed();
    EXPECT_EQ(view.extText.text, "TVC!");
    // Page 3 shows U3: the cell keeps its last text, whatever the bytes there are now.
    setLatch(0x02, 0x80);
    refreshed();
    EXPECT_EQ(view.extText.text, "TVC!");
    setLatch(0x02, 0xC0);
    m->state.memory.bytes[readOffset(*m, 0xC000)] = 'X';
    // A byte that is not a printable character appears as a dot. The last two bytes are still
    // those written at the start, hence "X.C!".
    m->state.memory.bytes[readOffset(*m, 0xC001)] = 0x01;
    refreshed();
    EXPECT_EQ(view.extText.text, "X.C!");
}

TEST_F(DebugViewTest, HbfRomTextShowsTheImageStart) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no HBF ROM";
    } else {
        const std::string word = "HBF1";
        for (int k = 0; k < 4; ++k) {
            // The bytes go to the image's own place in the memory block, so no paging latch has to
            // be set.
            m->state.memory.bytes[kHbfRom + k] = static_cast<uint8_t>(word[k]);
        }
        refreshed();
        EXPECT_EQ(view.hbfRomText.text, "HBF1");
    }
}

TEST_F(DebugViewTest, TapeMotorsFollowPort05) {
    // Bit 6 of the latch drives motor A and bit 7 motor B, each independent of the other.
    const std::tuple<int, bool, bool> cases[] = {
        {0x00, false, false}, {0x40, true, false}, {0x80, false, true}, {0xC0, true, true}};
    for (const auto& [port05, a, b] : cases) {
        setLatch(0x05, port05);
        refreshed();
        EXPECT_EQ(view.tapeA.background, a ? kOn : kOff) << port05;
        EXPECT_EQ(view.tapeB.background, b ? kOn : kOff) << port05;
    }
}

TEST_F(DebugViewTest, FloppyPanelShowsDriveTrackAndSector) {
    m->state.floppy.currentDrive = 2;
    // Five values are given per list, but the loop below compares the first four, one per drive
    // letter.
    m->state.floppy.track = {1, 2, 39, 4, 99};
    m->state.floppy.sector = {5, 6, 9, 8, 77};
    refreshed();
    for (int drive = 0; drive < 4; ++drive) {
        EXPECT_EQ(view.drives[drive].text, std::string(1, static_cast<char>('A' + drive)));
        EXPECT_EQ(view.drives[drive].background, drive == 2 ? kOn : kOff);
        EXPECT_EQ(view.track[drive].text, std::to_string(m->state.floppy.track[drive]));
        EXPECT_EQ(view.sector[drive].text, std::to_string(m->state.floppy.sector[drive]));
    }
    // With no drive current, all the drive letters must go dark.
    m->state.floppy.currentDrive = kNoDrive;
    refreshed();
    for (const Cell& drive : view.drives) {
        EXPECT_EQ(drive.background, kOff);
    }
}

TEST_F(DebugViewTest, HbfIndicatorFollowsThePort5AAnswer) {
    if constexpr (kFullBuild) {
        // In this build the indicator follows the floppy setting, and no latch has to be written.
        m->settings.floppy = true;
        EXPECT_EQ(refreshed().hbf.background, kOn);
        m->settings.floppy = false;
        EXPECT_EQ(refreshed().hbf.background, kOff);
    } else {
        // Port 0x5A is a plain latch here.
        m->state.latches[0x5A] = 0;
        EXPECT_EQ(refreshed().hbf.background, kOff);
        m->state.latches[0x5A] = 254;
        EXPECT_EQ(refreshed().hbf.background, kOn);
    }
    // Refreshing the view must not leave an entry in the port read log, or the debug window would
    // add its own reads to those of the running program.
    EXPECT_TRUE(m->logs.portRead.lines.empty());
}

TEST_F(DebugViewTest, CrtRowsShowHexCaptionsAndTheCursorRule) {
    for (int r = 0; r < 18; ++r) {
        // Gives each register a different value, so a row showing its neighbour's register fails.
        // From r = 16 the value no longer fits in a byte (257, 273); the expected text is whatever
        // hexByte makes of it.
        m->state.crtc[r] = r * 16 + 1;
    }
    m->state.crtc[10] = 0x40;
    refreshed();
    const char* captions[18] = {
        "char\\col",    "char\\col*", "H sync",    "HV width",   "rows\\screen", "---",
        "row\\screen*", "V sync",     "interlace", "row\\chrow", "Cursor IT",    "---",
        "H memory",     "L memory",   "H cursor",  "L cursor",   "H pen",        "L pen"};
    for (int r = 0; r < 18; ++r) {
        EXPECT_EQ(view.crt[r].caption.text, captions[r]);
        const bool blue = r == 8 || r == 10 || r == 12 || r == 13;
        EXPECT_EQ(view.crt[r].caption.background, (blue ? Rgb{192, 192, 255} : Rgb{128, 128, 128}));
        if (r != 10) {
            EXPECT_EQ(view.crt[r].value.text, hexByte(r * 16 + 1));
            EXPECT_EQ(view.crt[r].value.background, kButtonFace);
        }
    }
    EXPECT_EQ(view.crt[10].value.text, "40");
    EXPECT_EQ(view.crt[10].value.background, kRed);
    m->state.crtc[10] = 0x20;
    EXPECT_EQ(refreshed().crt[10].value.background, kButtonFace);
    // 40h and DFh both have bit 6 set and bit 5 clear and turn the cell red; 20h is the reverse
    // and does not. DFh has the other bits set as well, so they play no part.
    m->state.crtc[10] = 0xDF;
    EXPECT_EQ(refreshed().crt[10].value.background, kRed);
}

TEST_F(DebugViewTest, PaletteSwatchesUseTheScreenColours) {
    // Bit 0 gives blue, bit 2 red and bit 4 green; bit 6 doubles what is there, so 55h is 2 *
    // (124, 112, 127) and 40h alone stays black. The odd bits are ignored, as AAh shows.
    const std::pair<int, Rgb> cases[] = {{0x04, {124, 0, 0}},     {0x00, {0, 0, 0}},
                                         {0x55, {248, 224, 254}}, {0x40, {0, 0, 0}},
                                         {0x11, {0, 112, 127}},   {0xAA, {0, 0, 0}}};
    for (const auto& [value, rgb] : cases) {
        for (int n = 0; n < 4; ++n) {
            m->state.latches[0x60 + n] = static_cast<uint8_t>(value);
        }
        refreshed();
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(view.palette[n].text, std::to_string(value));
            EXPECT_EQ(view.palette[n].background, rgb) << "value " << value;
            // The literal above pins the colour itself; this pins the swatch to the function for
            // palette colours, so the two cannot drift apart.
            EXPECT_EQ(view.palette[n].background, paletteRgb(value));
        }
    }
    // A different value in each latch shows that every swatch reads its own; the table above put
    // the same value in all four.
    m->state.latches[0x60] = 1;
    m->state.latches[0x61] = 4;
    m->state.latches[0x62] = 16;
    m->state.latches[0x63] = 64;
    refreshed();
    EXPECT_EQ(view.palette[0].background, (Rgb{0, 0, 127}));
    EXPECT_EQ(view.palette[1].background, (Rgb{124, 0, 0}));
    EXPECT_EQ(view.palette[2].background, (Rgb{0, 112, 0}));
    EXPECT_EQ(view.palette[3].background, (Rgb{0, 0, 0}));
}

TEST_F(DebugViewTest, BorderCellShowsTheOddPlacementCode) {
    // The odd bits of the latch make up the code, out of order: bit 1 counts 1, bit 3 counts 4,
    // bit 5 counts 2 and bit 7 counts 8. So 08h reads 4, AAh reads 15, and 55h, with even bits
    // alone, reads 0.
    const std::tuple<int, const char*, Rgb> cases[] = {
        {0x80, "8", {128, 128, 128}}, {0x00, "0", {0, 0, 0}},        {0x02, "1", {0, 0, 128}},
        {0x08, "4", {128, 0, 0}},     {0xAA, "15", {255, 255, 255}}, {0x55, "0", {0, 0, 0}}};
    for (const auto& [latch, text, rgb] : cases) {
        m->state.latches[0x00] = static_cast<uint8_t>(latch);
        refreshed();
        EXPECT_EQ(view.border.text, text) << latch;
        EXPECT_EQ(view.border.background, rgb) << latch;
    }
}

TEST_F(DebugViewTest, ModeFramePeriodAndVideoPage) {
    // The low two bits decide, and 2 and 3 both mean 16 colours. FDh has 1 there with the higher
    // bits set, so it reads as 4.
    const std::pair<int, const char*> modes[] = {
        {0, "2"}, {1, "4"}, {2, "16"}, {3, "16"}, {0xFD, "4"}};
    for (const auto& [port06, text] : modes) {
        m->state.latches[0x06] = static_cast<uint8_t>(port06);
        EXPECT_EQ(refreshed().mode.text, text) << port06;
    }
    m->state.loop.framePeriod = 17 * 3850;
    EXPECT_EQ(refreshed().framePeriod.text, "65450");
    const std::pair<int, const char*> pages[] = {
        {0x00, "VID0"}, {0x10, "VID1"}, {0x20, "VID2"}, {0x3F, "VID3"}};
    for (const auto& [port0f, text] : pages) {
        setLatch(0x0F, port0f);
        refreshed();
        // The page shown comes from bits 4-5 of port 0Fh, not from the low pair that the video
        // bank row uses. The small build stays at VID0 whatever the latch holds.
        EXPECT_EQ(view.videoPage.text, kFullBuild ? text : "VID0") << port0f;
        EXPECT_EQ(view.videoPage.foreground, kOn);
        EXPECT_EQ(view.videoPage.background, kOff);
    }
}

TEST_F(DebugViewTest, SoundPanelValuesAndColours) {
    m->state.latches[0x04] = 0x34;
    // 2Ch has bit 5 set and bit 4 clear, which makes the sound interrupt cell red and leaves the
    // output cell plain; 1Fh below swaps both. The low four bits are the high part of the pitch:
    // 0Ch * 256 + 34h = 3124.
    m->state.latches[0x05] = 0x2C;
    m->state.latches[0x06] = 0xB4;
    m->state.loop.soundIntCounter = 0;
    refreshed();
    EXPECT_EQ(view.soundIt.text, "44");
    EXPECT_EQ(view.soundIt.background, kRed);
    EXPECT_EQ(view.soundReset.text, "0");
    EXPECT_EQ(view.pitch.text, std::to_string(0x0C * 256 + 0x34));
    // The volume is in bits 2-5: B4h = 10 1101 00b gives 1101b = 13.
    EXPECT_EQ(view.volume.text, "13");
    EXPECT_EQ(view.outEnable.text, "44");
    EXPECT_EQ(view.outEnable.background, kButtonFace);
    EXPECT_EQ(view.counter.text, "0");
    m->state.latches[0x05] = 0x1F;
    refreshed();
    EXPECT_EQ(view.soundIt.background, kButtonFace);
    EXPECT_EQ(view.outEnable.background, kOn);
    EXPECT_EQ(view.pitch.text, std::to_string(0x0F * 256 + 0x34));
}

TEST_F(DebugViewTest, WaveformTakesEverySampleOnce) {
    m->state.wave.fill(128);
    refreshed();
    // One starting point and 440 samples, so sample i is at index i + 1. A sample of 128 lies at
    // 39 - 128 / 8 = 23, the same height as the starting point.
    ASSERT_EQ(view.waveform.size(), 441u);
    EXPECT_EQ(view.waveform[0].x, 0);
    EXPECT_EQ(view.waveform[0].y, 23);
    for (const WavePoint& point : view.waveform) {
        EXPECT_EQ(point.y, 23);
    }
    for (int k = 0; k < kWaveBufferSize; ++k) {
        // Each sample holds its own index modulo 256, so the height of a point tells which offset
        // it was read from.
        m->state.wave[k] = static_cast<uint8_t>(k);
    }
    refreshed();
    // i -> offset round(i/2 + 45) - 1, halves to even: 44 45 45 45 46 47 47 47 48 ...
    const std::pair<int, int> samples[] = {{0, 44}, {1, 45}, {2, 45}, {3, 45}, {4, 46},
                                           {5, 47}, {6, 47}, {7, 47}, {8, 48}, {439, 263}};
    for (const auto& [i, offset] : samples) {
        const WavePoint& point = view.waveform[i + 1];
        EXPECT_EQ(point.x, i / 2.0) << i;
        // For i = 439, 439 / 2 + 45 = 264.5 rounds to the even 264, less 1 is 263; the byte there
        // is 7, so y is 38.125. Halves and eighths are exact in a double, so an exact comparison
        // is sound.
        EXPECT_EQ(point.y, 39 - (offset & 0xFF) / 8.0) << i;
    }
}

// Every cell of the model, for checks that hold for all of them.
std::vector<const Cell*> allCells(const DebugView& v) {
    // The list is kept by hand: a cell added to the view goes unchecked until it is added here.
    // The pointers lead into the view passed in, so collect them again after each refresh, which
    // may rebuild the indicator lists.
    std::vector<const Cell*> cells = {
        &v.interrupt, &v.iff1,        &v.pc,        &v.mnemonic, &v.mhz,        &v.sliceTime,
        &v.extText,   &v.hbfRomText,  &v.tapeA,     &v.tapeB,    &v.hbf,        &v.border,
        &v.mode,      &v.framePeriod, &v.videoPage, &v.soundIt,  &v.soundReset, &v.pitch,
        &v.volume,    &v.outEnable,   &v.counter};
    for (const IndicatorGroup* group : {&v.pages[0], &v.pages[1], &v.pages[2], &v.pages[3],
                                        &v.videoBank, &v.expansionSlot, &v.floppyRomBank}) {
        for (const Cell& cell : group->indicators) {
            cells.push_back(&cell);
        }
    }
    for (int k = 0; k < 4; ++k) {
        cells.insert(cells.end(), {&v.drives[k], &v.track[k], &v.sector[k], &v.palette[k]});
    }
    for (const CrtRow& row : v.crt) {
        cells.insert(cells.end(), {&row.caption, &row.value});
    }
    return cells;
}

TEST_F(DebugViewTest, EveryCellsTextStandsOutFromItsBackground) {
    // The columns are latch, palette and border. The latch value also goes to port 05h, CRTC
    // register 10 and, through its low bit, the interrupt request, so the rows light different
    // sets of cells.
    const std::tuple<int, int, int> states[] = {
        {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0x55, 0xAA, 0x3C}, {0xC0, 0x04, 0x80}};
    for (const auto& [latch, palette, border] : states) {
        setLatch(0x02, latch);
        m->state.latches[0x05] = static_cast<uint8_t>(latch);
        m->state.latches[0x60] = static_cast<uint8_t>(palette);
        m->state.latches[0x00] = static_cast<uint8_t>(border);
        m->state.crtc[10] = latch;
        m->state.loop.intRequest = latch & 1;
        refreshed();
        for (const Cell* cell : allCells(view)) {
            // This asks for two different colours, not for a readable contrast between them.
            EXPECT_NE(cell->foreground, cell->background) << "cell '" << cell->text << "'";
        }
    }
}

struct SpeedCase {
    int64_t slices;
    const char* text;
};

TEST(SpeedReadout, FigureFromTheSliceCount) {
    // A slice is worth 0.13, but the listed figures move in steps of 0.02: 1 slice gives 0.12 and
    // 25 slices, 3.25 exactly, give 3.24, while even counts come out exact (26 gives 3.38).
    // Trailing zeros are dropped, as in 6.5 and 13.
    const SpeedCase cases[] = {{0, "0"},     {1, "0.12"}, {2, "0.26"}, {24, "3.12"}, {25, "3.24"},
                               {26, "3.38"}, {50, "6.5"}, {100, "13"}, {250, "32.5"}};
    for (const SpeedCase& c : cases) {
        EXPECT_EQ(speedText(c.slices, '.'), c.text) << c.slices;
    }
    EXPECT_EQ(speedText(25, ','), "3,24");
    EXPECT_DOUBLE_EQ(speedMhz(25), 3.24);
}

TEST(SpeedReadout, SetsTheCellTheCaptionAndResetsTheCount) {
    auto m = makeMachine();
    DebugView view;
    m->state.loop.sliceCount = 25;
    EXPECT_EQ(takeSpeedReadout(view, *m, '.'), "KESTREL8   cpu: 3.24");
    EXPECT_EQ(view.mhz.text, "3.24");
    EXPECT_EQ(m->state.loop.sliceCount, 0);
    // The first call set the count to zero, so a second one with no slice run in between must read
    // 0 and not repeat the old figure.
    EXPECT_EQ(takeSpeedReadout(view, *m, '.'), "KESTREL8   cpu: 0");
    EXPECT_EQ(view.mhz.text, "0");
}

TEST(TapeBlinker, RoundsToTheNearestPaletteEntryHalvesToEven) {
    // Ties go to the even index, so 0.5 gives 0 and 13.5 gives 14, but 14.5 also gives 14. Values
    // just under 15 reach 15, the last of the sixteen entries.
    const std::pair<double, int> cases[] = {{0.0, 0},   {0.49, 0},   {0.5, 0},    {0.51, 1},
                                            {1.5, 2},   {2.5, 2},    {3.2, 3},    {13.5, 14},
                                            {14.5, 14}, {14.51, 15}, {14.999, 15}};
    for (const auto& [random, index] : cases) {
        EXPECT_EQ(tapeBlinkerRgb(random), kPalette16[index]) << random;
    }
}

}  // namespace
}  // namespace k8
