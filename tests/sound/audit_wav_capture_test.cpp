// The blocks the runner's --wav sink receives from the first slice on when the tone is off:
// only the volume samples on silence (0x80), for a pitch of 4095 and for volume 0 alike.

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/test_support.h"

namespace k8 {
namespace {

constexpr std::size_t kHeader = 44;
constexpr std::size_t kBlock = 890;

// The CPU waits in a JR $ loop in RAM with interrupts off, so only the script touches the ports.
constexpr const char* kIdle = "poke 0x4000 0x18 0xFE\nset pc=0x4000 iff1=0 iff2=0\n";

struct BlockCase {
    const char* what;
    const char* ports;   // script lines before the slice runs
    int volumeLevel;     // level of samples 0..15; the rest is 0x80
};

TEST(WavBlocks, TheFirstBlocksCarryExactlyTheSlicesSamples) {
    const BlockCase cases[] = {
        {"P = 4095, output on, volume 15: no tone", "out 4 0xFF\nout 5 0x1F\nout 6 0x3C\n", 248},
        {"volume 0 with the output on: no tone", "out 4 0x72\nout 5 0x1C\nout 6 0x03\n", 128},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempDir dir;
        test::writeTestRomSet(dir.path());
        const std::string wav = (dir / "first.wav").string();
        const auto result =
            test::runRunner({"--dir", dir.str(), "--wav", wav}, std::string(kIdle) + c.ports + "run 2\n");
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
