// The default snapshot "alap.tvs": made at run time from the ROM set in the machine's directory,
// written to its file and loaded; the live machine's stops and extras do not leak into it.

#include <gtest/gtest.h>

#include <filesystem>

#include "core/hardware/memory.h"
#include "core/media/cartridge.h"
#include "core/media/default_snapshot.h"
#include "core/media/snapshot.h"
#include "media_test_support.h"

namespace k8 {
namespace {

using test::TempDir;

// A tiny system ROM: it maps the ROM into page 3 and jumps there, maps RAM U0 into page 0 and U2
// into page 2, sets up the stack, the cassette start word and a known RAM pattern, and loops.
const std::vector<uint8_t> kTinySystemRom = {
    0x3E, 0x40,        // 0000 LD A,0x40
    0xD3, 0x02,        // 0002 OUT (0x02),A   page 3 = SYS
    0xC3, 0x07, 0xC0,  // 0004 JP 0xC007
    0x3E, 0x70,        // 0007 LD A,0x70
    0xD3, 0x02,        // 0009 OUT (0x02),A   page 0 = U0, page 2 = U2
    0x31, 0x74, 0x16,  // 000B LD SP,0x1674
    0x21, 0xEF, 0x19,  // 000E LD HL,0x19EF
    0x22, 0x22, 0x17,  // 0011 LD (0x1722),HL
    0x3E, 0xA5,        // 0014 LD A,0xA5
    0x32, 0x00, 0x30,  // 0016 LD (0x3000),A
    0x32, 0x00, 0x90,  // 0019 LD (0x9000),A
    0xED, 0x56,        // 001C IM 1
    0xF3,              // 001E DI
    0x18, 0xFE,        // 001F JR $
};
// The closing JR $ sits at ROM offset 0x1F, and page 3 starts at 0xC000. Its displacement 0xFE is
// -2, counted from the next instruction at 0xC021, so it jumps back to 0xC01F for good.
constexpr int kTinyRestPc = 0xC01F;

// The full test set is written first and its TVC12_D4.rom then replaced, so the order matters. The
// 33 bytes of code are padded with zeros to 0x2000, the 8 KB size of that ROM file.
void writeTinyRomSet(const std::filesystem::path& dir) {
    test::writeTestRomSet(dir);
    std::vector<uint8_t> rom = kTinySystemRom;
    rom.resize(0x2000, 0);
    test::writeFile(dir / "TVC12_D4.rom", rom);
}

// Each test gets a cold machine whose directory holds the tiny ROM set. The machine is made in
// SetUp and not in a member initialiser, because the ROM files must be in dir_ first. The ROM code
// leaves known values behind (PC 0xC01F, 0xA5 at 0x3000), so a test can tell the default snapshot
// from any other state.
class DefaultSnapshot : public ::testing::Test {
protected:
    void SetUp() override {
        writeTinyRomSet(dir_.path());
        m_ = test::coldMachine(dir_.path());
    }
    Machine& m() { return *m_; }
    TempDir dir_;
    std::unique_ptr<Machine> m_;
};

TEST_F(DefaultSnapshot, IsTheMachineAtRestAfterAColdStartWithThisRomSet) {
    const std::optional<std::vector<uint8_t>> made = buildDefaultSnapshot(m());
    ASSERT_TRUE(made.has_value());
    const std::vector<uint8_t>& file = *made;
    ASSERT_EQ(file.size(), kDefaultSnapshotSize);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 10), "KESTREL801");

    // The file is applied to a fresh machine, so the registers checked below come from the
    // snapshot and not from the machine that built it.
    auto loaded = makeMachine();
    ASSERT_TRUE(applySnapshot(*loaded, file));
    EXPECT_EQ(loaded->state.cpu.pc, kTinyRestPc);
    EXPECT_EQ(loaded->state.cpu.sp, 0x1674);
    EXPECT_EQ(loaded->state.cpu.im, 1);
    EXPECT_EQ(loaded->state.cpu.a, 0xA5);
    // The latch keeps the last value written to port 2: 0x40 from the first OUT is replaced by
    // 0x70 from the second.
    EXPECT_EQ(loaded->state.latches[0x02], 0x70);
    // The memory image follows the header, so image index 0x3000 is at file offset
    // kSnapshotHeaderSize + 0x3000.
    const int memory = kSnapshotHeaderSize;
    EXPECT_EQ(file[memory + 0x3000], 0xA5) << "RAM U0 as the ROM code set it";
    EXPECT_EQ(file[memory + 0x9000], 0xA5) << "RAM U2";
    // The Z80 stores HL low byte first, so 0x19EF becomes 0xEF at 0x1722 and 0x19 at 0x1723.
    EXPECT_EQ(file[memory + 0x1722], 0xEF);
    EXPECT_EQ(file[memory + 0x1723], 0x19);
    EXPECT_TRUE(
        std::equal(kTinySystemRom.begin(), kTinySystemRom.end(), file.begin() + memory + kSys))
        << "the system ROM of this directory";
    EXPECT_EQ(file[memory + kExt], test::TestRomSeeds::ext);
    EXPECT_EQ(file[memory + kCart], 0) << "no cartridge";
}

