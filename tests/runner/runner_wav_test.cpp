// The runner's --wav capture starts from the wave template: a machine that makes no sound
// writes blocks of silence (0x80), the first one included.

#include <gtest/gtest.h>

#include "support/process.h"
#include "support/test_support.h"

namespace k8 {
namespace {

TEST(RunnerWav, ASilentMachineWritesSilenceFromTheFirstBlockOn) {
    test::TempDir dir;
    test::writeTestRomSet(dir.path());
    test::writeFile(dir / "TVC12_D4.rom", {0x18, 0xFE});   // JR $: the CPU loops in place
    const std::string wav = (dir / "out.wav").string();
    const auto result = test::runRunner({"--dir", dir.str(), "--wav", wav}, "run 3\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<uint8_t> bytes = test::readFile(wav);
    ASSERT_EQ(bytes.size(), 44u + 3u * 890u);
    for (std::size_t k = 44; k < bytes.size(); ++k) {
        ASSERT_EQ(bytes[k], 0x80) << "sample " << (k - 44);
    }
}

}  // namespace
}  // namespace k8
