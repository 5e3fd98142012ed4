// The runner's --wav sink: every block that a slice plays lands in one WAV file, from the first
// slice on, and slices that play nothing add nothing.

#include <gtest/gtest.h>

#include <cstring>

#include "support/runner_session.h"

namespace k8 {
namespace {

uint32_t little32(const std::vector<uint8_t>& f, std::size_t at) {
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24;
}

int little16(const std::vector<uint8_t>& f, std::size_t at) {
    return f[at] | f[at + 1] << 8;
}

using WavCapture = test::RunnerTest;

constexpr std::size_t kHeader = 44;
constexpr std::size_t kBlock = 890;

// The CPU waits in a JR $ loop in RAM with interrupts off, so only the script touches the ports.
constexpr const char* kIdle = "poke 0x4000 0x18 0xFE\nset pc=0x4000 iff1=0 iff2=0\n";

TEST_F(WavCapture, PlayedBlocksAreAppendedInOrder) {
    const std::string wav = (dir() / "out.wav").string();
    const std::string script = std::string(kIdle) +
                               "out 4 0x72\nout 5 0x1C\nout 6 0x3C\n"  // P = 3,186, volume 15
                               "run 3\n"
                               "out 5 0x0C\n"  // tone off ...
                               "out 6 0x3C\n"  // ... and one volume write
                               "run 1\n"
                               "set sound=0\n"
                               "run 2\n";
    const auto result = run(script, {"--wav", wav});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<uint8_t> f = test::readFile(wav);
    const std::size_t data =
        4 * 890;  // three tone blocks, one volume block, nothing with Sound off
    ASSERT_EQ(f.size(), 44 + data);
    EXPECT_EQ(std::memcmp(f.data(), "RIFF", 4), 0);
    EXPECT_EQ(little32(f, 4), 36 + data);
    EXPECT_EQ(std::memcmp(f.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(little32(f, 16), 16u);
    EXPECT_EQ(little16(f, 20), 1);
    EXPECT_EQ(little16(f, 22), 1);
    EXPECT_EQ(little32(f, 24), 22050u);
    EXPECT_EQ(little32(f, 28), 22050u);
    EXPECT_EQ(little16(f, 32), 1);
    EXPECT_EQ(little16(f, 34), 8);
    EXPECT_EQ(std::memcmp(f.data() + 36, "data", 4), 0);
    EXPECT_EQ(little32(f, 40), data);

    for (int block = 0; block < 3; ++block) {
        SCOPED_TRACE(testing::Message() << "tone block " << block);
        const std::size_t at = 44 + block * 890;
        EXPECT_EQ(f[at], 128);
        EXPECT_EQ(f[at + 50], 128);
        EXPECT_EQ(f[at + 51], 248);  // the tone starts low afresh in every block
    }
    const std::size_t volume = 44 + 3 * 890;
    for (int i = 0; i < 890; ++i) {
        ASSERT_EQ(f[volume + i], i < 16 ? 248 : 128) << "volume block sample " << i;
    }
}

TEST_F(WavCapture, NoBlocksGiveAnEmptyDataChunk) {
    const std::string wav = (dir() / "quiet.wav").string();
    const auto result = run(std::string(kIdle) + "set sound=0\nrun 5\n", {"--wav", wav});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<uint8_t> f = test::readFile(wav);
    ASSERT_EQ(f.size(), 44u);
    EXPECT_EQ(little32(f, 4), 36u);
    EXPECT_EQ(little32(f, 40), 0u);
}

TEST_F(WavCapture, UnwritableFileIsRefusedAtStart) {
    const auto result = run("print pc\n", {"--wav", (dir() / "no-such-dir" / "x.wav").string()});
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.err, "");
}

// From the first slice on, a block holds the slice's samples and nothing else: with the tone off
// (a pitch of 4095, or volume 0) only the volume samples on silence (0x80).
struct BlockCase {
    const char* what;
    const char* ports;  // script lines before the slice runs
    int volumeLevel;    // level of samples 0..15; the rest is 0x80
};

TEST_F(WavCapture, TheFirstBlocksCarryOnlyTheVolumeSamplesWhenNoToneSounds) {
    const BlockCase cases[] = {
        {"P = 4095, output on, volume 15: no tone", "out 4 0xFF\nout 5 0x1F\nout 6 0x3C\n", 248},
        {"volume 0 with the output on: no tone", "out 4 0x72\nout 5 0x1C\nout 6 0x03\n", 128},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string wav = (dir() / "first.wav").string();
        const auto result = run(std::string(kIdle) + c.ports + "run 2\n", {"--wav", wav});
        ASSERT_EQ(result.exitCode, 0) << result.err;
        const std::vector<uint8_t> f = test::readFile(wav);
        ASSERT_EQ(f.size(), kHeader + 2 * kBlock);
        for (std::size_t i = 0; i < 2 * kBlock; ++i) {
            const int expected = i < 16 ? c.volumeLevel : 0x80;
            ASSERT_EQ(f[kHeader + i], expected) << "sample " << i;
        }
    }
}

}  // namespace
}  // namespace k8
