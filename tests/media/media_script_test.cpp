// A whole session in a headless script on the free ROM set: boot, load the demo cassette, run it,
// save a snapshot, cold-start, reload the snapshot, and look at the picture and the sound.

#include <gtest/gtest.h>

#include "support/process.h"
#include "media_test_support.h"

namespace k8 {
namespace {

TEST(MediaScript, ACassetteRunSurvivesASnapshotRoundTrip) {
    const std::filesystem::path firmware = test::firmwareDirectory();
    const char* files[] = {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom", "hbf.rom", "proba.dsk", "demo.cas"};
    test::TempDir dir;
    for (const char* file : files) {
        if (!std::filesystem::exists(firmware / file)) {
            GTEST_SKIP() << "the free ROM set is not built: " << (firmware / file);
        }
        std::filesystem::copy_file(firmware / file, dir / file);
    }
    // Screenshots go where the script says; media files live in the machine's directory.
    const auto shot = [&dir](const char* name) { return "screenshot " + (dir / name).string() + "\n"; };
    const test::ProcessResult result = test::runRunner(
        {"--dir", dir.str(), "--wav", (dir / "session.wav").string()},
        "run 50\nload-cas demo.cas\ntype \"RUN\\r\"\nrun 100\n" + shot("before.png") + "print pc sp latch[2]\n" +
            "save-snap session\ncold\nrun 5\n" + shot("cold.png") + "load-snap session.tvs\nprint pc sp latch[2]\n" +
            shot("after.png"));
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");

    const std::size_t newline = result.out.find('\n');
    ASSERT_NE(newline, std::string::npos) << result.out;
    EXPECT_EQ(result.out.substr(0, newline + 1), result.out.substr(newline + 1))
        << "the registers and paging come back";

    const std::vector<uint8_t> before = test::readFile(dir / "before.png");
    ASSERT_GT(before.size(), 8u);
    EXPECT_EQ(std::string(before.begin() + 1, before.begin() + 4), "PNG");
    EXPECT_NE(test::readFile(dir / "cold.png"), before) << "a cold start clears the picture";
    EXPECT_EQ(test::readFile(dir / "after.png"), before) << "the snapshot brings the picture back";

    const std::vector<uint8_t> wav = test::readFile(dir / "session.wav");
    ASSERT_GT(wav.size(), 44u);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    const auto [low, high] = std::minmax_element(wav.begin() + 44, wav.end());
    EXPECT_LT(*low, *high) << "the demo's tune is in the sound";
}

}  // namespace
}  // namespace k8
