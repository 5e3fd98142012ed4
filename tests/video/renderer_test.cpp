// The frame renderer: pixel layout per mode, where the frame starts, which bank it shows, what
// the picture does not depend on, the 240-line geometry and the bounds of MemoryImage.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "video/renderer.h"
#include "video_test_support.h"

namespace k8 {
namespace {

// Puts known bytes into the machine's memory, sets the mode, palette and start registers, calls
// renderFrame() and reads the resulting pixels back. Helpers translate between the two grids: a
// video byte covers 8 host pixels, and a TVC line covers two host rows. Some tests pin the exact
// pixels of a single byte, others ask where on the screen a marked byte turns up, and the last
// ones use extreme start addresses and a dirty buffer. Where the two builds address memory
// differently, the expectations are chosen with kFullBuild.
constexpr Rgb kBlack{0, 0, 0};
constexpr uint8_t kPaletteWhite = 0x55;  // (248, 224, 254)
constexpr Rgb kPaletteWhiteRgb{248, 224, 254};

// Each test gets its own machine and buffer. Several tests leave memory or the mode latch
// untouched and rely on the zeros of a new machine.
class Renderer : public testing::Test {
protected:
    std::unique_ptr<Machine> m = makeMachine();
    std::unique_ptr<ScreenBits> bits = std::make_unique<ScreenBits>();

    void setPalette(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3) {
        m->state.latches[0x60] = p0;
        m->state.latches[0x61] = p1;
        m->state.latches[0x62] = p2;
        m->state.latches[0x63] = p3;
    }

    // The 8 host pixels of video byte x of TVC line y, checked equal on both host rows.
    std::vector<Rgb> bytePixels(int x, int y) {
        // A difference between the two host rows is reported here without stopping, and the upper
        // row is returned.
        std::vector<Rgb> pixels;
        for (int k = 0; k < 8; ++k) {
            const Rgb upper = pixelAt(*bits, 8 * x + k, 2 * y);
            EXPECT_EQ(upper, pixelAt(*bits, 8 * x + k, 2 * y + 1))
                << "pixel " << k << " line " << y;
            pixels.push_back(upper);
        }
        return pixels;
    }

    // The defaulted comparison lets whole lists of positions be compared at once.
    struct Position {
        int x;
        int y;
        bool operator==(const Position&) const = default;
    };

    // In 2-colour mode with palette 0 black and palette 1 white: the screen positions whose byte
    // came out lit, after marking MemoryImage[offset] with 0xFF.
    std::vector<Position> whereShown(int64_t offset) {
        // The byte 0xFF lights all eight of its pixels in this mode, so testing the leftmost pixel
        // of each byte is enough. The result holds only while the rest of the displayed memory is
        // zero.
        m->state.latches[0x06] = 0;
        setPalette(0x00, kPaletteWhite, 0x00, 0x00);
        m->state.memory.bytes[offset] = 0xFF;
        renderFrame(*m, *bits);
        // Put back so that the next call finds one marked byte again, not two.
        m->state.memory.bytes[offset] = 0x00;
        std::vector<Position> shown;
        for (int y = 0; y < kTvcLines; ++y) {
            for (int x = 0; x < kTvcLineBytes; ++x) {
                if (pixelAt(*bits, 8 * x, 2 * y) != kBlack) {
                    shown.push_back({x, y});
                }
            }
        }
        return shown;
    }
};

// Builds a pixel list from runs of equal colour: {{1, p1}, {7, p0}} gives one pixel of p1 and
// seven of p0.
std::vector<Rgb> repeat(std::initializer_list<std::pair<int, Rgb>> runs) {
    std::vector<Rgb> pixels;
    for (const auto& [count, colour] : runs) {
        pixels.insert(pixels.end(), count, colour);
    }
    return pixels;
}

// Palette registers with four distinct colours, so each pixel names the register it took.
constexpr uint8_t kReg[4] = {0x01, 0x04, 0x10, 0x55};
// Taken from the same conversion the palette uses, so these tests check which register a pixel
// takes and not the colour levels.
const Rgb kRegRgb[4] = {paletteRgb(kReg[0]), paletteRgb(kReg[1]), paletteRgb(kReg[2]),
                        paletteRgb(kReg[3])};

// One bit per pixel from bit 7 down: 0xA5 is 10100101, so registers 1, 0, 1, 0, 0, 1, 0, 1 from
// left to right.
TEST_F(Renderer, TwoColourBit7IsLeftmost) {
    struct Case {
        uint8_t value;
        std::vector<Rgb> pixels;
    };
    const Rgb p0 = kRegRgb[0];
    const Rgb p1 = kRegRgb[1];
    const Case cases[] = {
        {0x80, repeat({{1, p1}, {7, p0}})},
        {0x01, repeat({{7, p0}, {1, p1}})},
        {0x10, repeat({{3, p0}, {1, p1}, {4, p0}})},
        {0xA5, {p1, p0, p1, p0, p0, p1, p0, p1}},
        {0x00, repeat({{8, p0}})},
    };
    setPalette(kReg[0], kReg[1], kReg[2], kReg[3]);
    m->state.latches[0x06] = 0x3C;  // volume bits do not change the mode
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.value));
        // A byte inside the line rather than at its start, so the byte to its left can be checked
        // for staying untouched.
        m->state.memory.bytes[kVid0 + 5] = c.value;
        renderFrame(*m, *bits);
        EXPECT_EQ(bytePixels(5, 0), c.pixels);
        EXPECT_EQ(bytePixels(4, 0), repeat({{8, p0}}));
    }
}

