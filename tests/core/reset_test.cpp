// Cold start and warm reset: where each ROM file lands, what the machine holds afterwards, which
// files are read when, and what makes the loading fail.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/hardware/reset.h"
#include "core/run/emulation.h"
#include "support/machines.h"
#include "support/test_support.h"

namespace k8 {
namespace {

using test::patternBytes;
using test::TempDir;
using test::TestRomSeeds;

// Starts machines on temporary folders of patterned ROM files, then compares their memory image
// and state fields with what a cold start or warm reset leaves. imageHolds takes an offset into
// that image, not a CPU address, and the range must lie inside the image because nothing checks
// it. Several tests first put telltale values into fields, so that a cleared field and a kept one
// look different afterwards. Options and files must be changed before the coldStart call that is
// to see them, and kFullBuild selects the expectations where the two builds differ. The last test
// uses no machine and checks only the error text.
bool imageHolds(const Machine& m, uint32_t offset, const std::vector<uint8_t>& bytes) {
    return std::equal(bytes.begin(), bytes.end(), m.state.memory.bytes.begin() + offset);
}

TEST(ColdStart, PutsEachRomFileInItsSlot) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    EXPECT_TRUE(imageHolds(*m, 0x18000, patternBytes(0x2000, TestRomSeeds::sysLow)));
    EXPECT_TRUE(imageHolds(*m, 0x1A000, patternBytes(0x2000, TestRomSeeds::sysHigh)));
    EXPECT_TRUE(imageHolds(*m, 0x1E000, patternBytes(0x2000, TestRomSeeds::ext)));
    // Outside a template, if constexpr still compiles the branch it discards, so the names used
    // here must exist in the small build too.
    if constexpr (kFullBuild) {
        EXPECT_TRUE(imageHolds(*m, 0x38000, patternBytes(0x4000, TestRomSeeds::hbf)));
        const std::vector<uint8_t> disk = patternBytes(kDiskImageBytes, TestRomSeeds::disk);
        // The three-iterator std::equal below takes its length from the pattern alone and would
        // read past the end of a buffer that is too short. This has to be a fatal ASSERT so that
        // the comparison is not reached in that case.
        ASSERT_GE(m->disks[0].size(), static_cast<size_t>(kDiskBufferSize));
        EXPECT_TRUE(std::equal(disk.begin(), disk.end(), m->disks[0].begin()));
    }
    int32_t zero = 0;
    // Unlike the image checks above, this read goes through the paging: CPU address 0 has to lead
    // to image offset 0x18000.
    EXPECT_EQ(readByte(*m, zero), TestRomSeeds::sysLow) << "the CPU starts in the system ROM";
    EXPECT_EQ(readWrapped(*m, 0xC000), 0) << "no cartridge: CART reads zero";
}

TEST(ColdStart, TheTvc64PlusOptionChoosesTheRomSetAtTheNextColdStart) {
    if constexpr (!kFullBuild) {
        // GTEST_SKIP returns from the test body, so nothing below it runs in the small build.
        GTEST_SKIP() << "the small build has one ROM set";
    }
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    // coldMachine has already loaded the first ROM set, so the option is changed on a running
    // machine. The same offset is compared before and after the second cold start, which shows
    // that the reload makes the switch and not the setting.
    m->settings.tvc64Plus = true;
    EXPECT_TRUE(imageHolds(*m, 0x18000, patternBytes(0x2000, TestRomSeeds::sysLow)))
        << "the option alone changes nothing";
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_TRUE(imageHolds(*m, 0x18000, patternBytes(0x2000, TestRomSeeds::sysLow64)));
    EXPECT_TRUE(imageHolds(*m, 0x1A000, patternBytes(0x2000, TestRomSeeds::sysHigh64)));
    EXPECT_TRUE(imageHolds(*m, 0x1E000, patternBytes(0x2000, TestRomSeeds::ext64)));
}

// The counterpart of the test above: here the option is on before the first cold start, and the
// small build must still load the ordinary set.
TEST(ColdStart, SmallBuildIgnoresTheTvc64PlusOption) {
    if constexpr (kFullBuild) {
        GTEST_SKIP() << "the full build honours the option";
    }
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = makeMachine();
    m->directory = dir.str();
    m->settings.tvc64Plus = true;
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_TRUE(imageHolds(*m, 0x18000, patternBytes(0x2000, TestRomSeeds::sysLow)));
}

TEST(ColdStart, SetsTheDocumentedMachineState) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = makeMachine();
    m->directory = dir.str();
    // The values set from here to reservedB differ from what a cold start writes, so each field
    // checked below shows whether it was reset or left alone. For example, reservedA goes from 5
    // to 0 while reservedB keeps its 6.
    test::setStart(*m, {.pc = 0x1234, .a = 1, .im = 1, .iff1 = 1});
    // With the sign flag cleared beforehand, the packed value 0xFF expected below can come about
    // only if the cold start sets the flag again.
    m->state.cpu.f.s = 0;
    m->state.latches[0x33] = 9;
    m->state.keys[4] = 0x40;
    m->state.memory.bytes[0x100] = 0x55;
    m->state.crtc[12] = 7;
    m->state.loop.intRequest = 1;
    m->state.reservedA = 5;
    m->state.reservedB = 6;
    ASSERT_TRUE(coldStart(*m).ok);