TEST_F(DefaultSnapshot, ChoosingAlapRewritesItsFileAndLoadsTheDefault) {
    // The user once saved another machine under that name.
    m().state.cpu.pc = 0x1234;
    m().state.memory.bytes[0x3000] = 0x11;
    saveSnapshot(m(), "alap");
    ASSERT_EQ(test::readFile(dir_ / "alap.tvs").size(), static_cast<std::size_t>(kSnapshotSize));
    // The full build's MemoryImage goes on past the default's 131,073-byte block.
    const std::size_t block = std::min<std::size_t>(kDefaultSnapshotMemoryBlock, kMemoryImageSize);
    const std::vector<uint8_t> pastBlock(m().state.memory.bytes.begin() + block,
                                         m().state.memory.bytes.begin() + kMemoryImageSize);

    loadSnapshot(m(), "alap.tvs");
    EXPECT_TRUE(m().notices.queue.empty()) << test::noticeTexts(m());
    EXPECT_EQ(m().state.cpu.pc, kTinyRestPc);
    EXPECT_EQ(m().state.memory.bytes[0x3000], 0xA5);
    // Reading memory.bytes directly bypasses the paging; readWrapped goes through it, so a page
    // map left from before the load would show here.
    EXPECT_EQ(readWrapped(m(), 0x3000), 0xA5) << "the paging follows the loaded latches";
    const std::vector<uint8_t> onDisk = test::readFile(dir_ / "alap.tvs");
    EXPECT_EQ(onDisk.size(), kDefaultSnapshotSize);
    // The live machine has changed since the file was written, yet a new build must give the same
    // bytes, as the result depends on the ROM set.
    EXPECT_EQ(onDisk, *buildDefaultSnapshot(m()));
    EXPECT_TRUE(
        std::equal(pastBlock.begin(), pastBlock.end(), m().state.memory.bytes.begin() + block))
        << "MemoryImage past the 131,073-byte block stays as it was";
}

TEST_F(DefaultSnapshot, RestoringTheDefaultIsChoosingAlap) {
    // Called with no alap.tvs in the directory, so this also shows that the file is created when
    // absent.
    restoreDefaultSnapshot(m());
    EXPECT_EQ(m().state.cpu.pc, kTinyRestPc);
    EXPECT_EQ(test::readFile(dir_ / "alap.tvs").size(), kDefaultSnapshotSize);
}

TEST_F(DefaultSnapshot, OnlyTheExactLowerCaseNameIsTheDefault) {
    m().state.cpu.pc = 0x4321;
    saveSnapshot(m(), "ALAP");
    // saveSnapshot adds a lower-case ".tvs", so the rename is needed to get a name that differs
    // from the default only by case. The test relies on a file system that tells the two apart.
    std::filesystem::rename(dir_ / "ALAP.tvs", dir_ / "ALAP.TVS");
    const std::vector<uint8_t> saved = test::readFile(dir_ / "ALAP.TVS");
    m().state.cpu.pc = 0;
    loadSnapshot(m(), "ALAP.TVS");
    EXPECT_EQ(m().state.cpu.pc, 0x4321) << "an ordinary snapshot";
    EXPECT_EQ(test::readFile(dir_ / "ALAP.TVS"), saved) << "and its file is not rewritten";
    EXPECT_FALSE(std::filesystem::exists(dir_ / "alap.tvs"));
}

TEST_F(DefaultSnapshot, TheLiveMachinesStopsOptionsAndCartridgeDoNotLeakIn) {
    // The reference is built from the untouched machine before any case runs; every changed
    // machine must give exactly these bytes.
    const std::vector<uint8_t> plain = *buildDefaultSnapshot(m());
    test::writeFile(dir_ / "game.crt", std::vector<uint8_t>(0x4000, 0xC9));
    struct Case {
        const char* what;
        void (*change)(Machine&);
    };
    const Case cases[] = {
        {"step by step", [](Machine& x) { x.settings.stepByStep = true; }},
        {"breakpoint in the ROM code",
         [](Machine& x) {
             x.settings.breakpoint = true;
             // 0x0004 is the JP in the tiny ROM, reached two instructions after the start. A
             // breakpoint carried over into the build would stop it long before the resting loop.
             x.settings.breakpointAddress = 0x0004;
         }},
        {"TVC64+ model", [](Machine& x) { x.settings.tvc64Plus = true; }},
        {"CRT IT off", [](Machine& x) { x.settings.crtIt = false; }},
        {"paused", [](Machine& x) { x.settings.speed = Speed::Paused; }},
        {"cartridge plugged", [](Machine& x) { loadCrt(x, "game.crt"); }},
        {"running machine",
         [](Machine& x) {
             x.state.cpu.pc = 0x0100;
             x.state.memory.bytes[0x3000] = 0x33;
         }},
    };
    for (const Case& c : cases) {
        // A new machine for each case keeps the changes from adding up, so a failure points to the
        // one setting named in c.what.
        auto live = test::coldMachine(dir_.path());
        c.change(*live);
        const test::SnapshotFields before = test::stateOf(*live);
        const std::optional<std::vector<uint8_t>> made = buildDefaultSnapshot(*live);
        ASSERT_TRUE(made.has_value()) << c.what;
        EXPECT_TRUE(*made == plain) << c.what;
        // The other direction matters as well: building the default must leave the live machine as
        // it was.
        test::expectSameState(test::stateOf(*live), before);
    }
}