// Pixel n, two host pixels wide, takes its low bit from bit 7 - n and its high bit from bit 3 - n.
// For 0x1E the high nibble is 0001 and the low one 1110, which gives registers 2, 2, 2 and 1.
TEST_F(Renderer, FourColourLowBitFromHighNibble) {
    struct Case {
        uint8_t value;
        std::vector<Rgb> pixels;
    };
    const Rgb* r = kRegRgb;
    const Case cases[] = {
        {0x88, repeat({{2, r[3]}, {6, r[0]}})},
        {0x80, repeat({{2, r[1]}, {6, r[0]}})},
        {0x08, repeat({{2, r[2]}, {6, r[0]}})},
        {0x40, repeat({{2, r[0]}, {2, r[1]}, {4, r[0]}})},
        {0x04, repeat({{2, r[0]}, {2, r[2]}, {4, r[0]}})},
        {0x11, repeat({{6, r[0]}, {2, r[3]}})},
        {0x1E, repeat({{6, r[2]}, {2, r[1]}})},
        {0xE1, repeat({{6, r[1]}, {2, r[2]}})},
    };
    setPalette(kReg[0], kReg[1], kReg[2], kReg[3]);
    m->state.latches[0x06] = 0x01;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << int(c.value));
        m->state.memory.bytes[kVid0 + 64 * 7 + 63] = c.value;
        renderFrame(*m, *bits);
        EXPECT_EQ(bytePixels(63, 7), c.pixels);
    }
}

TEST_F(Renderer, SixteenColourTwoWidePixels) {
    struct Case {
        uint8_t value;
        Rgb left;
        Rgb right;
    };
    const Case cases[] = {
        {0xAA, {255, 255, 255}, kBlack},  {0x55, kBlack, {255, 255, 255}}, {0x80, kBlack, kBlack},
        {0x0C, {128, 0, 0}, {128, 0, 0}}, {0x22, {0, 128, 128}, kBlack},
    };
    // With each register set to the same bright colour, a pixel taken from the palette by mistake
    // would not match the expected values.
    setPalette(0x55, 0x55, 0x55, 0x55);  // the palette plays no part
    for (int mode : {2, 3}) {
        m->state.latches[0x06] = static_cast<uint8_t>(mode);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << "mode " << mode << " byte 0x" << std::hex << int(c.value));
            // The first byte of the last line, offset 15296.
            m->state.memory.bytes[kVid0 + 64 * 239] = c.value;
            renderFrame(*m, *bits);
            EXPECT_EQ(bytePixels(0, 239), repeat({{4, c.left}, {4, c.right}}));
        }
    }
}

