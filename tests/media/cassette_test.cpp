// Cassette files: the loader's header skip, placement and bound; the writer's start word, paging,
// kept header, unshortened tail; refused names and saves that cannot be written.

#include <gtest/gtest.h>

#include "core/hardware/memory.h"
#include "core/media/cassette.h"
#include "media_test_support.h"
#include "support/small_disk.h"

namespace k8 {
namespace {

using test::patternBytes;
using test::TempDir;

// Checks cassette loading and saving by comparing files in a temporary directory with the
// machine's memory. Loading skips 144 header bytes and copies the rest straight into the memory
// image at kCassetteStart, ignoring the paging. Saving goes the other way through the CPU's view:
// it reads the start word and every byte up to 0xFFFF as currently paged, so a test sets the
// paging and start word before it calls saveCas. Failures are told apart by channel: notices for
// refused names and failed saves, the message log for unreadable or overlong loads.
constexpr uint8_t kUntouched = 0xEE;
// The longest program that fits, counted from kCassetteStart to the end of the memory image; one
// byte more has to be cut off.
constexpr int kRoom = kMemoryImageSize - kCassetteStart;

// Header and program use different seeds, so header bytes copied by mistake would not look like
// the program. The result is 144 bytes longer than the argument: cassetteFile(3) has 147 bytes,
// with the program starting at index 144.
std::vector<uint8_t> cassetteFile(std::size_t programBytes) {
    std::vector<uint8_t> file = patternBytes(kCassetteHeaderSize, 0x99);
    const std::vector<uint8_t> program = patternBytes(programBytes, 0x31);
    file.insert(file.end(), program.begin(), program.end());
    return file;
}

class Cassette : public ::testing::Test {
protected:
    Machine& m() { return *m_; }
    // The machine as the default snapshot leaves it: U0 in page 0, U1, U2, SYS in page 3.
    void defaultPaging(int start) {
        m().state.latches[0x02] = 0x70;
        refreshPaging(m());
        // The word is stored low byte first, 0x19EF as 0xEF then 0x19. It goes into RAM U0, which
        // this paging shows in page 0, so a save finds it there. Tests that fill RAM must do so
        // before calling this, or the fill overwrites the word.
        m().state.memory.bytes[kCassetteStartWord] = static_cast<uint8_t>(start & 0xFF);
        m().state.memory.bytes[kCassetteStartWord + 1] = static_cast<uint8_t>(start >> 8);
    }
    TempDir dir_;
    std::unique_ptr<Machine> m_ = test::mediaMachine(dir_);
};

TEST_F(Cassette, LoadCopiesExactlyTheBytesAfterTheHeader) {
    // Files of 0, 1, 143 and 144 bytes hold no program at all; 145, 154 and 5144 hold 1, 10 and
    // 5000 bytes.
    for (std::size_t length : {0, 1, 143, 144, 145, 154, 5144}) {
        // Refilled for each length, because a program from an earlier round would otherwise count
        // as changed bytes.
        std::fill(m().state.memory.bytes.begin(), m().state.memory.bytes.begin() + 0x8000,
                  kUntouched);
        std::vector<uint8_t> file = cassetteFile(length > 144 ? length - 144 : 0);
        // Cuts the 144-byte header down for the lengths below 144; for the others the size is
        // already right.
        file.resize(length);
        test::writeFile(dir_ / "game.cas", file);
        loadCas(m(), "game.cas");
        const std::size_t program = length > 144 ? length - 144 : 0;
        for (std::size_t k = 0; k < program; ++k) {
            ASSERT_EQ(m().state.memory.bytes[kCassetteStart + k], file[144 + k])
                << "length " << length << " byte " << k;
        }
        EXPECT_EQ(m().state.memory.bytes[kCassetteStart + program], kUntouched)
            << "length " << length;
        EXPECT_EQ(m().state.memory.bytes[kCassetteStart - 1], kUntouched) << "length " << length;
        // The count may be below the program length, since a pattern byte can itself equal
        // kUntouched and then looks unchanged. Only a higher count proves a stray write.
        const std::size_t changed =
            std::count_if(m().state.memory.bytes.begin(), m().state.memory.bytes.begin() + 0x8000,
                          [](uint8_t b) { return b != kUntouched; });
        EXPECT_LE(changed, program) << "the header goes nowhere, length " << length;
        EXPECT_TRUE(m().notices.queue.empty());
        EXPECT_TRUE(m().logs.message.lines.empty());
    }
}

TEST_F(Cassette, LoadGoesIntoRamWhateverThePaging) {
    for (int paging : {0x00, 0x08, 0x18, 0xC4}) {
        m().state.latches[0x02] = static_cast<uint8_t>(paging);
        refreshPaging(m());
        // Cleared each round so that the byte left by the previous paging cannot pass for a new
        // load.
        m().state.memory.bytes[kCassetteStart] = 0;
        test::writeFile(dir_ / "game.cas", cassetteFile(3));
        loadCas(m(), "game.cas");
        EXPECT_EQ(m().state.memory.bytes[kCassetteStart], cassetteFile(3)[144])
            << "paging 0x" << std::hex << paging;
    }
    // With paging 0x00 the system ROM is what the CPU sees in page 0, so a loader writing through
    // the paging would have changed this byte.
    EXPECT_EQ(m().state.memory.bytes[kSys + kCassetteStart],
              patternBytes(0x2000, test::TestRomSeeds::sysLow)[kCassetteStart])
        << "the system ROM seen in page 0 is not written";
}

TEST_F(Cassette, LoadChangesOnlyTheProgramBytes) {
    // No register, latch, interrupt or loop value changes, whatever the machine was doing.
    m().state.cpu.pc = 0x1234;
    m().state.cpu.sp = 0x4321;
    m().state.cpu.iff1 = 1;
    m().state.cpu.im = 1;
    m().state.latches[0x02] = 0x70;
    refreshPaging(m());
    m().state.loop.intRequest = 1;
    m().state.loop.sliceCycles = 5000;
    m().state.loop.framePeriod = 3400;
    std::fill(m().state.memory.bytes.begin(), m().state.memory.bytes.begin() + kMemoryImageSize,
              0xEE);

    // Starting at 0x19EF, the three programs end at 0x19EF, 0x59EE and 0xA9EE, so only the last
    // one crosses 0x8000.
    for (std::size_t program : {std::size_t{1}, std::size_t{0x4000}, std::size_t{0x9000}}) {
        SCOPED_TRACE(testing::Message() << "program bytes " << program);
        // Taken anew in each round, because the program loaded before is by then part of the state
        // that must survive.
        const test::SnapshotFields before = test::stateOf(m());
        const int32_t sliceCycles = m().state.loop.sliceCycles;
        const int32_t framePeriod = m().state.loop.framePeriod;
        std::vector<uint8_t> file = test::patternBytes(kCassetteHeaderSize, 0x5D);
        const std::vector<uint8_t> bytes = test::patternBytes(program, 0x21);
        file.insert(file.end(), bytes.begin(), bytes.end());
        test::writeFile(dir_ / "prog.cas", file);

        loadCas(m(), "prog.cas");

        // The expected state is the old one with just the program laid over it, so any other
        // difference in the compared fields fails the test.
        test::SnapshotFields expected = before;
        std::copy(bytes.begin(), bytes.end(), expected.memory.begin() + kCassetteStart);
        test::expectSameState(test::stateOf(m()), expected);
        EXPECT_EQ(m().state.loop.sliceCycles, sliceCycles);
        EXPECT_EQ(m().state.loop.framePeriod, framePeriod);
        EXPECT_TRUE(m().notices.queue.empty()) << test::noticeTexts(m());
        // A long program reaches U1, U2 and U3 at their own CPU addresses.
        if (program > 0x8000) {
            // Address 0x8000 corresponds to program byte 0x8000 - 0x19EF = 0x6611. It is checked
            // in the raw image and then as the CPU reads it, which ties the two views together.
            EXPECT_EQ(m().state.memory.bytes[0x8000], bytes[0x8000 - kCassetteStart]);
            EXPECT_EQ(readWrapped(m(), 0x8000), bytes[0x8000 - kCassetteStart])
                << "page 2 shows U2";
        }
    }
}

TEST_F(Cassette, ALongProgramStopsAtTheEndOfMemoryAndSaysSo) {
    // The boundary case: the last program byte lands on the last byte of the image, and no message
    // may appear.
    const std::vector<uint8_t> exact = cassetteFile(kRoom);
    test::writeFile(dir_ / "exact.cas", exact);
    loadCas(m(), "exact.cas");
    EXPECT_EQ(m().state.memory.bytes[kMemoryImageSize - 1], exact.back());
    EXPECT_TRUE(m().logs.message.lines.empty()) << "a program that just fits is no news";

    std::vector<uint8_t> tooLong = cassetteFile(kRoom + 100);
    test::writeFile(dir_ / "long.cas", tooLong);
    loadCas(m(), "long.cas");
    // Index 144 + kRoom - 1 is the last program byte that still fits; the 100 after it are
    // dropped.
    EXPECT_EQ(m().state.memory.bytes[kMemoryImageSize - 1], tooLong[144 + kRoom - 1]);
    for (int k = 0; k < 100; ++k) {
        ASSERT_EQ(m().state.memory.bytes[kMemoryImageSize + k], 0)
            << "nothing lands past MemoryImage";
    }
    // One line for the whole load, not one for each dropped byte.
    ASSERT_EQ(m().logs.message.lines.size(), 1u);
    EXPECT_NE(m().logs.message.lines.back().find("too long"), std::string::npos)
        << m().logs.message.lines.back();
    EXPECT_NE(m().logs.message.lines.back().find("100 bytes"), std::string::npos)
        << m().logs.message.lines.back();
    EXPECT_TRUE(m().notices.queue.empty());
}

TEST_F(Cassette, AFileThatCannotBeReadLoadsNothingWithoutABox) {
    std::filesystem::create_directory(dir_ / "folder.cas");
    // One snapshot serves all three names, since none of these loads may change anything.
    const test::SnapshotFields before = test::stateOf(m());
    for (const std::string name : {"", "missing.cas", "folder.cas"}) {
        loadCas(m(), name);
        test::expectSameState(test::stateOf(m()), before);
    }
    EXPECT_TRUE(m().notices.queue.empty());
    EXPECT_EQ(m().logs.message.lines.size(), 3u) << "the message log says what could not be read";
}

TEST_F(Cassette, SaveWritesTheCpuViewFromTheStartWordToFFFF) {
    const std::vector<uint8_t> ram = patternBytes(0x10000, 0x07);
    std::copy(ram.begin(), ram.end(), m().state.memory.bytes.begin());
    defaultPaging(0x19EF);
    saveCas(m(), "game");
    EXPECT_TRUE(m().notices.queue.empty()) << test::noticeTexts(m());
    const std::vector<uint8_t> file = test::readFile(dir_ / "game.cas");
    // 0x10000 - 0x19EF is 58,897 program bytes, and the 144-byte header makes 59,041.
    ASSERT_EQ(file.size(), 59041u);
    EXPECT_TRUE(std::all_of(file.begin(), file.begin() + 144, [](uint8_t b) { return b == 0; }))
        << "a new file gets a zero header";
    // The counter has to be wider than 16 bits, or it would wrap at 0xFFFF and the loop would
    // never end.
    for (int address = 0x19EF; address <= 0xFFFF; ++address) {
        ASSERT_EQ(file[144 + address - 0x19EF], readWrapped(m(), address)) << "address " << address;
    }
    EXPECT_EQ(file[144 + 0xC000 - 0x19EF], patternBytes(0x2000, test::TestRomSeeds::sysLow)[0])
        << "the top 16 KB are the system ROM in this paging";
}

TEST_F(Cassette, TheStartWordIsReadThroughThePaging) {
    // RAM and ROM get different start words so that the file size shows which was used: 0xF000
    // gives 4096 + 144 = 4240 bytes, while 0x19EF would give 59,041.
    m().state.memory.bytes[kCassetteStartWord] = 0xEF;  // RAM U0: 0x19EF
    m().state.memory.bytes[kCassetteStartWord + 1] = 0x19;
    m().state.memory.bytes[kSys + kCassetteStartWord] = 0x00;  // system ROM: 0xF000
    m().state.memory.bytes[kSys + kCassetteStartWord + 1] = 0xF0;
    m().state.latches[0x02] = 0x00;  // page 0 shows the system ROM
    refreshPaging(m());
    saveCas(m(), "rom");
    EXPECT_EQ(test::readFile(dir_ / "rom.cas").size(), 144u + 0x1000);
}

TEST_F(Cassette, StartAddressesAtTheEdges) {
    struct Case {
        int start;
        std::size_t size;
    };
    // The last address is included, so start 0xFFFF still saves one byte, and start 0 saves
    // 65,536, a count that no longer fits in 16 bits.
    for (const Case& c :
         {Case{0xFFFF, 145}, Case{0x0000, 144 + 0x10000}, Case{0xC000, 144 + 0x4000}}) {
        defaultPaging(c.start);
        // Each start gets its own file name. Saving does not shorten a file, so under a shared
        // name the 0xC000 case would keep the 65,680 bytes of the case before it.
        saveCas(m(), "edge" + std::to_string(c.start));
        const std::vector<uint8_t> file =
            test::readFile(dir_ / ("edge" + std::to_string(c.start) + ".cas"));
        ASSERT_EQ(file.size(), c.size) << "start " << c.start;
        EXPECT_EQ(file.back(), readWrapped(m(), 0xFFFF)) << "start " << c.start;
        EXPECT_EQ(file[144], readWrapped(m(), c.start)) << "start " << c.start;
    }
}

TEST_F(Cassette, SavingOverAFileKeepsItsHeaderAndItsLongerTail) {
    // Longer than the 59,041 bytes the save writes, which leaves 10,959 old bytes at the end to
    // check.
    const std::vector<uint8_t> old = patternBytes(70000, 0x55);
    test::writeFile(dir_ / "game.cas", old);
    defaultPaging(0x19EF);
    saveCas(m(), "game");
    const std::vector<uint8_t> file = test::readFile(dir_ / "game.cas");
    ASSERT_EQ(file.size(), old.size()) << "the file is not shortened";
    EXPECT_TRUE(std::equal(file.begin(), file.begin() + 144, old.begin())) << "the header is kept";
    for (int address = 0x19EF; address <= 0xFFFF; ++address) {
        ASSERT_EQ(file[144 + address - 0x19EF], readWrapped(m(), address));
    }
    EXPECT_TRUE(std::equal(file.begin() + 59041, file.end(), old.begin() + 59041))
        << "the old tail stays";
}

// An old file of 20 bytes keeps bytes 0 to 19, gets zeros in 20 to 143, and has the program from
// 144 on. The program must not move forward to where the old file ended.
TEST_F(Cassette, AShortOldFileKeepsWhatItHadOfTheHeader) {
    for (std::size_t oldSize : {1, 20, 44, 100, 143}) {
        const std::vector<uint8_t> old = patternBytes(oldSize, 0xA1);
        test::writeFile(dir_ / "short.cas", old);
        defaultPaging(0xFF00);
        saveCas(m(), "short");
        const std::vector<uint8_t> file = test::readFile(dir_ / "short.cas");
        ASSERT_EQ(file.size(), 144u + 0x100) << "old size " << oldSize;
        EXPECT_TRUE(std::equal(old.begin(), old.end(), file.begin())) << "old size " << oldSize;
        EXPECT_TRUE(std::all_of(file.begin() + oldSize, file.begin() + 144,
                                [](uint8_t b) { return b == 0; }))
            << "old size " << oldSize;
    }
}

// The extension is appended even to nothing, so an empty name is a valid save, whereas loading
// with an empty name only logs a message.
TEST_F(Cassette, AnEmptyNameSavesDotCas) {
    defaultPaging(0xFFF0);
    saveCas(m(), "");
    EXPECT_EQ(test::readFile(dir_ / ".cas").size(), 144u + 0x10);
}

TEST_F(Cassette, ASavedProgramLoadsBackIntoRam) {
    const std::vector<uint8_t> ram = patternBytes(0x10000, 0x63);
    std::copy(ram.begin(), ram.end(), m().state.memory.bytes.begin());
    // The start word has to equal kCassetteStart for this round trip: the loader does not look at
    // the saved start address, so a program saved from elsewhere would come back shifted.
    defaultPaging(0x19EF);
    // Recorded before the RAM is wiped, since the paged view is what the file holds.
    std::vector<uint8_t> visible;
    for (int address = 0x19EF; address <= 0xFFFF; ++address) {
        visible.push_back(static_cast<uint8_t>(readWrapped(m(), address)));
    }
    saveCas(m(), "trip");
    std::fill(m().state.memory.bytes.begin(), m().state.memory.bytes.begin() + 0x10000, 0);
    loadCas(m(), "trip.cas");
    EXPECT_TRUE(
        std::equal(visible.begin(), visible.end(), m().state.memory.bytes.begin() + kCassetteStart))
        << "RAM from 0x19EF to 0xBFFF comes back, and what was visible at 0xC000-0xFFFF lands in "
           "U3";
    // The trip does not restore U3's own bytes: the file held the system ROM shown at 0xC000, and
    // that now sits in RAM.
    EXPECT_EQ(m().state.memory.bytes[0xC000], patternBytes(0x2000, test::TestRomSeeds::sysLow)[0]);
}

TEST_F(Cassette, RefusedNamesTouchNothing) {
    const test::SnapshotFields before = test::stateOf(m());
    const std::vector<std::string> filesBefore = test::filesIn(dir_.path());
    for (const std::string& name : test::refusedNames()) {
        m().notices.queue.clear();
        loadCas(m(), name);
        EXPECT_EQ(m().notices.queue.size(), 1u) << name;
        // Emptied between load and save, so that each of the two must post its own notice.
        m().notices.queue.clear();
        saveCas(m(), name);
        EXPECT_EQ(m().notices.queue.size(), 1u) << name;
        EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
    }
    test::expectSameState(test::stateOf(m()), before);
    EXPECT_EQ(test::filesIn(dir_.path()), filesBefore);
}

TEST_F(Cassette, ASaveThatCannotBeWrittenKeepsWhatIsThere) {
    // A directory occupying the target name makes the save fail without needing special rights.
    std::filesystem::create_directory(dir_ / "taken.cas");
    saveCas(m(), "taken");
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "taken.cas"));

