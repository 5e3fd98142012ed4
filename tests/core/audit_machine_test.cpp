// The machine as a whole: Z80 code that switches paging, a warm reset that restarts the system
// ROM, the frame interrupt that a program sets up through the CRTC, and what a cold start keeps
// and what it reloads.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>

#include "core/slice.h"
#include "core/memory.h"
#include "core/ports.h"
#include "core/reset.h"
#include "support/test_support.h"
#include "support/machines.h"

namespace k8 {
namespace {

using test::patternBytes;
using test::TempDir;
using test::TestRomSeeds;


void steps(Machine& m, int count) {
    for (int k = 0; k < count; ++k) {
        runStep(m);
    }
}

TEST(AuditPaging, AnOutToPort02SwitchesPageZeroForTheVeryNextFetch) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    portOut(*m, 0x02, 0x10);   // U0 in page 0
    // In U0: LD A,0 / OUT (2),A / LD B,0x11. The system ROM has LD B,0x77 where the third
    // instruction would be fetched from.
    test::poke(*m, 0x0100, {0x3E, 0x00, 0xD3, 0x02, 0x06, 0x11});
    m->state.memory.bytes[kSys + 0x0104] = 0x06;
    m->state.memory.bytes[kSys + 0x0105] = 0x77;
    m->state.cpu.pc = 0x0100;
    steps(*m, 3);
    EXPECT_EQ(m->state.latches[0x02], 0);
    EXPECT_EQ(m->state.cpu.b, 0x77) << "the instruction after the OUT came from the system ROM";
    EXPECT_EQ(m->state.cpu.pc, 0x0106);
}

// Page 3 showing EXT after a cold start: 0xE000 is the extension ROM in both builds; below it the
// full build shows the HBF interface's ROM through slot 0 and the small build the never-mapped
// zero area.
TEST(AuditPaging, PageThreeShowingExtAfterAColdStart) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    portOut(*m, 0x02, 0xC0);
    EXPECT_EQ(readWrapped(*m, 0xE000), TestRomSeeds::ext);
    EXPECT_EQ(readWrapped(*m, 0xC000), kFullBuild ? TestRomSeeds::hbf : 0);
    portOut(*m, 0x03, 0xC0);   // slot 3
    EXPECT_EQ(readWrapped(*m, 0xE000), TestRomSeeds::ext) << "whatever slot port 0x03 selects";
    EXPECT_EQ(readWrapped(*m, 0xC000), 0);
}

TEST(AuditWarmReset, ExecutionResumesAtTheStartOfTheSystemRom) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    portOut(*m, 0x02, 0xB0);   // RAM in every page
    m->state.cpu.pc = 0x4000;
    m->state.cpu.sp = 0x8000;
    m->state.cpu.im = 1;
    m->state.cpu.iff1 = 1;
    m->state.cpu.iff2 = 1;
    m->state.cpu.b = 0x42;
    warmReset(*m);
    // The test ROM's first bytes are 0x11, 0x18, 0x1F: LD DE,0x1F18.
    ASSERT_EQ(m->state.memory.bytes[kSys], 0x11);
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

// RAM in every page, SP = 0x8000. At 0x1000 the program sets IM 1, points the CRTC cursor
// address at 0x0020 (R15 first, so the period is never 0: 17 * 32 = 544 T-states), enables
// interrupts and waits in JR $; the handler at 0x0038 counts in HL: INC HL / EI / RET.
std::unique_ptr<Machine> cursorInterruptProgram(bool crtIt) {
    auto m = makeMachine();
    m->state.latches[0x02] = 0xB0;
    refreshPaging(*m);
    m->settings.crtIt = crtIt;
    m->state.cpu.sp = 0x8000;
    m->state.cpu.h = 0;
    m->state.cpu.l = 0;
    m->state.cpu.pc = 0x1000;
    test::poke(*m, 0x1000, {0xED, 0x56,                  // IM 1
                      0x3E, 0x0F, 0xD3, 0x70,      // select R15
                      0x3E, 0x20, 0xD3, 0x71,      // R15 = 0x20
                      0x3E, 0x0E, 0xD3, 0x70,      // select R14
                      0xAF, 0xD3, 0x71,            // R14 = 0
                      0xFB,                        // EI
                      0x18, 0xFE});                // JR $
    test::poke(*m, 0x0038, {0x23, 0xFB, 0xC9});
    enterEmulation(*m);
    return m;
}

