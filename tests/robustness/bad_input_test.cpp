// Bad input from the user's side: media files that are empty, a byte short of their full
// size or a byte over it, garbage, directories where a file is expected, files that cannot be
// read, and names that would leave the working directory. Each case names the message the user
// sees (an error box, a line in the message log, or nothing) and proves that the machine and the
// files are as they were, or, where the file is usable, exactly what it changed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/hardware/reset.h"
#include "core/media/cartridge.h"
#include "core/media/cassette.h"
#include "core/media/snapshot.h"
#include "core/run/emulation.h"
#include "robustness/robustness_support.h"
#include "video/renderer.h"

namespace k8 {
namespace {

namespace fs = std::filesystem;
using test::patternBytes;
using test::writeFile;

// Tail shared by the refusals of a bad name. It starts with the closing quote, so a row writes
// "Invalid file name \"" plus the name in front of it and gets the whole text.
const std::string kInvalidName =
    "\": give a file name in the working directory, without a path or \"..\".";

// Builds a full-size file that the snapshot loader accepts: pattern bytes everywhere, then the ten
// characters of the magic over the start, without the literal's terminating zero. The other header
// fields keep pattern values, so two seeds give two different machines.
std::vector<uint8_t> validSnapshot(uint8_t seed) {
    std::vector<uint8_t> bytes = patternBytes(kSnapshotSize, seed);
    std::copy_n("KESTREL801", 10, bytes.begin());
    return bytes;
}

// Overwrites the start of its own copy of the bytes and leaves the length alone. The text must not
// be longer than the bytes, because std::copy does not grow the vector.
std::vector<uint8_t> withText(std::vector<uint8_t> bytes, const std::string& text) {
    std::copy(text.begin(), text.end(), bytes.begin());
    return bytes;
}

enum class Medium { Snapshot, Cassette, Cartridge };

// The machine works in "work/" inside the test directory; files outside it must stay out of
// reach.
struct RefusedLoad {
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char* label;
    Medium medium;
    // Runs after SetUp and before the test records the files, so what it creates belongs to the
    // state that must stay unchanged.
    std::function<void(const fs::path& outer, const fs::path& work)> prepare;
    std::string file;     // the name the panel passes
    std::string box;      // the error box's text, empty for none
    std::string logLine;  // the message log's new line, empty for none
};

// GoogleTest finds this by argument-dependent lookup and prints the label for a failing row;
// without it the parameter would appear as a dump of raw bytes.
void PrintTo(const RefusedLoad& load, std::ostream* out) {
    *out << load.label;
}

void load(Machine& m, Medium medium, const std::string& file) {
    switch (medium) {
        case Medium::Snapshot: loadSnapshot(m, file); break;
        case Medium::Cassette: loadCas(m, file); break;
        case Medium::Cartridge: loadCrt(m, file); break;
    }
}

// Returns a step for RefusedLoad::prepare that writes one file into work/. The bytes are captured
// by value because the table outlives this call; the name is captured as a bare pointer, so pass a
// string literal.
auto fileOf(const char* name, std::vector<uint8_t> bytes) {
    return [name, bytes](const fs::path&, const fs::path& work) { writeFile(work / name, bytes); };
}

// Puts a directory where the loader expects a file. As in fileOf, only the pointer to the name is
// kept.
auto directoryNamed(const char* name) {
    return [name](const fs::path&, const fs::path& work) { fs::create_directory(work / name); };
}

// A usable file where the refused name points, so a loader that followed the name would change
// the machine.
auto usableEverywhere(const char* name) {
    // The copy in outer is what "../x.tvs" reaches from work/, the one in work/sub what
    // "sub/x.tvs" reaches. Snapshot bytes also serve the cassette and cartridge rows, since those
    // formats are loaded from plain pattern bytes elsewhere in these tests.
    return [name](const fs::path& outer, const fs::path& work) {
        std::vector<uint8_t> bytes = validSnapshot(0x3C);
        writeFile(outer / name, bytes);
        fs::create_directory(work / "sub");
        writeFile(work / "sub" / name, bytes);
    };
}

// Three outcomes appear in the table: an error box, a log line, or silence. The silent rows are
// cassettes of 0, 1, 143 and 144 bytes: program data starts after a 144-byte header, so none of
// them holds a byte to load. A cassette that cannot be opened gives a log line, while a snapshot
// in the same state gives a box.
const std::vector<RefusedLoad>& refusedLoads() {
    static const std::vector<RefusedLoad> loads = {
        {"SnapshotOfNoBytes", Medium::Snapshot, fileOf("x.tvs", {}), "x.tvs", kSnapshotNotValid,
         ""},
        {"SnapshotOfOneByte", Medium::Snapshot, fileOf("x.tvs", {'K'}), "x.tvs", kSnapshotNotValid,
         ""},
        {"SnapshotMagicOneByteShort", Medium::Snapshot,
         fileOf("x.tvs", {'K', 'E', 'S', 'T', 'R', 'E', 'L', '8', '0'}), "x.tvs", kSnapshotNotValid,
         ""},
        {"SnapshotOfGarbage", Medium::Snapshot, fileOf("x.tvs", patternBytes(kSnapshotSize, 0x5D)),
         "x.tvs", kSnapshotNotValid, ""},
        {"SnapshotWithAnotherLastDigit", Medium::Snapshot,
         fileOf("x.tvs", withText(validSnapshot(0x21), "KESTREL802")), "x.tvs", kSnapshotNotValid,
         ""},
        {"SnapshotThatIsADirectory", Medium::Snapshot, directoryNamed("x.tvs"), "x.tvs",
         kSnapshotNotValid, ""},
        {"SnapshotThatIsNotThere", Medium::Snapshot, fileOf("other.tvs", validSnapshot(1)), "x.tvs",
         kSnapshotNotValid, ""},
        {"SnapshotWithNoNameChosen", Medium::Snapshot, fileOf("x.tvs", validSnapshot(2)), "",
         kSnapshotNotValid, ""},
        {"SnapshotInASubdirectory", Medium::Snapshot, usableEverywhere("x.tvs"), "sub/x.tvs",
         "Invalid file name \"sub/x.tvs" + kInvalidName, ""},
        {"SnapshotUpOneDirectory", Medium::Snapshot, usableEverywhere("x.tvs"), "../x.tvs",
         "Invalid file name \"../x.tvs" + kInvalidName, ""},
        {"SnapshotWithABackslash", Medium::Snapshot, usableEverywhere("x.tvs"), "sub\\x.tvs",
         "Invalid file name \"sub\\x.tvs" + kInvalidName, ""},
        {"CassetteOfNoBytes", Medium::Cassette, fileOf("y.cas", {}), "y.cas", "", ""},
        {"CassetteOfOneByte", Medium::Cassette, fileOf("y.cas", {0x41}), "y.cas", "", ""},
        {"CassetteHeaderOneByteShort", Medium::Cassette, fileOf("y.cas", patternBytes(143, 9)),
         "y.cas", "", ""},
        {"CassetteOfTheHeaderAlone", Medium::Cassette, fileOf("y.cas", patternBytes(144, 9)),
         "y.cas", "", ""},
        {"CassetteThatIsADirectory", Medium::Cassette, directoryNamed("y.cas"), "y.cas", "",
         "Cassette file cannot be read: y.cas"},
        {"CassetteThatIsNotThere", Medium::Cassette, fileOf("z.cas", patternBytes(500, 3)), "y.cas",
         "", "Cassette file cannot be read: y.cas"},
        {"CassetteUpOneDirectory", Medium::Cassette, usableEverywhere("y.cas"), "../y.cas",
         "Invalid file name \"../y.cas" + kInvalidName, ""},
        {"CassetteInASubdirectory", Medium::Cassette, usableEverywhere("y.cas"), "sub/y.cas",
         "Invalid file name \"sub/y.cas" + kInvalidName, ""},
        {"CartridgeUpOneDirectory", Medium::Cartridge, usableEverywhere("c.crt"), "../c.crt",
         "Invalid file name \"../c.crt" + kInvalidName, ""},
        {"CartridgeByAbsolutePath", Medium::Cartridge, usableEverywhere("c.crt"), "/tmp/c.crt",
         "Invalid file name \"/tmp/c.crt" + kInvalidName, ""},
    };
    // The table is a function-local static, so the reference stays valid for the whole run.
    return loads;
}

class RefusedLoads : public ::testing::TestWithParam<RefusedLoad> {
protected:
    // The order matters: work/ must exist before the ROM set is written into it, and the ROM set
    // must be there before the cold start reads it. The state is altered last, since a cold start
    // would overwrite it.
    void SetUp() override {
        fs::create_directory(work_);
        test::writeTestRomSet(work_);
        m_ = test::coldMachine(work_);
        // A machine that is not at its cold-start values, so a partial load would show.
        m_->state.cpu.a = 0x42;
        m_->state.cpu.pc = 0x1234;
        m_->state.latches[0x02] = 0x20;
        m_->state.crtc[14] = 7;
        m_->state.keys[3] = 0x10;
        // Only the name is set. No cold start follows in these tests, so a file of this name need
        // not exist.
        m_->cartridgeFile = "plugged.crt";
        // The latch above was written straight into the state and not through a port, so the
        // paging has to be brought into line by hand.
        refreshPaging(*m_);
        // Marks the area where a cassette program would land. 13 is odd, so each run of 256 bytes
        // holds 256 different values (k = 20 gives 260, stored as 4), and a stray write is
        // unlikely to match what was there.
        for (int k = 0; k < 0x4000; ++k) {
            m_->state.memory.bytes[kCassetteStart + k] = static_cast<uint8_t>(k * 13);
        }
    }
    test::TempDir dir_;
    // Built from dir_, so dir_ has to stay declared before it.
    fs::path work_ = dir_ / "work";
    std::unique_ptr<Machine> m_;
};

// Prepares the files, records machine, files and log count, makes one load, then compares. The
// file record is taken from dir_, one level above work/, so that a file written beside work/ would
// show as well.
TEST_P(RefusedLoads, ShowTheirMessageAndChangeNothing) {
    const RefusedLoad& c = GetParam();
    c.prepare(dir_.path(), work_);
    const test::MachineWitness machineBefore = test::witnessOf(*m_);
    const test::DirectoryContents filesBefore = test::contentsOf(dir_.path());
    // The cold start may have logged lines of its own, so the checks below use the growth of this
    // counter and not its value.
    const std::size_t logBefore = m_->logs.message.added;

    load(*m_, c.medium, c.file);

    if (c.box.empty()) {
        // The streamed text is evaluated only when the check fails, that is when the queue holds a
        // notice, so front() is not called on an empty queue.
        EXPECT_TRUE(m_->notices.queue.empty()) << m_->notices.queue.front().text;
    } else {
        // ASSERT, not EXPECT: the lines after it index the first notice and must not run on an
        // empty queue.
        ASSERT_EQ(m_->notices.queue.size(), 1u);
        EXPECT_EQ(m_->notices.queue[0].kind, NoticeKind::ErrorBox);
        EXPECT_EQ(m_->notices.queue[0].title, "Error");
        EXPECT_EQ(m_->notices.queue[0].text, c.box);
    }
    if (c.logLine.empty()) {
        EXPECT_EQ(m_->logs.message.added, logBefore);
    } else {
        ASSERT_EQ(m_->logs.message.added, logBefore + 1);
        EXPECT_EQ(m_->logs.message.lines.back(), c.logLine);
    }
    // This must also hold for rows that have just queued a box or logged a line, so the witness
    // has to leave notices and the message log out.
    EXPECT_TRUE(test::witnessOf(*m_) == machineBefore) << "the machine changed";
    EXPECT_TRUE(test::contentsOf(dir_.path()) == filesBefore) << "the files changed";
}

INSTANTIATE_TEST_SUITE_P(Table, RefusedLoads, ::testing::ValuesIn(refusedLoads()),
                         [](const ::testing::TestParamInfo<RefusedLoad>& info) {
                             // Gives names such as
                             // Table/RefusedLoads.ShowTheirMessageAndChangeNothing/SnapshotOfNoBytes,
                             // by which a single row can be run with a filter.
                             return std::string(info.param.label);
                         });

// A file without read permission, as an ordinary user (root would read it anyway).
TEST(UnreadableFiles, LoadNothingAndSayWhy) {
    test::TempDir dir;
    test::writeTestRomSet(dir.path());
    std::unique_ptr<Machine> m = test::coldMachine(dir.path());
    writeFile(dir / "locked.tvs", validSnapshot(0x44));
    writeFile(dir / "locked.cas", patternBytes(1000, 0x45));
    fs::permissions(dir / "locked.tvs", fs::perms::none);
    fs::permissions(dir / "locked.cas", fs::perms::none);
    // Locked only now, because the cold start above had to read this ROM file.
    fs::permissions(dir / "TVC12_D3.rom", fs::perms::none);

    // The checks return text instead of using EXPECT: "" for a pass, "skip", or the reason for a
    // failure. It is judged further down, once the permissions are restored.
    const std::string verdict = test::asOrdinaryUser([&m]() -> std::string {
        // If the locked file opens all the same, permissions do not bind this process and the
        // loads below would prove nothing.
        if (std::ifstream(fs::path(m->directory) / "locked.tvs")) {
            return "skip";
        }
        const test::MachineWitness before = test::witnessOf(*m);
        loadSnapshot(*m, "locked.tvs");
        if (m->notices.queue.size() != 1 || m->notices.queue[0].text != kSnapshotNotValid) {
            return "the snapshot load did not say \"Snapshot not valid!\"";
        }
        loadCas(*m, "locked.cas");
        if (m->logs.message.lines.empty() ||
            m->logs.message.lines.back() != "Cassette file cannot be read: locked.cas") {
            return "the cassette load did not say that the file cannot be read";
        }
        // Has to come before the cold start below, which sets the machine up anew and would make
        // the comparison meaningless.
        if (!(test::witnessOf(*m) == before)) {
            return "the machine changed";
        }
        // A ROM file that cannot be read stops the cold start at that file.
        const RomLoadResult result = coldStart(*m);
        return !result.ok && result.failedFile == "TVC12_D3.rom"
                   ? ""
                   : "a locked ROM file did not stop the cold start";
    });
    // Restored before the verdict is looked at, since GTEST_SKIP leaves the test at once.
    fs::permissions(dir / "locked.tvs", fs::perms::owner_all);
    fs::permissions(dir / "locked.cas", fs::perms::owner_all);
    fs::permissions(dir / "TVC12_D3.rom", fs::perms::owner_all);
    if (verdict == "skip") {
        GTEST_SKIP() << "this process reads files without read permission";
    }
    EXPECT_EQ(verdict, "");
}

// Saves under names that leave the directory, or onto a directory: an error box, no file
// written anywhere, the machine as it was.
TEST(RefusedSaves, WriteNothingAnywhere) {
    test::TempDir dir;
    const fs::path work = dir / "work";
    // Directories that carry the names of the files to be saved, so the name itself is valid and
    // the save fails only when it comes to the target. The first call creates work/ as well.
    fs::create_directories(work / "taken.tvs");
    fs::create_directories(work / "taken.cas");
    fs::create_directories(work / "sub");
    test::writeTestRomSet(work);
    std::unique_ptr<Machine> m = test::coldMachine(work);
    struct Save {
        Medium medium;
        // Given without an extension; the save adds it, so "../up" is reported as "../up.tvs" or
        // "../up.cas".
        std::string name;
        // Only the start of the expected text, as more may follow it.
        std::string box;
    };
    const Save saves[] = {
        {Medium::Snapshot, "../up", "Invalid file name \"../up.tvs" + kInvalidName},
        {Medium::Snapshot, "sub/in", "Invalid file name \"sub/in.tvs" + kInvalidName},
        {Medium::Cassette, "../up", "Invalid file name \"../up.cas" + kInvalidName},
        {Medium::Cassette, "sub\\in", "Invalid file name \"sub\\in.cas" + kInvalidName},
        {Medium::Snapshot, "taken", "Cannot write \"taken.tvs\""},
        {Medium::Cassette, "taken", "Cannot save \"taken.cas\""},
    };
    for (const Save& save : saves) {
        SCOPED_TRACE(save.name);
        const test::MachineWitness machineBefore = test::witnessOf(*m);
        const test::DirectoryContents filesBefore = test::contentsOf(dir.path());
        if (save.medium == Medium::Snapshot) {
            saveSnapshot(*m, save.name);
        } else {
            saveCas(*m, save.name);
        }
        // Counts this round's notice alone, which works because the queue is cleared at the end of
        // each round.
        ASSERT_EQ(m->notices.queue.size(), 1u);
        EXPECT_EQ(m->notices.queue[0].kind, NoticeKind::ErrorBox);
        // rfind with position 0 can match only at index 0, so this is a "starts with" test: 0 on a
        // match, npos otherwise.
        EXPECT_EQ(m->notices.queue[0].text.rfind(save.box, 0), 0u) << m->notices.queue[0].text;
        EXPECT_TRUE(test::witnessOf(*m) == machineBefore) << "the machine changed";
        EXPECT_TRUE(test::contentsOf(dir.path()) == filesBefore) << "a file was written";
        m->notices.queue.clear();
    }
}

// --- files that load: what exactly they change -------------------------------------------------

class UsableEdges : public ::testing::Test {
protected:
    // Fills all of memory after the cold start, ROM areas and the part behind MemoryImage included
    // (k = 1 gives 0xA5), so that untouched bytes can be told from loaded or cleared ones. A test
    // that needs the ROMs has to cold start again.
    void SetUp() override {
        test::writeTestRomSet(dir_.path());
        m_ = test::coldMachine(dir_.path());
        for (std::size_t k = 0; k < m_->state.memory.bytes.size(); ++k) {
            m_->state.memory.bytes[k] = static_cast<uint8_t>(0xA0 ^ (k * 5));
        }
    }
    test::TempDir dir_;
    std::unique_ptr<Machine> m_;
};

TEST_F(UsableEdges, ASnapshotOneByteShortKeepsTheLastMemoryByte) {
    const std::vector<uint8_t> file = validSnapshot(0x12);
    // Drops the final byte, which is the one for address kMemoryImageSize - 1. The load must take
    // the rest without a message.
    writeFile(dir_ / "short.tvs", std::vector<uint8_t>(file.begin(), file.end() - 1));
    const uint8_t lastBefore = m_->state.memory.bytes[kMemoryImageSize - 1];
    loadSnapshot(*m_, "short.tvs");
    EXPECT_TRUE(m_->notices.queue.empty());
    EXPECT_TRUE(std::equal(file.begin() + kSnapshotHeaderSize, file.end() - 1,
                           m_->state.memory.bytes.begin()));
    EXPECT_EQ(m_->state.memory.bytes[kMemoryImageSize - 1], lastBefore);
}

TEST_F(UsableEdges, ASnapshotOneByteOverIgnoresTheExtraByte) {
    std::vector<uint8_t> file = validSnapshot(0x13);
    file.push_back(0xEE);
    writeFile(dir_ / "long.tvs", file);
    // The memory buffer is longer than MemoryImage. The extra byte 0xEE would land at the first
    // position of this part if the load did not stop at the image's size.
    const std::vector<uint8_t> behindImage(m_->state.memory.bytes.begin() + kMemoryImageSize,
                                           m_->state.memory.bytes.end());
    loadSnapshot(*m_, "long.tvs");
    EXPECT_TRUE(m_->notices.queue.empty());
    EXPECT_TRUE(std::equal(file.begin() + kSnapshotHeaderSize, file.end() - 1,
                           m_->state.memory.bytes.begin()));
    EXPECT_TRUE(std::equal(behindImage.begin(), behindImage.end(),
                           m_->state.memory.bytes.begin() + kMemoryImageSize))
        << "nothing is written behind MemoryImage";
}

// Every field at the top or bottom of what its bytes can say: the machine brings each into the
// range it holds, then runs, takes a CRTC write and draws its screen without going out of its
// buffers (the sanitizer build checks the last part).
TEST_F(UsableEdges, ASnapshotWithEveryFieldAtItsExtremesIsBroughtIntoRange) {
    // The largest value, the smallest and -1. The smallest is written as a subtraction because the
    // literal 0x80000000 is unsigned and would be a narrowing error inside the braces.
    for (const int32_t extreme : {int32_t{0x7FFFFFFF}, int32_t{-0x7FFFFFFF - 1}, int32_t{-1}}) {
        SCOPED_TRACE(extreme);
        // Ends 64 bytes into the memory image, which is enough for a load. Header bytes that no
        // putWord call reaches stay at 0xFF, the top of a one-byte field.
        std::vector<uint8_t> file(kSnapshotHeaderSize + 64, 0xFF);
        std::copy_n("KESTREL801", 10, file.begin());
        // Stores a word with its low byte first: 0x7FFFFFFF becomes FF FF FF 7F. The cast to
        // unsigned keeps the shift independent of the sign.
        const auto putWord = [&file](int offset, int32_t value) {
            for (int k = 0; k < 4; ++k) {
                file[offset + k] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
            }
        };
        // The three loops cover 9, 4 and 19 consecutive words; each end offset is exclusive.
        for (int offset = 49; offset < 85; offset += 4)
            putWord(offset, extreme);
        for (int offset = 403; offset < 419; offset += 4)
            putWord(offset, extreme);
        for (int offset = 499; offset < 575; offset += 4)
            putWord(offset, extreme);
        writeFile(dir_ / "extreme.tvs", file);

        loadSnapshot(*m_, "extreme.tvs");
        ASSERT_TRUE(m_->notices.queue.empty());
        const CpuState& c = m_->state.cpu;
        EXPECT_EQ(c.a, 0xFF);
        EXPECT_EQ(c.lAlt, 0xFF);
        // The sum is 8 when each of the eight flags comes out as 1.
        EXPECT_EQ(c.f.s + c.f.z + c.f.f5 + c.f.h + c.f.f3 + c.f.pv + c.f.n + c.f.c, 8);
        // Keeps the low 16 bits: 0xFFFF for the largest value and for -1, but 0 for the smallest.
        EXPECT_EQ(c.pc, extreme & 0xFFFF);
        EXPECT_EQ(c.sp, extreme & 0xFFFF);
        EXPECT_EQ(c.ix, extreme & 0xFFFF);
        EXPECT_EQ(c.i, extreme & 0xFF);
        EXPECT_EQ(c.iff1, 1);
        EXPECT_EQ(c.im, 0) << "an interrupt mode outside 0..2 becomes 0";
        EXPECT_EQ(m_->state.loop.intRequest, 1);
        EXPECT_EQ(m_->state.reservedA, extreme) << "reserved words are kept as they are";
        EXPECT_EQ(m_->state.crtc[14], extreme & 0xFF);
        // The mask keeps the selected register number within 0..31: 31, 0 and 31 for the three
        // rounds.
        EXPECT_EQ(m_->state.crtc[kCrtcSelect], extreme & 0x1F);

        portOut(*m_, 0x70, 14);
        portOut(*m_, 0x71, 0xFF);
        // The write supplies the high byte, and the low byte is still the snapshot's: 17 * 65535 =
        // 1114095 for the largest value and -1, 17 * 65280 = 1109760 for the smallest.
        EXPECT_EQ(m_->state.loop.framePeriod, 17 * (0xFF * 256 + (extreme & 0xFF)));
        enterEmulation(*m_);
        EXPECT_EQ(runPass(*m_), PassResult::SliceEnded);
        ScreenBits screen;
        renderFrame(*m_, screen);
        // Keeps notices of the run out of the next round, which asserts an empty queue after its
        // load.
        m_->notices.queue.clear();
    }
}

TEST_F(UsableEdges, ACassetteLargerThanMemoryFillsItToTheEndAndSaysSo) {
    const std::size_t room = kMemoryImageSize - kCassetteStart;
    // The 144-byte header, exactly as much program as fits, and 4096 bytes more; that surplus is
    // the number the log line must name.
    const std::vector<uint8_t> file = patternBytes(144 + room + 4096, 0x31);
    writeFile(dir_ / "huge.cas", file);
    const std::vector<uint8_t> before(m_->state.memory.bytes.begin(), m_->state.memory.bytes.end());
    loadCas(*m_, "huge.cas");
    EXPECT_TRUE(m_->notices.queue.empty());
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + kCassetteStart,
                           m_->state.memory.bytes.begin()));
    EXPECT_TRUE(std::equal(file.begin() + 144, file.begin() + 144 + room,
                           m_->state.memory.bytes.begin() + kCassetteStart));
    EXPECT_TRUE(std::equal(before.begin() + kMemoryImageSize, before.end(),
                           m_->state.memory.bytes.begin() + kMemoryImageSize))
        << "nothing is written behind MemoryImage";
    ASSERT_FALSE(m_->logs.message.lines.empty());
    EXPECT_EQ(m_->logs.message.lines.back(),
              "Cassette program too long: 4096 bytes past the end of memory not loaded");
}