    const CpuState& c = m->state.cpu;
    for (int32_t reg : {c.a, c.b, c.c, c.d, c.e, c.h, c.l, c.aAlt, c.bAlt, c.cAlt, c.dAlt, c.eAlt,
                        c.hAlt, c.lAlt}) {
        EXPECT_EQ(reg, 0xFF);
    }
    EXPECT_EQ(c.ix, 0xFFFF);
    EXPECT_EQ(c.iy, 0xFFFF);
    EXPECT_EQ(c.sp, 0xFFFF);
    EXPECT_EQ(c.pc, 0);
    EXPECT_EQ(c.i, 0);
    EXPECT_EQ(c.r, 0);
    EXPECT_EQ(c.im, 0);
    EXPECT_EQ(c.iff1, 0);
    EXPECT_EQ(c.iff2, 0);
    // The flags are held as separate fields, so they are packed into one byte to compare all eight
    // bits at once.
    EXPECT_EQ(packFlagsExact(c.f), 0xFF);
    EXPECT_EQ(packFlagsExact(c.fAlt), 0xFF);
    EXPECT_EQ(c.prefix, Prefix::None);
    EXPECT_EQ(c.cycles, 0);
    EXPECT_EQ(c.opcode, 0);

    for (int port = 0; port < 256; ++port) {
        // Port 0x5A is the one latch that does not start at 0 in the full build. The floppy option
        // test below expects the same 0xFF with the option off.
        const int expected = (kFullBuild && port == 0x5A) ? 0xFF : 0;
        EXPECT_EQ(m->state.latches[port], expected) << "port " << port;
    }
    for (uint8_t row : m->state.keys) {
        EXPECT_EQ(row, 0);
    }
    EXPECT_EQ(m->state.memory.bytes[0x100], 0) << "RAM is cleared";
    EXPECT_EQ(m->state.crtc[12], 7) << "the CRTC keeps its registers";
    EXPECT_EQ(m->state.loop.intRequest, 1) << "the request flags are left alone";
    EXPECT_EQ(m->state.reservedA, 0);
    EXPECT_EQ(m->state.reservedB, 6);
}

TEST(ColdStart, RestoresRomBytesThatTheProgramOverwrote) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build drops writes into the system ROM through page 0";
    }
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    // At this point page 0 shows the system ROM, so CPU address 0x0010 is image offset 0x18000 +
    // 0x10 = 0x18010. In the full build such a write changes the ROM's copy in the image, which
    // the next line confirms before the restore is tested.
    writeWrapped(*m, 0x0010, 0x00);
    ASSERT_EQ(m->state.memory.bytes[0x18010], 0);
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_EQ(m->state.memory.bytes[0x18010], patternBytes(0x2000, TestRomSeeds::sysLow)[0x10]);
}

