// The runner's screenshot file: a quoted name is the text between the quotes, and the picture
// replaces the target in one step. A write that fails leaves the old file as it was and no
// temporary behind, names the file and the system's reason, and ends the script with exit 2.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "support/png_reader.h"
#include "support/process.h"
#include "support/test_support.h"

namespace k8 {
namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kOldFile = {'o', 'l', 'd', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'};

class RunnerScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        test::writeTestRomSet(dir_.path());
        fs::create_directory(shots_);
    }

    test::ProcessResult run(const std::string& script) {
        return test::runRunner({"--dir", dir_.str()}, script);
    }

    // The runner started by /bin/sh with `limits` in force (ulimit, umask, ...).
    test::ProcessResult runWith(const std::string& limits, const std::string& script) {
        return test::runProgram(
            "/bin/sh", {"-c", limits + "; exec \"$0\" \"$@\"", K8_RUNNER, "--dir", dir_.str()},
            script);
    }

    // The names in the screenshot folder, sorted.
    std::vector<std::string> shotNames() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(shots_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempDir dir_;
    const fs::path shots_ = dir_ / "shots";
};

TEST_F(RunnerScreenshot, AQuotedNameIsTheTextBetweenTheQuotes) {
    const auto result =
        run("screenshot \"" + (shots_ / "a b.png").string() + "\"\n" + "screenshot \"" +
            (shots_ / "framed c.png").string() + "\" border\nprint pc\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "pc=0\n");
    ASSERT_EQ(shotNames(), (std::vector<std::string>{"a b.png", "framed c.png"}));
    test::RgbPicture plain;
    test::RgbPicture framed;
    std::string error;
    ASSERT_TRUE(test::readPng((shots_ / "a b.png").string(), plain, error)) << error;
    ASSERT_TRUE(test::readPng((shots_ / "framed c.png").string(), framed, error)) << error;
    EXPECT_EQ(plain.width, 512);
    EXPECT_EQ(plain.height, 480);
    EXPECT_EQ(framed.width, 576);
    EXPECT_EQ(framed.height, 544);

    const auto empty = run("screenshot \"\"\nprint pc\n");
    EXPECT_EQ(empty.exitCode, 2) << "an empty name names no file";
    EXPECT_EQ(empty.out, "");
}

TEST_F(RunnerScreenshot, ReplacesAnOldFileWithTheModeOfANewOne) {
    const fs::path shot = shots_ / "shot.png";
    test::writeFile(shot, kOldFile);
    fs::permissions(shot, fs::perms::owner_read | fs::perms::owner_write);
    const auto result = runWith("umask 027", "screenshot " + shot.string() + "\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(shotNames(), std::vector<std::string>{"shot.png"});
    test::RgbPicture picture;
    std::string error;
    ASSERT_TRUE(test::readPng(shot.string(), picture, error)) << error;
    EXPECT_EQ(picture.width, 512);
    struct stat status {};
    ASSERT_EQ(stat(shot.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u) << "0666 less the umask, as for any new file";
}

// A file size limit of 1,024 bytes stands in for a full disk: the picture is larger, and the
// write fails part way through (SIGXFSZ ignored, the write returns EFBIG).
TEST_F(RunnerScreenshot, AFailedWriteKeepsTheOldFile) {
    const fs::path shot = shots_ / "shot.png";
    test::writeFile(shot, kOldFile);
    const auto result =
        runWith("trap '' XFSZ; ulimit -f 2", "screenshot " + shot.string() + "\nprint pc\n");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, "") << "the script ends at the failed screenshot";
    EXPECT_NE(result.err.find(shot.string()), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("File too large"), std::string::npos) << result.err;
    EXPECT_EQ(test::readFile(shot), kOldFile);
    EXPECT_EQ(shotNames(), std::vector<std::string>{"shot.png"}) << "no temporary file is left";
}

// Targets that cannot be written, each with the system's reason for it.
TEST_F(RunnerScreenshot, AnUnwritableTargetNamesTheSystemsReason) {
    fs::create_directory(shots_ / "folder.png");
    const struct {
        fs::path target;
        const char* reason;
    } cases[] = {
        {shots_ / "folder.png", "Is a directory"},
        {shots_ / "no-such-folder" / "shot.png", "No such file or directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.string());
        const auto result = run("screenshot " + c.target.string() + "\nprint pc\n");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.target.string()), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
        EXPECT_EQ(shotNames(), std::vector<std::string>{"folder.png"})
            << "no temporary file is left";
        EXPECT_TRUE(fs::is_empty(shots_ / "folder.png"));
    }
}

}  // namespace
}  // namespace k8