// Cartridges of any size plug their first 16 KB at the next cold start and nothing else.
TEST_F(UsableEdges, CartridgesOfEverySizePlugTheirFirst16KB) {
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, std::size_t{0x3FFF}, std::size_t{0x4000},
          std::size_t{0x4001}, std::size_t{1 << 20}}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> file = patternBytes(size, 0x61);
        writeFile(dir_ / "big.crt", file);
        const test::MachineWitness before = test::witnessOf(*m_);
        loadCrt(*m_, "big.crt");
        EXPECT_TRUE(m_->notices.queue.empty());
        EXPECT_EQ(m_->cartridgeFile, "big.crt");
        // The witness includes the cartridge name, the one thing that loadCrt may change. The old
        // name is put back for the comparison, then the new one is set again for the cold start.
        m_->cartridgeFile = before.cartridge;
        EXPECT_TRUE(test::witnessOf(*m_) == before) << "choosing a cartridge changes nothing else";
        m_->cartridgeFile = "big.crt";

        ASSERT_TRUE(coldStart(*m_).ok);
        // 0x3FFF bytes are used in full, while 0x4001 bytes lose their last one.
        const std::size_t used = std::min<std::size_t>(size, 0x4000);
        const uint8_t* cart = m_->state.memory.bytes.data() + kCart;
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + used, cart));
        // In the first round the file is empty and the slot still held SetUp's pattern, so zeros
        // show that the cold start clears what the file does not fill.
        EXPECT_TRUE(std::all_of(cart + used, cart + 0x4000, [](uint8_t b) { return b == 0; }));
        // A copy that ran past 16 KB would show here, as it does not stop before the byte that
        // follows the slot.
        EXPECT_EQ(m_->state.memory.bytes[kSys], test::TestRomSeeds::sysLow)
            << "the system ROM after CART is intact";
    }
}

