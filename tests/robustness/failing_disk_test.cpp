// Saving onto a file system that runs out of room: the user gets an error box, the program goes
// on, and the old file stays byte for byte (no half-written file, no temporary file left
// behind). The test mounts a 64 KB tmpfs, which needs root; elsewhere it is skipped.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/hardware/memory.h"
#include "core/media/cassette.h"
#include "core/media/snapshot.h"
#include "core/run/emulation.h"
#include "robustness/robustness_support.h"
#include "support/small_disk.h"

namespace k8 {
namespace {

namespace fs = std::filesystem;
using test::patternBytes;

enum class Medium { Snapshot, Cassette };

struct FullDiskCase {
    const char* label;
    Medium medium;
    bool filledToTheLastByte;  // else: room for some of the new file, not all of it
};

void PrintTo(const FullDiskCase& c, std::ostream* out) {
    *out << c.label;
}

class SavingOntoAFullDisk : public ::testing::TestWithParam<FullDiskCase> {
protected:
    void SetUp() override {
        test::writeTestRomSet(romDir_.path());
        m_ = test::coldMachine(romDir_.path());
        // Paging of the running system (page 0 RAM) and a start word that saves 0x19EF..0xFFFF.
        m_->state.latches[0x02] = 0x70;
        refreshPaging(*m_);
        writeWrapped(*m_, kCassetteStartWord, 0xEF);
        writeWrapped(*m_, kCassetteStartWord + 1, 0x19);
    }
    void save(Medium medium, const std::string& name) {
        if (medium == Medium::Snapshot) {
            saveSnapshot(*m_, name);
        } else {
            saveCas(*m_, name);
        }
    }
    test::TempDir romDir_;
    std::unique_ptr<Machine> m_;
};

TEST_P(SavingOntoAFullDisk, ReportsTheErrorKeepsTheOldFileAndGoesOn) {
    const FullDiskCase& c = GetParam();
    test::SmallDisk disk("64k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "mounting a small file system needs root";
    }
    const std::string file = c.medium == Medium::Snapshot ? "old.tvs" : "old.cas";
    const std::vector<uint8_t> old = patternBytes(6000, 0x2B);
    test::writeFile(disk.dir() / file, old);
    if (c.filledToTheLastByte) {
        disk.fillUp("filler");
    }
    m_->directory = disk.dir().str();
    const test::MachineWitness machineBefore = test::witnessOf(*m_);
    const test::DirectoryContents filesBefore = test::contentsOf(disk.dir().path());

    save(c.medium, "old");

    ASSERT_EQ(m_->notices.queue.size(), 1u);
    const Notice& box = m_->notices.queue[0];
    EXPECT_EQ(box.kind, NoticeKind::ErrorBox);
    EXPECT_EQ(box.title, "Error");
    EXPECT_EQ(box.text.rfind("Cannot write \"" + file + "\"", 0), 0u) << box.text;
    EXPECT_NE(box.text.find("The old file is kept."), std::string::npos) << box.text;
    EXPECT_EQ(test::readFile(disk.dir() / file), old) << "the old file byte for byte";
    EXPECT_TRUE(test::contentsOf(disk.dir().path()) == filesBefore) << "a file was left behind";
    EXPECT_TRUE(test::witnessOf(*m_) == machineBefore) << "a failed save changed the machine";

    // The program goes on: the machine runs, and a save that fits is written in full.
    m_->notices.queue.clear();
    enterEmulation(*m_);
    EXPECT_EQ(runPass(*m_), PassResult::SliceEnded);
    fs::remove(disk.dir() / "filler");
    if (c.medium == Medium::Snapshot) {
        test::TempDir roomy;
        m_->directory = roomy.str();
        saveSnapshot(*m_, "next");
        EXPECT_TRUE(m_->notices.queue.empty());
        EXPECT_EQ(test::readFile(roomy / "next.tvs"), serialiseSnapshot(*m_));
    } else {
        writeWrapped(*m_, kCassetteStartWord, 0x00);
        writeWrapped(*m_, kCassetteStartWord + 1, 0xF0);
        saveCas(*m_, "old");
        EXPECT_TRUE(m_->notices.queue.empty()) << m_->notices.queue.front().text;
        const std::vector<uint8_t> written = test::readFile(disk.dir() / file);
        ASSERT_EQ(written.size(), old.size()) << "144 + 4096 bytes, inside the old file's length";
        EXPECT_TRUE(std::equal(old.begin(), old.begin() + 144, written.begin()))
            << "the old header";
        EXPECT_EQ(written[144], readWrapped(*m_, 0xF000));
        EXPECT_EQ(written[144 + 0xFFF], readWrapped(*m_, 0xFFFF));
        EXPECT_TRUE(
            std::equal(old.begin() + 144 + 0x1000, old.end(), written.begin() + 144 + 0x1000))
            << "the old file's tail past the new end";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SavingOntoAFullDisk,
    ::testing::Values(FullDiskCase{"SnapshotOnAFullDisk", Medium::Snapshot, true},
                      FullDiskCase{"SnapshotLargerThanTheRoomLeft", Medium::Snapshot, false},
                      FullDiskCase{"CassetteOnAFullDisk", Medium::Cassette, true},
                      FullDiskCase{"CassetteLargerThanTheRoomLeft", Medium::Cassette, false}),
    [](const ::testing::TestParamInfo<FullDiskCase>& info) {
        return std::string(info.param.label);
    });

}  // namespace
}  // namespace k8