TEST(ColdStart, ShortFilesLeaveZerosAndLongFilesAreCut) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    // Both files are replaced before coldMachine does the loading: one holds 3 bytes and the other
    // 0x3000, for slots of 0x2000 each.
    test::writeFile(dir / "TVC12_D4.rom", {1, 2, 3});
    test::writeFile(dir / "TVC12_D3.rom", patternBytes(0x3000, 0x90));
    auto m = test::coldMachine(dir.path());
    EXPECT_EQ(m->state.memory.bytes[0x18000], 1);
    EXPECT_EQ(m->state.memory.bytes[0x18002], 3);
    EXPECT_EQ(m->state.memory.bytes[0x18003], 0);
    // This relies on patternBytes giving the same first 0x2000 bytes for a longer request with the
    // same seed.
    EXPECT_TRUE(imageHolds(*m, 0x1A000, patternBytes(0x2000, 0x90)));
    // The slot at 0x1A000 ends at 0x1A000 + 0x2000 = 0x1C000, where the surplus 0x1000 bytes of
    // the long file would begin if it were not cut.
    EXPECT_EQ(m->state.memory.bytes[0x1C000], 0) << "nothing past the slot";
}

TEST(ColdStart, TheCartridgeIsReadAgainAtEveryColdStart) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    test::writeFile(dir / "game.crt", patternBytes(0x8000, 0xC1));
    auto m = test::coldMachine(dir.path());
    // The name is relative to the machine's directory, which is where the file was written.
    m->cartridgeFile = "game.crt";
    EXPECT_EQ(m->state.memory.bytes[0x14000], 0) << "plugging changes nothing until the cold start";
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_TRUE(imageHolds(*m, 0x14000, patternBytes(0x4000, 0xC1)));
    // The cartridge slot covers 0x14000 to 0x17FFF, so the second half of the 0x8000-byte file
    // would begin exactly on the system ROM at 0x18000.
    EXPECT_EQ(m->state.memory.bytes[0x18000], TestRomSeeds::sysLow) << "only 16 KB are taken";

    // The file name stays the same and only the contents change, so a copy kept from the earlier
    // load would show up here as the old first byte 0xC1.
    test::writeFile(dir / "game.crt", patternBytes(0x4000, 0x3C));
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_EQ(m->state.memory.bytes[0x14000], 0x3C);

    // An empty name means no cartridge. The file still exists in the folder, yet the whole slot
    // must go back to zeros and keep nothing of the last load.
    m->cartridgeFile.clear();
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_TRUE(imageHolds(*m, 0x14000, std::vector<uint8_t>(0x4000, 0)));
}

TEST(ColdStart, KeepsTheLoopValuesTheCrtcTheWaveAndTheController) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    m->state.loop.intRequest = 1;
    m->state.loop.forcedIntRequest = 1;
    m->state.loop.sliceCycles = 4321;
    m->state.loop.framePeriod = 999;
    // The number of the selected register is held in the same array as the registers themselves,
    // at index kCrtcSelect, so both have to survive.
    m->state.crtc[kCrtcSelect] = 13;
    m->state.crtc[13] = 0x44;
    m->state.wave[kWaveDataOffset + 7] = 0x99;
    m->state.floppy.track[1] = 7;
    m->state.floppy.sector[2] = 3;
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_EQ(m->state.loop.intRequest, 1);
    // The two interrupt flags part ways here: the ordinary request is kept in both builds, while
    // the forced one is cleared in the full build only.
    EXPECT_EQ(m->state.loop.forcedIntRequest, kFullBuild ? 0 : 1)
        << "a cold start clears a forced interrupt";
    EXPECT_EQ(m->state.loop.sliceCycles, 4321);
    EXPECT_EQ(m->state.loop.framePeriod, 999) << "only entering the loop sets the period back";
    EXPECT_EQ(m->state.crtc[kCrtcSelect], 13);
    EXPECT_EQ(m->state.crtc[13], 0x44);
    EXPECT_EQ(m->state.wave[kWaveDataOffset + 7], 0x99);
    EXPECT_EQ(m->state.floppy.track[1], 7);
    EXPECT_EQ(m->state.floppy.sector[2], 3);
}