// ROM files and the disk image: short and long files are no error; a directory or a missing
// file stops the cold start at that file ("Rom File error: ", after which the program ends).
struct RomFileCase {
    const char* file;
    // The most bytes taken from the file; a shorter file leaves the rest of the slot zero.
    std::size_t slot;
    int offset;  // into MemoryImage; -1 for drive A's buffer
    bool fullOnly;
};

class RomFilesOfAnyLength : public ::testing::TestWithParam<RomFileCase> {};

void PrintTo(const RomFileCase& c, std::ostream* out) {
    *out << c.file;
}

TEST_P(RomFilesOfAnyLength, LandInTheirSlotOrStopTheColdStart) {
    const RomFileCase& c = GetParam();
    if (c.fullOnly && !kFullBuild) {
        GTEST_SKIP() << "the small build reads no HBF ROM and no disk image";
    }
    test::TempDir dir;
    test::writeTestRomSet(dir.path());
    // Nothing, one byte, both sides of the slot's size and 5 MB. For a slot of 0x2000 the middle
    // sizes are 0x1FFF, 0x2000 and 0x2001.
    for (const std::size_t size :
         {std::size_t{0}, std::size_t{1}, c.slot - 1, c.slot, c.slot + 1, std::size_t{5} << 20}) {
        SCOPED_TRACE(size);
        const std::vector<uint8_t> file = patternBytes(size, 0x9B);
        writeFile(dir / c.file, file);
        // A new machine each round, so no bytes of the previous file can pass for this one's.
        std::unique_ptr<Machine> m = test::coldMachine(dir.path());
        const std::size_t used = std::min(size, c.slot);
        const uint8_t* landed =
            c.offset >= 0 ? m->state.memory.bytes.data() + c.offset : m->disks[0].data();
        EXPECT_TRUE(std::equal(file.begin(), file.begin() + used, landed));
        EXPECT_TRUE(std::all_of(landed + used, landed + c.slot, [](uint8_t b) { return b == 0; }));
        if (c.offset < 0) {
            const std::vector<uint8_t>& driveA = m->disks[0];
            EXPECT_TRUE(std::all_of(driveA.begin() + c.slot, driveA.end(), [](uint8_t b) {
                return b == 0;
            })) << "drive A's buffer past the image stays zero";
        }
    }
    // First a directory under the file's name, then nothing at all. remove_all clears the file of
    // the last round above, and after that the directory.
    for (const bool directory : {true, false}) {
        fs::remove_all(dir / c.file);
        if (directory) {
            fs::create_directory(dir / c.file);
        }
        // Not test::coldMachine, which hands back only the machine: here the result of the cold
        // start is what counts.
        std::unique_ptr<Machine> m = makeMachine();
        m->directory = dir.str();
        const RomLoadResult result = coldStart(*m);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.failedFile, c.file);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RomFilesOfAnyLength,
                         ::testing::Values(RomFileCase{"TVC12_D4.rom", 0x2000, kSys, false},
                                           RomFileCase{"TVC12_D3.rom", 0x2000, kSys + 0x2000,
                                                       false},
                                           RomFileCase{"TVC12_D7.rom", 0x2000, kExt, false},
                                           RomFileCase{"hbf.rom", 0x4000, kHbfRom, true},
                                           RomFileCase{"proba.dsk", kDiskImageBytes, -1, true}),
                         [](const ::testing::TestParamInfo<RomFileCase>& info) {
                             std::string name = info.param.file;
                             // A dot is not allowed in a test name, so "hbf.rom" becomes
                             // "hbf_rom".
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

}  // namespace
}  // namespace k8
