// The three colour conversions: palette registers, 16-colour pixels and the border.

#include <gtest/gtest.h>

#include "video/colour.h"
#include "video_test_support.h"

namespace k8 {
namespace {

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

struct ValueCase {
    int value;
    Rgb expected;
};

TEST(PaletteRule, ChannelLevelsAndIntensity) {
    const ValueCase cases[] = {
        {0x00, kBlack},          {0x40, kBlack},  // intensity with no colour bit
        {0x55, {248, 224, 254}},                  // all four even bits: intense levels
        {0x15, {124, 112, 127}},                  // normal levels
        {0xAA, kBlack},                           // odd bits play no part
        {0x04, {124, 0, 0}},     {0x10, {0, 112, 0}},     {0x01, {0, 0, 127}},
        {0x44, {248, 0, 0}},     {0x50, {0, 224, 0}},     {0x41, {0, 0, 254}},
        {0xFF, {248, 224, 254}}, {0xBF, {124, 112, 127}},  // every bit but intensity
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(paletteRgb(c.value), c.expected) << "value 0x" << std::hex << c.value;
    }
}

TEST(PaletteRule, PaletteRegisterReadsThePaletteLatches) {
    auto m = makeMachine();
    m->state.latches[0x60] = 0x11;
    m->state.latches[0x61] = 0x22;
    m->state.latches[0x62] = 0x33;
    m->state.latches[0x63] = 0x44;
    m->state.latches[0x64] = 0x55;
    m->state.latches[0x5F] = 0x66;
    EXPECT_EQ(paletteRegister(*m, 0), 0x11);
    EXPECT_EQ(paletteRegister(*m, 1), 0x22);
    EXPECT_EQ(paletteRegister(*m, 2), 0x33);
    EXPECT_EQ(paletteRegister(*m, 3), 0x44);
    EXPECT_EQ(paletteRegister(*m, 4), 0);
    EXPECT_EQ(paletteRegister(*m, -1), 0);
    EXPECT_EQ(paletteRegister(*m, 1000), 0);
}

TEST(Palette16, StandardColoursByCode) {
    const ValueCase cases[] = {
        {0, kBlack},         {1, {0, 0, 128}},     {2, {0, 128, 0}},     {4, {128, 0, 0}},
        {6, {128, 128, 0}},  {7, {192, 192, 192}}, {8, {128, 128, 128}}, {9, {0, 0, 255}},
        {11, {0, 255, 255}}, {13, {255, 0, 255}},  {14, {255, 255, 0}},  {15, kWhite},
    };
    for (const ValueCase& c : cases) {
        EXPECT_EQ(colour16Rgb(c.value), c.expected) << "code " << c.value;
    }
}

struct PixelCase {
    int videoByte;
    Rgb left;
    Rgb right;
};

TEST(Pixel16Rule, LeftFromOddBitsRightFromEvenBits) {
    const PixelCase cases[] = {
        {0xAA, kWhite, kBlack},           {0x55, kBlack, kWhite},
        {0x80, kBlack, kBlack},  // intensity alone is black, not dark grey
        {0x40, kBlack, kBlack},           {0x0C, {128, 0, 0}, {128, 0, 0}},  // R in both placements
        {0x30, {0, 128, 0}, {0, 128, 0}},                                    // G in both placements
        {0x03, {0, 0, 128}, {0, 0, 128}},                                    // B in both placements
        {0x2A, {192, 192, 192}, kBlack},  // light grey on the left
        {0x88, {255, 0, 0}, kBlack},      // intensity with a colour bit is bright
        {0x41, kBlack, {0, 0, 255}},      {0x3F, {192, 192, 192}, {192, 192, 192}},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << c.videoByte);
        EXPECT_EQ(leftPixel16Rgb(c.videoByte), c.left);
        EXPECT_EQ(rightPixel16Rgb(c.videoByte), c.right);
    }
}

TEST(BorderRule, OddPlacementWithDarkGrey) {
    const ValueCase cases[] = {
        {0x80, {128, 128, 128}},  // intensity alone: dark grey
        {0x02, {0, 0, 128}},     {0x08, {128, 0, 0}}, {0x20, {0, 128, 0}}, {0x2A, {192, 192, 192}},
        {0xFF, kWhite},          {0x55, kBlack},  // even bits are not the border's
        {0x8A, {255, 0, 255}},
    };
    auto m = makeMachine();
    for (const ValueCase& c : cases) {
        m->state.latches[0x00] = static_cast<uint8_t>(c.value);
        EXPECT_EQ(borderRgb(*m), c.expected) << "port 0x00 = 0x" << std::hex << c.value;
    }
}

}  // namespace
}  // namespace k8