TEST_F(Renderer, ModeThreeRendersLikeModeTwo) {
    for (int i = 0; i < 0x4000; ++i) {
        // A varied pattern is needed: on uniform memory different layouts could give equal
        // pictures and the comparison would prove nothing.
        m->state.memory.bytes[kVid0 + i] = static_cast<uint8_t>(i * 37 + (i >> 8));
    }
    auto modeTwo = std::make_unique<ScreenBits>();
    m->state.latches[0x06] = 2;
    renderFrame(*m, *modeTwo);
    m->state.latches[0x06] = 3;
    renderFrame(*m, *bits);
    EXPECT_TRUE(modeTwo->bytes == bits->bytes);
    renderTwoColourFrame(*m, *bits);  // and it is not what the 2-colour layout gives
    EXPECT_FALSE(modeTwo->bytes == bits->bytes);
}

TEST_F(Renderer, EveryPixelWrittenOnAll480RowsWithZeroFourthByte) {
    // With all bits set, two-colour mode takes palette register 1 for each pixel. The mode is not
    // set here, so the test counts on a new machine starting in mode 0.
    std::fill(m->state.memory.bytes.begin(), m->state.memory.bytes.end(), 0xFF);
    setPalette(0x00, kPaletteWhite, 0x00, 0x00);
    renderFrame(*m, *bits);
    // Counts instead of checking one by one, so a broken renderer gives one message and not up to
    // 245760.
    int wrong = 0;
    for (int row = 0; row < kScreenHeight; ++row) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const uint8_t* p = bits->bytes.data() + row * kScreenRowBytes + x * 4;
            // The fourth byte of a pixel is no colour, but it must still be written as zero.
            if (pixelAt(*bits, x, row) != kPaletteWhiteRgb || p[3] != 0) {
                ++wrong;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(Renderer, EachFrameStartsFromBlack) {
    std::fill(m->state.memory.bytes.begin(), m->state.memory.bytes.end(), 0xFF);
    // Both registers of the two-colour mode are bright, so the first frame leaves no black pixel
    // that could hide a missing clear.
    setPalette(kPaletteWhite, kPaletteWhite, 0x00, 0x00);
    renderFrame(*m, *bits);
    // Makes sure the buffer really is bright first; otherwise the black found later would prove
    // nothing.
    ASSERT_EQ(pixelAt(*bits, 511, 479), kPaletteWhiteRgb);
    m->state.crtc[12] = INT32_MIN;  // every byte of this frame lies outside MemoryImage
    renderFrame(*m, *bits);
    EXPECT_EQ(pixelAt(*bits, 0, 0), kBlack);
    EXPECT_EQ(pixelAt(*bits, 511, 479), kBlack);
}

TEST_F(Renderer, PaletteReadAtEachFrame) {
    m->state.memory.bytes[kVid0] = 0x80;
    setPalette(0x00, 0x04, 0x00, 0x00);
    renderFrame(*m, *bits);
    EXPECT_EQ(pixelAt(*bits, 0, 0), (Rgb{124, 0, 0}));
    // Only the latch changes between the two frames, so colours kept from the first one would show
    // as red instead of green.
    m->state.latches[0x61] = 0x10;
    renderFrame(*m, *bits);
    EXPECT_EQ(pixelAt(*bits, 0, 0), (Rgb{0, 112, 0}));
}

// The build a row holds for: the full build shows four banks and runs on past a bank's end, the
// small one shows VID0 only and wraps a line back to its start.
enum class InBuild { Both, Full, Small };

struct PlacementCase {
    const char* what;
    InBuild in;
    uint8_t bankLatch;  // port 0x0F
    int32_t r12;
    int32_t r13;
    int64_t offset;  // the marked MemoryImage byte
    int x;           // where it shows; x = -1: not shown
    int y;
};

constexpr InBuild kThisBuild = kFullBuild ? InBuild::Full : InBuild::Small;

TEST_F(Renderer, StartAddressAndBank) {
    using B = InBuild;
    const PlacementCase table[] = {
        {"VID0 first byte", B::Both, 0x00, 0, 0, 0x10000, 0, 0},
        {"last shown byte", B::Both, 0x00, 0, 0, 0x13BFF, 63, 239},
        {"last KB of VID0 not shown", B::Both, 0x00, 0, 0, 0x13C00, -1, 0},
        {"second line", B::Both, 0x00, 0, 0, 0x10040, 0, 1},
        {"bank 1", B::Full, 0x10, 0, 0, 0x20000, 0, 0},
        {"bank 2", B::Full, 0x20, 0, 0, 0x24000, 0, 0},
        {"bank 3", B::Full, 0x30, 0, 0, 0x28000, 0, 0},
        {"bank bits 0-3 ignored", B::Full, 0x3F, 0, 0, 0x28000, 0, 0},
        {"bank 3 hides bank 0", B::Full, 0x30, 0, 0, 0x10000, -1, 0},
        {"bank latch ignored", B::Small, 0x30, 0, 0, 0x10000, 0, 0},
        {"R12 and R13", B::Full, 0x00, 0x12, 0x34, 0x11234, 0, 0},
        {"R12 and R13 whatever the bank latch", B::Small, 0x30, 0x12, 0x34, 0x11234, 0, 0},
        {"past the bank end, first line", B::Full, 0x00, 0x3F, 0xC0, 0x13FC0, 0, 0},
        {"past the bank end, runs on", B::Full, 0x00, 0x3F, 0xC0, 0x14000, 0, 1},
        {"largest start, last byte", B::Full, 0x30, 255, 255, 0x3BBFE, 63, 239},
        {"R12 unmasked", B::Full, 0x00, 0x100, 0, 0x20000, 0, 0},
        {"R13 unmasked", B::Full, 0x00, 0, 0x140, 0x10140, 0, 0},
        {"negative R12 reads below the bank", B::Full, 0x00, -0x100, 0, 0x00000, 0, 0},
        {"first line at 0x13F00", B::Small, 0x00, 0x3F, 0x00, 0x13F00, 0, 0},
        {"then from 0x10000", B::Small, 0x00, 0x3F, 0x00, 0x10000, 0, 1},
        {"then on", B::Small, 0x00, 0x3F, 0x00, 0x10040, 0, 2},
        {"first line ends at the bank end", B::Small, 0x00, 0x3F, 0xC0, 0x13FFF, 63, 0},
        {"no line past the bank", B::Small, 0x00, 0x3F, 0xC0, 0x14000, -1, 0},
        {"second line from 0x10000", B::Small, 0x00, 0x3F, 0xC0, 0x10000, 0, 1},
        {"wrap before 0x13C00", B::Small, 0x00, 0x3B, 0xC0, 0x10000, 0, 1},
        {"line reaching 0x13C00", B::Small, 0x00, 0x3B, 0xC1, 0x13C00, 63, 0},
        {"after it, VID0 again", B::Small, 0x00, 0x3B, 0xC1, 0x10000, 0, 1},
        {"wrap at line 239", B::Small, 0x00, 0, 0x40, 0x10000, 0, 239},
    };
    std::vector<PlacementCase> cases;
    for (const PlacementCase& c : table) {
        if (c.in == InBuild::Both || c.in == kThisBuild) {
            cases.push_back(c);
        }
    }
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.what);
        m->state.latches[0x0F] = c.bankLatch;
        m->state.crtc[12] = c.r12;
        m->state.crtc[13] = c.r13;
        const std::vector<Position> shown = whereShown(c.offset);
        if (c.x < 0) {
            EXPECT_TRUE(shown.empty());
        } else {
            EXPECT_EQ(shown, (std::vector<Position>{{c.x, c.y}}));
        }
    }
}