TEST(AuditFrameInterrupt, FollowsTheCursorAddressThatTheProgramWrites) {
    struct Case {
        bool crtIt;
        int fewest;   // interrupts handled in ten slices (1,250,000 T-states and a little)
        int most;
        int periodAfter;
    };
    // With the patch on, a period of 544 T-states plus the overshoot of the instruction that
    // ends it. With it off, the full build never interrupts; the small one interrupts at the end
    // of the first 544 T-states and then every 62,500 (and a few), whatever the CRTC says.
    const Case onCase{true, 1250000 / (544 + 40), 1250100 / 544 + 1, 544};
    const Case offCase = kFullBuild ? Case{false, 0, 0, 62500} : Case{false, 20, 20, 62500};
    for (const Case& c : {onCase, offCase}) {
        auto m = cursorInterruptProgram(c.crtIt);
        for (int slice = 0; slice < 10; ++slice) {
            SliceHost headless;
            ASSERT_EQ(runSlice(*m, headless), SliceResult::Ended);
        }
        const int handled = m->state.cpu.h * 256 + m->state.cpu.l;
        EXPECT_GE(handled, c.fewest) << "crtIt " << c.crtIt;
        EXPECT_LE(handled, c.most) << "crtIt " << c.crtIt;
        EXPECT_EQ(m->state.crtc[15], 0x20);
        EXPECT_EQ(m->state.loop.framePeriod, c.periodAfter) << "crtIt " << c.crtIt;
    }
}

TEST(AuditColdStart, KeepsTheLoopValuesTheCrtcTheWaveAndTheController) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    m->state.loop.intRequest = 1;
    m->state.loop.forcedIntRequest = 1;
    m->state.loop.sliceCycles = 4321;
    m->state.loop.framePeriod = 999;
    m->state.crtc[kCrtcSelect] = 13;
    m->state.crtc[13] = 0x44;
    m->state.wave[kWaveDataOffset + 7] = 0x99;
    m->state.floppy.track[1] = 7;
    m->state.floppy.sector[2] = 3;
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_EQ(m->state.loop.intRequest, 1);
    EXPECT_EQ(m->state.loop.forcedIntRequest, kFullBuild ? 0 : 1) << "a cold start clears a forced interrupt";
    EXPECT_EQ(m->state.loop.sliceCycles, 4321);
    EXPECT_EQ(m->state.loop.framePeriod, 999) << "only entering the loop sets the period back";
    EXPECT_EQ(m->state.crtc[kCrtcSelect], 13);
    EXPECT_EQ(m->state.crtc[13], 0x44);
    EXPECT_EQ(m->state.wave[kWaveDataOffset + 7], 0x99);
    EXPECT_EQ(m->state.floppy.track[1], 7);
    EXPECT_EQ(m->state.floppy.sector[2], 3);
}

TEST(AuditColdStart, TheFloppyOptionIsReadOnlyByTheNextColdStart) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no floppy interface";
    }
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    ASSERT_EQ(m->state.memory.bytes[kHbfRom], TestRomSeeds::hbf);
    ASSERT_EQ(m->disks[0][0], TestRomSeeds::disk);

    m->settings.floppy = false;
    EXPECT_EQ(portIn(*m, 0x5A), 0xFF) << "the interface answer changes at once";
    EXPECT_EQ(m->state.memory.bytes[kHbfRom], TestRomSeeds::hbf) << "the ROM stays until the cold start";

    std::filesystem::remove(dir / "hbf.rom");
    std::filesystem::remove(dir / "proba.dsk");
    ASSERT_TRUE(coldStart(*m).ok) << "with the option off neither file is opened";
    EXPECT_EQ(m->state.memory.bytes[kHbfRom], 0);
    EXPECT_EQ(m->state.latches[0x5A], 0xFF);

    m->settings.floppy = true;
    const RomLoadResult result = coldStart(*m);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, "hbf.rom");
}

TEST(AuditColdStart, AMissingFileStopsTheLoadingThere) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    std::filesystem::remove(dir / "TVC12_D3.rom");
    auto m = makeMachine();
    m->directory = dir.str();
    const RomLoadResult result = coldStart(*m);
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, "TVC12_D3.rom");
    EXPECT_EQ(m->state.memory.bytes[kSys], TestRomSeeds::sysLow) << "the file before it was read";
    EXPECT_EQ(m->state.memory.bytes[kSys + 0x2000], 0);
    EXPECT_EQ(m->state.memory.bytes[kExt], 0) << "the files after it are not read";
    if constexpr (kFullBuild) {
        EXPECT_EQ(m->state.memory.bytes[kHbfRom], 0);
    }
}

TEST(AuditColdStart, ProbaDskIsRequiredWithTheFloppyOptionAfterEveryRomWasFound) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build never reads the disk image";
    }
    TempDir dir;
    test::writeTestRomSet(dir.path());
    std::filesystem::remove(dir / "proba.dsk");
    auto m = makeMachine();
    m->directory = dir.str();
    const RomLoadResult result = coldStart(*m);
    ASSERT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, "proba.dsk");
    EXPECT_EQ(m->state.memory.bytes[kHbfRom], TestRomSeeds::hbf) << "hbf.rom comes before the disk";
    EXPECT_EQ(m->state.memory.bytes[kExt], TestRomSeeds::ext);
}

TEST(AuditColdStart, DriveAIsReloadedFromTheDiskImage) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no drives";
    }
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    const std::vector<uint8_t> disk = patternBytes(kDiskImageBytes, TestRomSeeds::disk);
    m->disks[0][0] = 0x00;
    m->disks[0][kDiskImageBytes - 1] = static_cast<uint8_t>(~disk.back());
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_EQ(m->disks[0][0], disk[0]);
    EXPECT_EQ(m->disks[0][kDiskImageBytes - 1], disk.back());
}

}  // namespace
}  // namespace k8