TEST(ColdStart, TheFloppyOptionIsReadOnlyByTheNextColdStart) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no floppy interface";
    }
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    ASSERT_EQ(m->state.memory.bytes[kHbfRom], TestRomSeeds::hbf);
    ASSERT_EQ(m->disks[0][0], TestRomSeeds::disk);

    m->settings.floppy = false;
    // The port consults the option when it is read, whereas the ROM image and the disk change only
    // through a load. The two therefore disagree until the next cold start.
    EXPECT_EQ(portIn(*m, 0x5A), 0xFF) << "the interface answer changes at once";
    EXPECT_EQ(m->state.memory.bytes[kHbfRom], TestRomSeeds::hbf)
        << "the ROM stays until the cold start";

    // With both files gone, a cold start that tried to open either of them would fail, so its
    // success shows that neither was touched.
    std::filesystem::remove(dir / "hbf.rom");
    std::filesystem::remove(dir / "proba.dsk");
    ASSERT_TRUE(coldStart(*m).ok) << "with the option off neither file is opened";
    EXPECT_EQ(m->state.memory.bytes[kHbfRom], 0);
    EXPECT_EQ(m->state.latches[0x5A], 0xFF);

    m->settings.floppy = true;
    const RomLoadResult result = coldStart(*m);
    EXPECT_FALSE(result.ok);
    // Both files are missing now. hbf.rom is the one named because it is read before proba.dsk and
    // the loading stops at the first failure.
    EXPECT_EQ(result.failedFile, "hbf.rom");
}

// One row of the table below: the file to remove, the floppy setting, and whether the cold start
// must then fail in each build.
struct MissingFileCase {
    const char* file;
    bool floppy;
    bool failsInFullBuild;
    bool failsInSmallBuild;  // the small build never reads "hbf.rom" or "proba.dsk"
};

// The ROM files in the order a cold start reads them (proba.dsk comes last), with where the
// first byte of each lands; hbf.rom only in the full build.
struct ReadFile {
    const char* name;
    uint32_t offset;
    // Must not be 0, since a zero at the offset is taken to mean that the file was not read.
    uint8_t firstByte;
};
// The order of the rows matters: the test walks them and expects zeros from the missing file
// onwards, so a change in the loading order has to be made here too.
const ReadFile kReadOrder[] = {
    {"TVC12_D4.rom", kSys, TestRomSeeds::sysLow},
    {"TVC12_D3.rom", kSys + 0x2000, TestRomSeeds::sysHigh},
    {"TVC12_D7.rom", kExt, TestRomSeeds::ext},
    {"hbf.rom", kHbfRom, TestRomSeeds::hbf},
};

class MissingFiles : public ::testing::TestWithParam<MissingFileCase> {};

