// The runner's --wav capture starts from the wave template: a machine that makes no sound
// writes blocks of silence (0x80), the first one included.

#include <gtest/gtest.h>

#include "support/runner_session.h"

namespace k8 {
namespace {

TEST(RunnerWav, ASilentMachineWritesSilenceFromTheFirstBlockOn) {
    test::RunnerSession session;
    test::writeFile(session / "TVC12_D4.rom", {0x18, 0xFE});  // JR $: the CPU loops in place
    const std::string wav = (session / "out.wav").string();
    const auto result = session.run("run 3\n", {"--wav", wav});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::vector<uint8_t> bytes = test::readFile(wav);
    ASSERT_EQ(bytes.size(), 44u + 3u * 890u);
    for (std::size_t k = 44; k < bytes.size(); ++k) {
        ASSERT_EQ(bytes[k], 0x80) << "sample " << (k - 44);
    }
}

}  // namespace
}  // namespace k8
