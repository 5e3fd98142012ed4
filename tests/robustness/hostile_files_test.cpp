// Files that another program has put in the machine's directory: links to files elsewhere or to
// devices, FIFOs, directories, and a cassette far larger than any the machine can load. A save
// never writes through a link nor takes a link target's mode; a cassette save reads no kept
// bytes through a link; the old tail a save keeps is bounded; every refused save says why.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/hardware/memory.h"
#include "core/media/cassette.h"
#include "core/media/snapshot.h"
#include "support/machines.h"
#include "support/test_support.h"

namespace k8 {
namespace {

namespace fs = std::filesystem;

// The umask of a typical session for the length of a test.
class Umask {
public:
    explicit Umask(mode_t mask) : old_(::umask(mask)) {}
    ~Umask() { ::umask(old_); }

private:
    mode_t old_;
};

struct stat statusOf(const fs::path& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status;
}

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_ = test::ramMachine();
        m_->directory = dir_.str();
        // A save of the whole RAM from 0x19EF.
        writeWrapped(*m_, kCassetteStartWord, 0xEF);
        writeWrapped(*m_, kCassetteStartWord + 1, 0x19);
    }
    test::TempDir dir_;
    test::TempDir outside_;
    std::unique_ptr<Machine> m_;
};

TEST_F(HostileFiles, ASnapshotSavedOverALinkIsANewFileWithTheUmasksMode) {
    const Umask umask(022);
    const fs::path setuidFile = outside_ / "setuid";
    const std::vector<uint8_t> precious(300, 0x77);
    test::writeFile(setuidFile, precious);
    ::chmod(setuidFile.c_str(), 04777);
    struct Case {
        const char* label;
        fs::path target;
    };
    const Case cases[] = {
        {"a setuid file elsewhere", setuidFile},
        {"nothing", outside_ / "missing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove(dir_ / "game.tvs");
        fs::create_symlink(c.target, dir_ / "game.tvs");
        saveSnapshot(*m_, "game");
        EXPECT_TRUE(m_->notices.queue.empty());
        const struct stat saved = statusOf(dir_ / "game.tvs");
        EXPECT_TRUE(S_ISREG(saved.st_mode)) << "the link is replaced by a file";
        EXPECT_EQ(saved.st_mode & 07777, 0644u)
            << "0666 less the umask, nothing of the link's target";
        EXPECT_EQ(test::readFile(dir_ / "game.tvs").size(),
                  static_cast<std::size_t>(kSnapshotSize));
    }
    EXPECT_EQ(test::readFile(setuidFile), precious);
    EXPECT_EQ(statusOf(setuidFile).st_mode & 07777, 04777u);
    EXPECT_FALSE(fs::exists(outside_ / "missing")) << "a dangling link's target is not created";
}

TEST_F(HostileFiles, ASnapshotSavedOverOurOwnFileKeepsItsModeButNoSetuidBit) {
    const Umask umask(022);
    test::writeFile(dir_ / "game.tvs", {1, 2, 3});
    ::chmod((dir_ / "game.tvs").c_str(), 04640);
    saveSnapshot(*m_, "game");
    EXPECT_EQ(statusOf(dir_ / "game.tvs").st_mode & 07777, 0640u);
}

TEST_F(HostileFiles, ACassetteIsNotSavedOverAnythingButARegularFile) {
    const fs::path secret = outside_ / "secret";
    const std::vector<uint8_t> secretBytes(70000, 0x5E);
    test::writeFile(secret, secretBytes);
    struct Case {
        const char* label;
        void (*place)(const fs::path& at, const fs::path& secret);
        std::string reason;
        bool isLink;
    };
    const Case cases[] = {
        {"a link to a file elsewhere",
         [](const fs::path& at, const fs::path& s) { fs::create_symlink(s, at); },
         "a symbolic link", true},
        {"a link to nothing",
         [](const fs::path& at, const fs::path& s) { fs::create_symlink(s / "x", at); },
         "a symbolic link", true},
        {"a FIFO", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); },
         "not a regular file", false},
        {"a directory", [](const fs::path& at, const fs::path&) { fs::create_directory(at); },
         "not a regular file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path at = dir_ / "game.cas";
        fs::remove_all(at);
        c.place(at, secret);
        const struct stat before = statusOf(at);
        saveCas(*m_, "game");
        ASSERT_EQ(m_->notices.queue.size(), 1u);
        EXPECT_EQ(m_->notices.queue[0].kind, NoticeKind::ErrorBox);
        EXPECT_EQ(m_->notices.queue[0].text,
                  "Cannot save \"game.cas\": the file there cannot be read (" + c.reason +
                      "). The old file is kept.");
        m_->notices.queue.clear();
        const struct stat after = statusOf(at);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino) << "the entry is as it was";
        EXPECT_EQ(S_ISLNK(after.st_mode), c.isLink);
    }
    EXPECT_EQ(test::readFile(secret), secretBytes);
}

// The longest cassette a load takes whole: the 144-byte header and the room from 0x19EF to the
// end of MemoryImage (0x3C001 bytes in the full build, 0x20000 in the small one).
constexpr std::uintmax_t kLongestCassette = kFullBuild ? 144 + 239122 : 144 + 124433;

TEST_F(HostileFiles, ACassetteSavedOverAHugeOneKeepsOnlyWhatACassetteCanHold) {
    const fs::path old = dir_ / "huge.cas";
    test::writeFile(old, test::patternBytes(300000, 0x31));
    fs::resize_file(old, std::uintmax_t{4} << 20);  // 4 MB, its end a hole of zeros
    saveCas(*m_, "huge");
    EXPECT_TRUE(m_->notices.queue.empty());
    const std::vector<uint8_t> saved = test::readFile(old);
    ASSERT_EQ(saved.size(), kLongestCassette);
    const std::vector<uint8_t> pattern = test::patternBytes(300000, 0x31);
    const std::size_t programEnd = 144 + 0x10000 - 0x19EF;
    EXPECT_TRUE(std::equal(saved.begin(), saved.begin() + 144, pattern.begin()))
        << "the old header";
    EXPECT_TRUE(std::equal(saved.begin() + programEnd, saved.end(), pattern.begin() + programEnd))
        << "the old tail up to the longest cassette";
    ASSERT_FALSE(m_->logs.message.lines.empty());
    EXPECT_EQ(m_->logs.message.lines.back(),
              "Cassette file huge.cas: the old file's " +
                  std::to_string((std::uintmax_t{4} << 20) - kLongestCassette) +
                  " bytes past the longest cassette not kept");
}

TEST_F(HostileFiles, AFailedSaveSaysWhy) {
    m_->directory = (dir_ / "gone").string();
    saveSnapshot(*m_, "game");
    saveCas(*m_, "game");
    ASSERT_EQ(m_->notices.queue.size(), 2u);
    EXPECT_EQ(m_->notices.queue[0].text,
              "Cannot write \"game.tvs\": No such file or directory. The old file is kept.");
    EXPECT_EQ(m_->notices.queue[1].text,
              "Cannot write \"game.cas\": No such file or directory. The old file is kept.");
}

}  // namespace
}  // namespace k8