TEST_F(DefaultSnapshot, AnotherRomSetGivesAnotherDefault) {
    TempDir other;
    writeTinyRomSet(other.path());
    std::vector<uint8_t> rom = kTinySystemRom;
    // Offset 0x15 is the operand of the LD A at 0x14, the value the code stores at 0x3000. One
    // changed byte therefore shows both in RAM and in the ROM part of the image.
    rom[0x15] = 0x5A;  // LD A,0x5A
    rom.resize(0x2000, 0);
    test::writeFile(other / "TVC12_D4.rom", rom);

    auto live = test::coldMachine(other.path());
    loadSnapshot(*live, "alap.tvs");
    EXPECT_EQ(live->state.memory.bytes[0x3000], 0x5A);
    EXPECT_EQ(live->state.memory.bytes[kSys + 0x15], 0x5A);
    // m() still runs from dir_ with the original ROM, so its default holds 0xA5 where this one
    // holds 0x5A.
    EXPECT_NE(test::readFile(other / "alap.tvs"), *buildDefaultSnapshot(m()));
}

TEST_F(DefaultSnapshot, TheFreeRomSetBootsIntoItsOwnDefault) {
    const std::filesystem::path firmware = test::firmwareDirectory();
    const char* files[] = {"TVC12_D4.rom", "TVC12_D3.rom", "TVC12_D7.rom", "hbf.rom", "proba.dsk"};
    for (const char* file : files) {
        // These files are build products that may be absent, so the test is skipped and not failed
        // without them.
        if (!std::filesystem::exists(firmware / file)) {
            GTEST_SKIP() << "the free ROM set is not built: " << (firmware / file);
        }
    }
    TempDir free;
    for (const char* file : files) {
        std::filesystem::copy_file(firmware / file, free / file);
    }
    auto live = test::coldMachine(free.path());
    loadSnapshot(*live, "alap.tvs");
    EXPECT_TRUE(live->notices.queue.empty()) << test::noticeTexts(*live);
    const std::vector<uint8_t> made = test::readFile(free / "alap.tvs");
    ASSERT_EQ(made.size(), kDefaultSnapshotSize);
    const std::vector<uint8_t> sysLow = test::readFile(firmware / "TVC12_D4.rom");
    // At most the first 0x2000 bytes are compared, and fewer if the ROM file is shorter, so the
    // range never runs past the end of sysLow.
    EXPECT_TRUE(std::equal(sysLow.begin(),
                           sysLow.begin() + std::min<std::size_t>(sysLow.size(), 0x2000),
                           made.begin() + kSnapshotHeaderSize + kSys));
    EXPECT_NE(made, *buildDefaultSnapshot(m())) << "not the hand-made set's machine";
    EXPECT_EQ(made, *buildDefaultSnapshot(*live)) << "the same ROM set gives the same default";
}

TEST_F(DefaultSnapshot, ARomSetThatCannotBeReadIsARomFileErrorAndChangesNothing) {
    // Removed only after SetUp has made the machine, so the missing ROM is first met when the
    // default is built.
    std::filesystem::remove(dir_ / "TVC12_D3.rom");
    test::writeFile(dir_ / "alap.tvs", {1, 2, 3});
    const test::SnapshotFields before = test::stateOf(m());
    loadSnapshot(m(), "alap.tvs");
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox)
        << "a box, not the end of the program";
    EXPECT_EQ(m().notices.queue[0].title, "Error");
    EXPECT_EQ(m().notices.queue[0].text, "Rom File error: ");
    test::expectSameState(test::stateOf(m()), before);
    // The three bytes survive, which means that the old file is not replaced until a default has
    // been built.
    EXPECT_EQ(test::readFile(dir_ / "alap.tvs"), (std::vector<uint8_t>{1, 2, 3}));
}

TEST_F(DefaultSnapshot, AnAlapFileThatCannotBeWrittenIsReportedAndTheDefaultStillComes) {
    // A directory under that name makes the write fail without depending on permissions, which
    // would not stop a test run as root.
    std::filesystem::create_directory(dir_ / "alap.tvs");
    loadSnapshot(m(), "alap.tvs");
    ASSERT_EQ(m().notices.queue.size(), 1u);
    EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
    EXPECT_NE(m().notices.queue[0].text.find("alap.tvs"), std::string::npos)
        << m().notices.queue[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(dir_ / "alap.tvs"));
    // The resting PC shows that the load does not depend on the written file: one box is queued
    // and the machine still changes.
    EXPECT_EQ(m().state.cpu.pc, kTinyRestPc);
}

}  // namespace
}  // namespace k8
