// MODE's colour bars (the three test pictures are the golden cases "mode2", "mode4" and
// "mode16"), the palette of the display type, BEEP (the tone generator) typed at the prompt and
// the key click; the sound from the WAV capture.

#include <gtest/gtest.h>

#include <cmath>

#include "firmware_session.h"

namespace k8::test {
namespace {

TEST(FirmwareModeColours, SixteenColourBarsShowEveryColourCodeOnce) {
    FirmwareSession session;
    const FirmwareRun run = session.run(
        std::string(kToPrompt) + "type \"MODE 16\\r\"\nrun 4\nscreenshot " + session.shot("bars"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    const RgbPicture bars = session.picture("bars");
    // 16 bars of 32 host pixels; code 8 (intensity alone) shows black like code 0.
    const uint32_t expected[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                   0x808000, 0xC0C0C0, 0x000000, 0x0000FF, 0x00FF00, 0x00FFFF,
                                   0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
    for (int bar = 0; bar < 16; ++bar) {
        EXPECT_EQ(bars.pixel(bar * 32 + 16, 100), expected[bar]) << "bar " << bar;
        EXPECT_EQ(bars.pixel(bar * 32, 479), expected[bar]) << "bar " << bar << " on the last line";
    }
}

TEST(FirmwareDisplay, ThePaletteFollowsTheDisplayTypeAtStartAndWhenItChanges) {
    FirmwareSession session;
    const std::string palette = "print latch[96] latch[97] latch[98] latch[99]\n";
    // Started on a black-and-white display, switched to colour at the prompt, and back.
    const FirmwareRun run = session.run(
        "set screenbw=1\ncold\n" + std::string(kToPrompt) + palette + "set screenbw=0\nrun 1\n" +
        palette + "set screenbw=1\nrun 1\n" + palette + "screenshot " + session.shot("mono"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    ASSERT_EQ(run.printed.size(), 3u);
    const int mono[4] = {0x00, 0x55, 0x15, 0x55};
    const int colour[4] = {0x01, 0x54, 0x51, 0x55};
    for (std::size_t line = 0; line < 3; ++line) {
        const int* expected = line == 1 ? colour : mono;
        for (int entry = 0; entry < 4; ++entry) {
            EXPECT_EQ(run.printedValue("latch[" + std::to_string(96 + entry) + "]", line),
                      expected[entry])
                << "line " << line << ", palette " << entry;
        }
    }
    // White on black, and the text still reads.
    const RgbPicture shot = session.picture("mono");
    EXPECT_EQ(shot.pixel(511, 479), 0x000000u);
    EXPECT_EQ(readScreenText(shot).row(1), "FREE FIRMWARE 1.0");
    expectCleanLogs(run);
}

// The frequencies of the blocks that carry a tone, in order.
std::vector<double> toneBlocks(const std::vector<uint8_t>& wav) {
    std::vector<double> tones;
    for (std::size_t at = 0; at + kWaveBlock <= wav.size(); at += kWaveBlock) {
        const double f = toneFrequency(&wav[at], kWaveBlock);
        if (f > 0) {
            tones.push_back(f);
        }
    }
    return tones;
}

struct BeepCase {
    const char* argument;
    int pitch;
};

class FirmwareBeep : public testing::TestWithParam<BeepCase> {};

TEST_P(FirmwareBeep, PlaysAToneOfThePitchForAboutHalfASecond) {
    const BeepCase& c = GetParam();
    const double hertz = 195312.5 / (4096 - c.pitch);
    FirmwareSession session;
    const FirmwareRun run = session.run(std::string(kToPrompt) + "type \"BEEP" + c.argument +
                                            "\\r\"\nrun 30\nprint latch[4] latch[5] latch[6]\n",
                                        true);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    const std::vector<double> tones = toneBlocks(run.wav);
    // 24 frames of 65,263 T-states (62,500 in the small build) are 12 to 13 slices of 40 ms.
    EXPECT_GE(tones.size(), 11u);
    EXPECT_LE(tones.size(), 14u);
    for (double f : tones) {
        EXPECT_NEAR(f, hertz, hertz * 0.02);
    }
    EXPECT_EQ(run.printedValue("latch[5]") & 0x10, 0) << "the tone is off again";
    EXPECT_EQ(run.printedValue("latch[4]") + 256 * (run.printedValue("latch[5]") & 0x0F), c.pitch)
        << "the pitch stays set";
    EXPECT_EQ(run.printedValue("latch[6]") & 0x3C, 0) << "and the volume 0";
    expectCleanLogs(run);
}

INSTANTIATE_TEST_SUITE_P(Pitches, FirmwareBeep,
                         testing::Values(BeepCase{"", 3896}, BeepCase{" 3186", 3186},
                                         BeepCase{" 4000", 4000}, BeepCase{" 2600", 2600}),
                         [](const auto& info) {
                             return info.param.argument[0] == 0
                                        ? std::string("Default")
                                        : std::string("Pitch") + (info.param.argument + 1);
                         });

TEST(FirmwareKeyClick, ATypedKeyClicksThroughTheVolumeWithoutATone) {
    FirmwareSession session;
    const FirmwareRun run = session.run(std::string(kToPrompt) + "type \"A\"\nrun 2\n", true);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_TRUE(toneBlocks(run.wav).empty());
    // The click is volume 8 (128 + 8 x 8) for the 16 samples of one port 0x06 write.
    // The boot's own slice (the first block) is left out: only the typing is looked at.
    ASSERT_GT(run.wav.size(), static_cast<std::size_t>(kWaveBlock));
    int clickSamples = 0;
    for (std::size_t k = kWaveBlock; k < run.wav.size(); ++k) {
        const uint8_t sample = run.wav[k];
        if (sample == 192) {
            ++clickSamples;
        } else {
            EXPECT_EQ(sample, 0x80);
        }
    }
    EXPECT_EQ(clickSamples, 16);
}

}  // namespace
}  // namespace k8::test
