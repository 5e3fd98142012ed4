// Media files chosen by their path (command line, drop, Recent): the kind by extension, loading
// from another directory, the default-snapshot name only in the machine's own directory, a
// cartridge from elsewhere that every later cold start reads, and files that are no media file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/hardware/reset.h"
#include "core/media/cassette.h"
#include "core/media/chosen_media.h"
#include "core/media/default_snapshot.h"
#include "core/media/snapshot.h"
#include "media_test_support.h"

namespace k8 {
namespace {

using test::patternBytes;
using test::TempDir;

// These tests open media by full path through openChosenMedia and check which file kind was taken,
// what reached the machine and what the user was told. Each fixture test has a machine bound to
// dir_ and a second directory, elsewhere_, for files that lie outside it. Cassettes and snapshots
// change the machine during the call, while a cartridge only has its path recorded and is read by
// coldStart. The queue of notices serves as the error channel: it stays empty after a load and
// gets one box after a failure.
class ChosenMediaTest : public ::testing::Test {
protected:
    Machine& m() { return *m_; }
    TempDir dir_;
    TempDir elsewhere_;
    // Declared after dir_ because members are initialised in declaration order and the machine
    // needs the directory. Destruction runs the other way, so the machine goes before its
    // directory object.
    std::unique_ptr<Machine> m_ = test::mediaMachine(dir_);
};

TEST(MediaKindTest, TheExtensionWithoutCaseNamesTheKind) {
    // The last four rows are the edges: "cas" has no dot and so no extension, "game.cas.bak"
    // counts only its last extension, and in "/dir.crt/inner" the dot belongs to the directory.
    const struct {
        const char* path;
        MediaKind kind;
    } rows[] = {
        {"/home/u/game.cas", MediaKind::Cassette}, {"GAME.CAS", MediaKind::Cassette},
        {"a/b/state.tvs", MediaKind::Snapshot},    {"State.Tvs", MediaKind::Snapshot},
        {"/media/x.crt", MediaKind::Cartridge},    {"X.CRT", MediaKind::Cartridge},
        {"notes.txt", MediaKind::Unknown},         {"cas", MediaKind::Unknown},
        {"game.cas.bak", MediaKind::Unknown},      {"/dir.crt/inner", MediaKind::Unknown},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(mediaKindOf(row.path), row.kind) << row.path;
    }
}

TEST_F(ChosenMediaTest, ACassetteFromAnotherDirectoryLoadsIntoRam) {
    // The program follows 144 bytes of pattern filler, so file byte 144 (0x3E) is expected at
    // 0x19EF, byte 145 at 0x19F0 and byte 146 at 0x19F1.
    std::vector<uint8_t> file = patternBytes(144, 0x10);
    const std::vector<uint8_t> program = {0x3E, 0x05, 0xC9};
    file.insert(file.end(), program.begin(), program.end());
    test::writeFile(elsewhere_ / "GAME.CAS", file);
    EXPECT_EQ(openChosenMedia(m(), elsewhere_ / "GAME.CAS"), ChosenMedia::Loaded);
    EXPECT_EQ(m().state.memory.bytes[0x19EF], 0x3E);
    EXPECT_EQ(m().state.memory.bytes[0x19F0], 0x05);
    EXPECT_EQ(m().state.memory.bytes[0x19F1], 0xC9);
    EXPECT_TRUE(m().notices.queue.empty()) << test::noticeTexts(m());
    // The two builds differ here: the full build must leave no alap.tvs behind, the small one must
    // have written it to the machine's directory.
    EXPECT_EQ(std::filesystem::exists(dir_ / "alap.tvs"), !kFullBuild)
        << "the small program's Load cas restores the default snapshot first";
}

TEST_F(ChosenMediaTest, ASnapshotFromAnotherDirectoryIsRestoredAsItStands) {
    m().state.cpu.pc = 0x1234;
    m().state.memory.bytes[0x4000] = 0xA5;
    const std::vector<uint8_t> saved = serialiseSnapshot(m());
    // Named like the default snapshot, but not in the machine's directory: an ordinary file.
    test::writeFile(elsewhere_ / "alap.tvs", saved);
    // Both values are cleared after saving, so 0x1234 and 0xA5 can only come back from the file.
    m().state.cpu.pc = 0;
    m().state.memory.bytes[0x4000] = 0;
    EXPECT_EQ(openChosenMedia(m(), elsewhere_ / "alap.tvs"), ChosenMedia::Loaded);
    EXPECT_EQ(m().state.cpu.pc, 0x1234);
    EXPECT_EQ(m().state.memory.bytes[0x4000], 0xA5);
    EXPECT_EQ(test::readFile(elsewhere_ / "alap.tvs"), saved) << "the user's file is not rewritten";
}

TEST_F(ChosenMediaTest, AlapTvsInTheMachinesDirectoryIsTheDefaultSnapshot) {
    // 700 zero bytes stand in for a damaged file. The result is still Loaded, because under this
    // name the old content does not matter.
    test::writeFile(dir_ / "alap.tvs", std::vector<uint8_t>(700, 0));
    EXPECT_EQ(openChosenMedia(m(), dir_ / "alap.tvs"), ChosenMedia::Loaded);
    EXPECT_EQ(test::readFile(dir_ / "alap.tvs").size(), 131672u) << "rewritten as the default";
    EXPECT_TRUE(m().notices.queue.empty()) << test::noticeTexts(m());
}

TEST_F(ChosenMediaTest, ACartridgeFromElsewhereIsReadByEveryLaterColdStart) {
    const std::vector<uint8_t> image = patternBytes(0x4000, 0x5C);
    test::writeFile(elsewhere_ / "game.crt", image);
    // Opening a cartridge only plugs it in, hence the separate result value; its bytes reach
    // memory at the next cold start.
    EXPECT_EQ(openChosenMedia(m(), elsewhere_ / "game.crt"), ChosenMedia::CartridgePlugged);
    EXPECT_EQ(m().cartridgeFile, (elsewhere_ / "game.crt").string());
    for (int start = 0; start < 2; ++start) {
        ASSERT_TRUE(coldStart(m()).ok) << "cold start " << start;
        EXPECT_EQ(m().state.memory.bytes[kCart], 0x5C) << "cold start " << start;
        EXPECT_EQ(m().state.memory.bytes[kCart + 0x3FFF], image[0x3FFF]) << "cold start " << start;
        // Wiping the first byte makes the second pass prove a fresh read, since a byte left over
        // from the first start would otherwise satisfy the check.
        m().state.memory.bytes[kCart] = 0;
    }
}

TEST_F(ChosenMediaTest, ARelativeCartridgePathIsRecordedAbsolute) {
    test::writeFile(elsewhere_ / "rel.crt", patternBytes(0x4000, 0x21));
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process, so it is put back before the first
    // check, which keeps a failing assertion from leaving later tests in the wrong place.
    std::filesystem::current_path(elsewhere_.path());
    const ChosenMedia result = openChosenMedia(m(), "rel.crt");
    std::filesystem::current_path(before);
    EXPECT_EQ(result, ChosenMedia::CartridgePlugged);
    EXPECT_EQ(m().cartridgeFile, (elsewhere_ / "rel.crt").string());
    // By now the working directory is the old one again, so a bare "rel.crt" in cartridgeFile
    // would not lead to the file.
    ASSERT_TRUE(coldStart(m()).ok);
    EXPECT_EQ(m().state.memory.bytes[kCart], 0x21);
}

TEST_F(ChosenMediaTest, WhatIsNoReadableMediaFileIsABoxAndChangesNothing) {
    // Asserted because a FIFO that was not created would give the same "Cannot read" box as a
    // missing file, and the row would prove nothing.
    ASSERT_EQ(::mkfifo((elsewhere_ / "pipe.cas").c_str(), 0600), 0);
    std::filesystem::create_directory(elsewhere_ / "folder.tvs");
    test::writeFile(elsewhere_ / "notes.txt", {1, 2, 3});
    test::writeFile(elsewhere_ / "bad.tvs", std::vector<uint8_t>(700, 0x41));
    const struct {
        const char* name;
        const char* boxSays;
    } rows[] = {
        {"pipe.cas", "Cannot read"},  // a FIFO with no writer: refused, not waited for
        {"folder.tvs", "Cannot read"},
        {"gone.crt", "Cannot read"},
        {"notes.txt", "no cassette (.cas), snapshot (.tvs) or cartridge (.crt) file"},
        {"bad.tvs", "Snapshot not valid!"},
    };
    m().cartridgeFile = "kept.crt";
    const test::SnapshotFields before = test::stateOf(m());
    for (const auto& row : rows) {
        // Emptied for each row so that the count of one below belongs to this file alone.
        m().notices.queue.clear();
        EXPECT_EQ(openChosenMedia(m(), elsewhere_ / row.name), ChosenMedia::Failed) << row.name;
        ASSERT_EQ(m().notices.queue.size(), 1u) << row.name;
        EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox) << row.name;
        EXPECT_NE(m().notices.queue[0].text.find(row.boxSays), std::string::npos)
            << row.name << ": " << m().notices.queue[0].text;
        // The reference state is taken once before the loop, so a change made by one row also
        // shows in the rows after it.
        test::expectSameState(test::stateOf(m()), before);
    }
}

}  // namespace
}  // namespace k8