// What the picture does not depend on: the CRTC registers other than R12 and R13, the CPU's
// paging, the CPU's view of the video banks, the sound bits of port 0x06 and the border.
struct UnrelatedChange {
    const char* what;
    // Receives a copy of the reference machine and may alter it freely.
    std::function<void(Machine&)> change;
};

TEST(RendererInputs, OnlyTheBankStartModePaletteAndVideoBytesCount) {
    // The entries that use |= add bits and leave the displayed bank and the mode as they were.
    const UnrelatedChange changes[] = {
        {"R0..R11 and R14..R17",
         [](Machine& m) {
             for (int r = 0; r < 18; ++r) {
                 if (r != 12 && r != 13) {
                     m.state.crtc[r] = 0x5A + r;
                 }
             }
         }},
        {"the selected CRTC register", [](Machine& m) { m.state.crtc[kCrtcSelect] = 12; }},
        {"the CPU's paging (ports 0x02, 0x03, 0x18)",
         [](Machine& m) {
             m.state.latches[0x02] = 0xFF;
             m.state.latches[0x03] = 0xC0;
             m.state.latches[0x18] = 0x30;
         }},
        {"the CPU's video banks (port 0x0F bits 0-3)",
         [](Machine& m) { m.state.latches[0x0F] |= 0x0F; }},
        {"the sound bits of port 0x06", [](Machine& m) { m.state.latches[0x06] |= 0xFC; }},
        {"the border", [](Machine& m) { m.state.latches[0x00] = 0xFF; }},
        {"the tone registers",
         [](Machine& m) {
             m.state.latches[0x04] = 0x72;
             m.state.latches[0x05] = 0x1C;
         }},
    };
    for (int mode = 0; mode < 4; ++mode) {
        auto m = makeMachine();
        for (int i = 0; i < 0x4000; ++i) {
            // The shifted term makes neighbouring 256-byte stretches differ, so a wrong start
            // address cannot give the same picture by chance.
            m->state.memory.bytes[kVid0 + i] = static_cast<uint8_t>(i * 13 + (i >> 7));
        }
        m->state.latches[0x06] = static_cast<uint8_t>(mode);
        m->state.latches[0x60] = 0x01;
        m->state.latches[0x61] = 0x04;
        m->state.latches[0x62] = 0x10;
        m->state.latches[0x63] = 0x55;
        m->state.crtc[12] = 0x02;
        m->state.crtc[13] = 0x40;
        auto before = std::make_unique<ScreenBits>();
        renderFrame(*m, *before);
        for (const UnrelatedChange& c : changes) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ": " << c.what);
            auto changed = makeMachine();
            // Starts again from the reference state for each entry, so one change cannot hide or
            // cause the effect of another.
            changed->state = m->state;
            changed->settings = m->settings;
            c.change(*changed);
            auto after = std::make_unique<ScreenBits>();
            renderFrame(*changed, *after);
            EXPECT_TRUE(after->bytes == before->bytes);
        }
        // And the start address does count: the same memory from another start differs.
        m->state.crtc[13] = 0x41;
        auto moved = std::make_unique<ScreenBits>();
        renderFrame(*m, *moved);
        // The counterpart to the checks above: a renderer that ignored its inputs would pass those
        // and fail here.
        EXPECT_FALSE(moved->bytes == before->bytes) << "mode " << mode;
    }
}