    const std::vector<uint8_t> old = patternBytes(2000, 0x17);
    test::SmallDisk disk("256k");
    if (!disk.mounted()) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    // The old file has to be written before the disk is filled, as there would be no room for it
    // afterwards.
    test::writeFile(disk.dir() / "full.cas", old);
    disk.fillUp("filler");
    m().directory = disk.dir().str();
    m().notices.queue.clear();
    // This start asks for 59,041 bytes, far more than the 2000 the old file occupies.
    defaultPaging(0x19EF);
    saveCas(m(), "full");
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
    EXPECT_EQ(test::readFile(disk.dir() / "full.cas"), old) << "the old file byte for byte";
    // The exact listing also shows that the failed save left no extra file behind.
    EXPECT_EQ(test::filesIn(disk.dir().path()), (std::vector<std::string>{"filler", "full.cas"}));
}

TEST_F(Cassette, AnOldFileThatCannotBeReadIsNotOverwritten) {
    const std::vector<uint8_t> old = patternBytes(500, 0x29);
    test::writeFile(dir_ / "locked.cas", old);
    std::filesystem::permissions(dir_ / "locked.cas", std::filesystem::perms::none);
    if (std::ifstream(dir_ / "locked.cas")) {
        GTEST_SKIP() << "this process reads files without read permission (root)";
    }
    saveCas(m(), "locked");
    // Access is given back before the assertions, because ASSERT_EQ may leave the test early and
    // readFile must be able to open the file.
    std::filesystem::permissions(dir_ / "locked.cas", std::filesystem::perms::owner_all);
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(test::readFile(dir_ / "locked.cas"), old);
}

}  // namespace
}  // namespace k8