TEST_P(MissingFiles, StopTheLoadingAtThatFile) {
    const MissingFileCase& c = GetParam();
    TempDir dir;
    test::writeTestRomSet(dir.path());
    std::filesystem::remove(dir / c.file);
    auto m = makeMachine();
    m->directory = dir.str();
    // Set before the first cold start, because the option takes effect on the files only when they
    // are loaded.
    m->settings.floppy = c.floppy;
    const RomLoadResult result = coldStart(*m);
    const bool fails = kFullBuild ? c.failsInFullBuild : c.failsInSmallBuild;
    EXPECT_EQ(result.ok, !fails);
    // Rows that must load successfully are done here; the walk below makes sense only after a
    // loading that stopped part way.
    if (!fails) {
        return;
    }
    EXPECT_EQ(result.failedFile, c.file);
    // The files before it were read; it and the files after it were not.
    bool reached = false;
    for (const ReadFile& file : kReadOrder) {
        // The small build does not read this file, so its first byte would be missing even when
        // the loading stopped later or not at all.
        if (!kFullBuild && std::string(file.name) == "hbf.rom") {
            continue;
        }
        // Once true, it stays true for the rest of the walk. With TVC12_D7.rom missing, the first
        // two files must show their first bytes, and TVC12_D7.rom and hbf.rom must show 0. For
        // proba.dsk no row matches, so all the ROM files have to be in place.
        reached = reached || std::string(file.name) == c.file;
        EXPECT_EQ(m->state.memory.bytes[file.offset], reached ? 0 : file.firstByte) << file.name;
    }
}

// hbf.rom and proba.dsk appear twice, with the floppy option on and off, because their absence
// matters only when it is on. TVC22_D6.rom is not read with the options used here, so removing it
// must not cause a failure.
INSTANTIATE_TEST_SUITE_P(Table, MissingFiles,
                         ::testing::Values(MissingFileCase{"TVC12_D4.rom", true, true, true},
                                           MissingFileCase{"TVC12_D3.rom", false, true, true},
                                           MissingFileCase{"TVC12_D7.rom", false, true, true},
                                           MissingFileCase{"hbf.rom", true, true, false},
                                           MissingFileCase{"proba.dsk", true, true, false},
                                           MissingFileCase{"hbf.rom", false, false, false},
                                           MissingFileCase{"proba.dsk", false, false, false},
                                           MissingFileCase{"TVC22_D6.rom", true, false, false}));

TEST(ColdStart, ADirectoryWhereARomFileShouldBeIsAnError) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    std::filesystem::remove(dir / "TVC12_D7.rom");
    // The name exists but cannot be read as a file, so a loader that tested only for existence
    // would go wrong here. The ROM file is removed first to free the name.
    std::filesystem::create_directory(dir / "TVC12_D7.rom");
    auto m = makeMachine();
    m->directory = dir.str();
    const RomLoadResult result = coldStart(*m);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, "TVC12_D7.rom");
}

TEST(ColdStart, AMissingCartridgeFileIsUnpluggedWithABox) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    // A missing cartridge, unlike a missing ROM file, does not fail the cold start. The name is
    // cleared and exactly one notice is queued.
    m->cartridgeFile = "gone.crt";
    const RomLoadResult result = coldStart(*m);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(m->cartridgeFile, "");
    EXPECT_EQ(m->notices.queue.size(), 1u);
}

TEST(WarmReset, ResetsOnlyPagingInterruptsAndPc) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    m->state.latches[0x02] = 0x70;
    m->state.latches[0x06] = 0x02;
    // The latch was written directly instead of through portOut, so the paging derived from it is
    // brought up to date by hand. Without this the machine would not really have left its
    // cold-start paging before the reset.
    refreshPaging(*m);
    m->state.memory.bytes[0x1000] = 0x5E;
    test::setStart(
        *m,
        {.pc = 0x4321, .sp = 0x1674, .a = 0x12, .im = 1, .iff1 = 1, .iff2 = 1, .intRequest = 1});
    warmReset(*m);
    EXPECT_EQ(m->state.latches[0x02], 0);
    EXPECT_EQ(m->state.cpu.pc, 0);
    EXPECT_EQ(m->state.cpu.iff1, 0);
    EXPECT_EQ(m->state.cpu.iff2, 0);
    EXPECT_EQ(m->state.cpu.sp, 0x1674);
    EXPECT_EQ(m->state.cpu.a, 0x12);
    EXPECT_EQ(m->state.cpu.im, 1);
    EXPECT_EQ(m->state.latches[0x06], 0x02) << "the video mode latch stays";
    EXPECT_EQ(m->state.memory.bytes[0x1000], 0x5E) << "RAM stays";
    // The request survives, but with iff1 at 0 the Z80 does not accept a maskable interrupt until
    // the program enables them again.
    EXPECT_EQ(m->state.loop.intRequest, 1) << "a pending request stays";
    int32_t zero = 0;
    // Reads through the paging, so it also shows that the reset refreshed the mapping and did not
    // merely zero the latch of port 0x02.
    EXPECT_EQ(readByte(*m, zero), TestRomSeeds::sysLow) << "page 0 shows the system ROM again";
}

