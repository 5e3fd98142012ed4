// A whole session in a headless script on the free ROM set: boot, load the demo cassette, run it,
// save a snapshot, cold-start, reload the snapshot, and look at the picture and the sound.

#include <gtest/gtest.h>

#include "media/media_test_support.h"
#include "support/runner_session.h"

namespace k8 {
namespace {

TEST(MediaScript, ACassetteRunSurvivesASnapshotRoundTrip) {
    // Saves land beside the ROM files, so the session works on a copy of the firmware.
    const test::RunnerSession session(test::Roms::FirmwareCopy);
    const auto shot = [](const char* name) { return std::string("screenshot ") + name + "\n"; };
    const test::ProcessResult result = session.run(
        "run 50\nload-cas demo.cas\ntype \"RUN\\r\"\nrun 100\n" + shot("before.png") +
            "print pc sp latch[2]\n" + "save-snap session\ncold\nrun 5\n" + shot("cold.png") +
            "load-snap session.tvs\nprint pc sp latch[2]\n" + shot("after.png"),
        {"--wav", "session.wav"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::size_t newline = result.out.find('\n');
    ASSERT_NE(newline, std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(0, newline + 1), result.out.substr(newline + 1))
        << "the registers and paging come back";

    const std::vector<uint8_t> before = test::readFile(session / "before.png");
    ASSERT_GT(before.size(), 8u);
    EXPECT_EQ(std::string(before.begin() + 1, before.begin() + 4), "PNG");
    EXPECT_NE(test::readFile(session / "cold.png"), before) << "a cold start clears the picture";
    EXPECT_EQ(test::readFile(session / "after.png"), before)
        << "the snapshot brings the picture back";

    const std::vector<uint8_t> wav = test::readFile(session / "session.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    const auto [low, high] = std::minmax_element(wav.begin() + 44, wav.end());
    EXPECT_LT(*low, *high) << "the demo's tune is in the sound";
}

}  // namespace
}  // namespace k8