TEST_F(Renderer, BytesOutsideMemoryImageShowBlack) {
    // The write sink behind MemoryImage holds bytes too: they must not be shown.
    std::fill(m->state.memory.bytes.begin(), m->state.memory.bytes.end(), 0xFF);
    setPalette(0x00, kPaletteWhite, 0x00, 0x00);
    const int64_t bank = displayedBankOffset(*m);
    // A start 32 bytes before the end of MemoryImage: half of line 0 inside, the rest outside.
    const int64_t start = kMemoryImageSize - 32;
    // Splits the distance from the bank into the two registers. R12 may go beyond 255, which works
    // because it is not masked.
    m->state.crtc[12] = static_cast<int32_t>((start - bank) / 256);
    m->state.crtc[13] = static_cast<int32_t>((start - bank) % 256);
    // Confirms that the split gives the intended start before the pixels are judged by it.
    ASSERT_EQ(frameStart(*m), start);
    renderFrame(*m, *bits);
    // Bytes 0 to 31 of the line are inside, so host pixel 255 is the last bright one and pixel 256
    // the first black one.
    EXPECT_EQ(pixelAt(*bits, 8 * 31 + 7, 0), kPaletteWhiteRgb);
    EXPECT_EQ(pixelAt(*bits, 8 * 32, 0), kBlack);
    EXPECT_EQ(pixelAt(*bits, 511, 1), kBlack);
    if constexpr (kFullBuild) {
        EXPECT_EQ(pixelAt(*bits, 0, 2), kBlack);  // the lines run on outside
    } else {
        EXPECT_EQ(pixelAt(*bits, 0, 2), kPaletteWhiteRgb);  // the next line is VID0 again
    }
}