TEST(WarmReset, ExecutionResumesAtTheStartOfTheSystemRom) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    portOut(*m, 0x02, 0xB0);  // RAM in every page
    test::setStart(*m, {.pc = 0x4000, .sp = 0x8000, .b = 0x42, .im = 1, .iff1 = 1, .iff2 = 1});
    warmReset(*m);
    // The test ROM's first bytes are 0x11, 0x18, 0x1F: LD DE,0x1F18.
    ASSERT_EQ(m->state.memory.bytes[kSys], 0x11);
    // LD DE,nn is three bytes long with the low byte first, which gives pc = 3, E = 0x18 and D =
    // 0x1F. Had page 0 still been RAM, cleared by the cold start, the step would have run a NOP
    // (0x00) and left pc at 1.
    runStep(*m);
    EXPECT_EQ(m->state.cpu.pc, 3);
    EXPECT_EQ(m->state.cpu.d, 0x1F);
    EXPECT_EQ(m->state.cpu.e, 0x18);
    EXPECT_EQ(m->state.cpu.b, 0x42);
    EXPECT_EQ(m->state.cpu.sp, 0x8000);
    EXPECT_EQ(m->state.cpu.im, 1);
    EXPECT_EQ(m->state.cpu.iff1, 0);
    EXPECT_EQ(m->state.cpu.iff2, 0);
}

}  // namespace
// The stderr line of a missing ROM file says where the program looked and where the free set
// lies: beside the program (a build's bin folder), in share/kestrel8 beside an installed bin
// folder, or, with neither, where a build and an install put it.
TEST(RomFileErrorLine, NamesTheDirectoryAndWhereTheFreeSetIs) {
    test::TempDir top;
    const std::filesystem::path build = top.path() / "build" / "bin";
    // This folder gets no ROM file of its own, so the search has to move on to the share folder
    // beside it.
    const std::filesystem::path installed = top.path() / "prefix" / "bin";
    const std::filesystem::path share = top.path() / "prefix" / "share" / "kestrel8";
    const std::filesystem::path bare = top.path() / "bare";
    for (const auto& folder : {build, installed, share, bare}) {
        std::filesystem::create_directories(folder);
    }
    // A folder counts as holding the free set with just this one file in it, even though the file
    // reported as missing is TVC12_D3.rom.
    test::writeFile(build / "TVC12_D4.rom", std::vector<uint8_t>(8192, 0));
    test::writeFile(share / "TVC12_D4.rom", std::vector<uint8_t>(8192, 0));
    // The directory searched is bare in every row, to keep it apart from the program's folder,
    // which alone decides the end of the line.
    const std::string looked = "Rom File error: TVC12_D3.rom (looked in " + bare.string() + "; ";
    // The paths are compared as text: the installed case must give prefix/share/kestrel8 and not a
    // form with bin/.. in it. An empty program path gives the same general wording as a folder
    // with no set nearby.
    const struct {
        std::filesystem::path program;
        std::string tail;
    } rows[] = {
        {build, "the free ROM set is in " + build.string() + ")"},
        {installed, "the free ROM set is in " + share.string() + ")"},
        {bare, "the free ROM set is built into build/bin and installed into share/kestrel8)"},
        {{}, "the free ROM set is built into build/bin and installed into share/kestrel8)"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(romFileErrorLine("TVC12_D3.rom", bare.string(), row.program), looked + row.tail)
            << row.program;
    }
}

}  // namespace k8
