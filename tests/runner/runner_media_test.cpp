// The runner's media commands act as the file panel's button does; a refused load or save prints
// the program's message to stderr and the script goes on.

#include <gtest/gtest.h>

#include "media/media_test_support.h"
#include "support/runner_session.h"

namespace k8 {
namespace {

using RunnerMedia = test::RunnerTest;

TEST_F(RunnerMedia, SavesAndLoadsASnapshot) {
    // Both values are cleared between save and load, so the printed 4660 (0x1234), 66 (0x42) and
    // 153 (0x99) can only come from the snapshot. The save is given no extension and the load
    // names state.tvs, so this also covers the extension being added.
    const auto result =
        run("set pc=0x1234 a'=0x42\npoke 0x5000 0x99\nsave-snap state\n"
            "set pc=0 a'=0\npoke 0x5000 0\nload-snap state.tvs\nprint pc a' mem[0x5000]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pc=4660 a'=66 mem[0x5000]=153\n");
    EXPECT_EQ(test::readFile(dir() / "state.tvs").size(),
              static_cast<std::size_t>(kFullBuild ? 246360 : 131671));
}

TEST_F(RunnerMedia, ARefusedCommandPrintsTheMessageAndTheScriptGoesOn) {
    test::writeFile(dir() / "bad.tvs", {'N', 'O', 'T'});
    // pc is set to 7 first, so printing 7 at the end shows that the refused snapshots left the
    // register alone.
    const auto result =
        run("set pc=7\nload-snap bad.tvs\nload-snap ../up.tvs\nsave-cas sub/x\nprint pc\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pc=7\n");
    EXPECT_NE(result.err.find("Snapshot not valid!"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("../up.tvs"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("sub/x.cas"), std::string::npos) << result.err;
    // Counting the files catches a refused save that still leaves something in the directory.
    EXPECT_EQ(test::filesIn(dir().path()).size(), 9u) << "the ROM set and bad.tvs, nothing more";
}

TEST_F(RunnerMedia, NoNameIsTheEmptySelection) {
    const auto result = run("load-snap\nload-snap \"\"\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    std::size_t count = 0;
    // Each search starts one past the previous hit, so the loop ends and counts every message
    // once.
    for (std::size_t at = result.err.find("Snapshot not valid!"); at != std::string::npos;
         at = result.err.find("Snapshot not valid!", at + 1)) {
        ++count;
    }
    EXPECT_EQ(count, 2u) << result.err;
}

TEST_F(RunnerMedia, CassetteCommandsMoveProgramsBetweenFilesAndRam) {
    std::vector<uint8_t> file(144 + 3, 0);  // a header of zeros and three program bytes
    file[144] = 0x11;
    file[145] = 0x22;
    file[146] = 0x33;
    test::writeFile(dir() / "game.cas", file);
    // The bytes after the 144-byte header land from 0x19EF on: 0x11 prints as 17 there, and 0x33
    // as 51 two bytes further. For the save, the pokes leave the little-endian word 0xFF00 at
    // 0x1722, and the 0x100 bytes expected after the header equal 0x10000 - 0xFF00. The quotes
    // keep the space in the file name.
    const auto result =
        run("load-cas game.cas\nprint img[0x19EF] img[0x19F1]\n"
            "set latch[2]=0x70\npoke 0x1722 0x00\npoke 0x1723 0xFF\nsave-cas \"my game\"\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "img[0x19EF]=17 img[0x19F1]=51\n");
    EXPECT_EQ(test::readFile(dir() / "my game.cas").size(), 144u + 0x100);
}

TEST_F(RunnerMedia, CartridgeCommandsRecordAndForgetTheName) {
    test::writeFile(dir() / "game.crt", std::vector<uint8_t>(0x4000, 0xC3));
    // Loading changes the name at once, but the image still reads 0 until the cold start brings in
    // 0xC3 (195). Unloading likewise empties the name, and the image is checked only after the
    // next cold start.
    const auto result =
        run("load-crt game.crt\nprint cartridge img[0x14000]\ncold\nprint img[0x14000]\n"
            "unload\nprint cartridge\ncold\nprint img[0x14000]\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out,
              "cartridge=\"game.crt\" "
              "img[0x14000]=0\nimg[0x14000]=195\ncartridge=\"\"\nimg[0x14000]=0\n");
}

TEST_F(RunnerMedia, ExtraWordsAreAScriptError) {
    // Status 2 sets this apart from a refused file, which leaves the exit status at 0.
    EXPECT_EQ(run("load-snap a.tvs b.tvs\n").exitCode, 2);
    EXPECT_EQ(run("unload now\n").exitCode, 2);
}

}  // namespace
}  // namespace k8