TEST_F(Renderer, WhatTheBufferHeldBeforeDoesNotShow) {
    // The desktop program draws into the image on show, which holds the last frame. Line 0
    // lies outside MemoryImage, the rest outside too (full build) or on the zeros of VID0.
    setPalette(0x00, kPaletteWhite, 0x00, 0x00);
    // Far beyond the end even before the bank is added, yet small enough that R12 * 256 still fits
    // 32 bits.
    m->state.crtc[12] = 0x7FFFFF;
    // One pass per pixel layout. Zero bytes give black in each: through palette register 0 in the
    // first two, directly in the third.
    for (uint8_t mode : {0, 1, 2}) {
        m->state.latches[0x06] = mode;
        // A value that no correct pixel here contains, so a byte the renderer skips is found.
        bits->bytes.fill(0xAB);
        renderFrame(*m, *bits);
        for (std::size_t k = 0; k < bits->bytes.size(); ++k) {
            // Stops at the first wrong byte, as a skipped area would otherwise report each of its
            // bytes.
            ASSERT_EQ(bits->bytes[k], 0) << "mode " << int(mode) << " byte " << k;
        }
    }
}

TEST_F(Renderer, AnyRegisterValuesStayInsideMemoryImage) {
    // The ends of the 32-bit range, values just around zero and some that exceed a byte. Each is
    // tried in both registers, which makes 64 pairs for each bank value.
    const int32_t values[] = {INT32_MIN, -0x10001, -1, 0, 255, 0x3FFF, 0x10000, INT32_MAX};
    std::fill(m->state.memory.bytes.begin(), m->state.memory.bytes.end(), 0xFF);
    setPalette(kPaletteWhite, kPaletteWhite, 0x00, 0x00);
    for (uint8_t bank : {0x00, 0x30}) {
        for (int32_t r12 : values) {
            for (int32_t r13 : values) {
                m->state.latches[0x0F] = bank;
                m->state.crtc[12] = r12;
                m->state.crtc[13] = r13;
                renderFrame(*m, *bits);
                // Line 0 shows white exactly where its bytes lie inside MemoryImage.
                for (int x = 0; x < kTvcLineBytes; ++x) {
                    // Worked out in 64 bits: with INT32_MAX in both registers the start lies near
                    // 5.5 * 10^11, far beyond 32 bits.
                    const int64_t offset = frameStart(*m) + x;
                    const bool inside = offset >= 0 && offset < kMemoryImageSize;
                    // Checks both directions: a byte outside must not light up, and one inside
                    // must not stay black. Within one line the border may fall between two bytes.
                    ASSERT_EQ(pixelAt(*bits, 8 * x, 0) != kBlack, inside)
                        << "R12 " << r12 << " R13 " << r13 << " x " << x;
                }
            }
        }
    }
}

}  // namespace
}  // namespace k8
