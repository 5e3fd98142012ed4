// Paged memory: the decode of the paging latches, the page table that caches it, the address
// correction of readByte/writeByte, the aliasing between pages that show the same memory, and
// paging switched by the running program.

#include <gtest/gtest.h>

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/run/emulation.h"
#include "support/machines.h"
#include "support/test_support.h"

namespace k8 {
namespace {

using test::TempDir;
using test::TestRomSeeds;

struct DecodeCase {
    int p2, p3, p15, p24;
    int address;
    uint32_t fullOffset;
    uint32_t smallOffset;
};

// Every row of the decode, with the small build's replacement rows beside it.
const DecodeCase kDecodeCases[] = {
    {0x00, 0, 0, 0, 0x0000, 0x18000, 0x18000},  // page 0 SYS
    {0x00, 0, 0, 0, 0x3FFF, 0x1BFFF, 0x1BFFF},
    {0x08, 0, 0, 0, 0x0123, 0x14123, 0x14123},        // page 0 CART
    {0x10, 0, 0, 0, 0x2000, 0x02000, 0x02000},        // page 0 U0
    {0x18, 0, 0, 0, 0x0123, 0x0C123, 0x0C123},        // page 0 U3
    {0x00, 0, 0, 0, 0x4000, 0x04000, 0x04000},        // page 1 U1
    {0x04, 0, 0x00, 0, 0x4000, 0x10000, 0x10000},     // page 1 VID0
    {0x04, 0, 0x01, 0, 0x4001, 0x20001, 0x10001},     // page 1 VID1 (small: VID0)
    {0x04, 0, 0x02, 0, 0x7FFF, 0x27FFF, 0x13FFF},     // page 1 VID2
    {0x04, 0, 0x03, 0, 0x5000, 0x29000, 0x11000},     // page 1 VID3
    {0x20, 0, 0, 0, 0x8000, 0x08000, 0x08000},        // page 2 U2
    {0x00, 0, 0x00, 0, 0x8000, 0x10000, 0x10000},     // page 2 VID0
    {0x00, 0, 0x04, 0, 0x8000, 0x20000, 0x10000},     // page 2 VID1
    {0x00, 0, 0x08, 0, 0xBFFF, 0x27FFF, 0x13FFF},     // page 2 VID2
    {0x00, 0, 0x0C, 0, 0x9000, 0x29000, 0x11000},     // page 2 VID3
    {0x00, 0, 0, 0, 0xC000, 0x14000, 0x14000},        // page 3 CART
    {0x40, 0, 0, 0, 0xC010, 0x18010, 0x18010},        // page 3 SYS
    {0x80, 0, 0, 0, 0xFFFF, 0x0FFFF, 0x0FFFF},        // page 3 U3
    {0xC0, 0, 0, 0, 0xE000, 0x1E000, 0x1E000},        // page 3 EXT
    {0xC0, 0xC0, 0, 0, 0xFFFF, 0x1FFFF, 0x1FFFF},     // EXT whatever the slot
    {0xC0, 0x40, 0, 0, 0xC000, 0x2E000, 0x1C000},     // IOM1 (small: never-mapped area)
    {0xC0, 0x80, 0, 0, 0xC123, 0x30123, 0x1C123},     // IOM2
    {0xC0, 0xC0, 0, 0, 0xDFFF, 0x33FFF, 0x1DFFF},     // IOM3
    {0xC0, 0x00, 0, 0, 0xD000, 0x2E000, 0x1D000},     // HBF RAM through slot 0
    {0xC0, 0x00, 0, 0x00, 0xC000, 0x38000, 0x1C000},  // HBF0
    {0xC0, 0x00, 0, 0x10, 0xC001, 0x39001, 0x1C001},  // HBF1
    {0xC0, 0x00, 0, 0x20, 0xCFFF, 0x3AFFF, 0x1CFFF},  // HBF2
    {0xC0, 0x00, 0, 0x30, 0xC800, 0x3B800, 0x1C800},  // HBF3
};

class PagingDecode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PagingDecode, ReadLandsAtTheDocumentedOffset) {
    const DecodeCase& c = GetParam();
    auto m = makeMachine();
    m->state.latches[0x02] = c.p2;
    m->state.latches[0x03] = c.p3;
    m->state.latches[0x0F] = c.p15;
    m->state.latches[0x18] = c.p24;
    refreshPaging(*m);
    const uint32_t expected = kFullBuild ? c.fullOffset : c.smallOffset;
    EXPECT_EQ(readOffset(*m, c.address), expected);
    m->state.memory.bytes[expected] = 0xA5;
    int32_t address = c.address;
    EXPECT_EQ(readByte(*m, address), 0xA5) << "the page table disagrees with the decode";
}

INSTANTIATE_TEST_SUITE_P(AllRows, PagingDecode, ::testing::ValuesIn(kDecodeCases));

// The page table must give the decode's answer for every latch combination and every address
// piece, or a port write would show the wrong memory.
TEST(PageTable, AgreesWithTheDecodeForEveryLatchCombination) {
    auto m = makeMachine();
    for (int p2 = 0; p2 < 256; p2 += 4) {
        for (int p15 = 0; p15 < 16; ++p15) {
            for (int p3 : {0x00, 0x40, 0x80, 0xC0}) {
                for (int p24 : {0x00, 0x10, 0x20, 0x30}) {
                    m->state.latches[0x02] = p2;
                    m->state.latches[0x0F] = p15;
                    m->state.latches[0x03] = p3;
                    m->state.latches[0x18] = p24;
                    refreshPaging(*m);
                    for (int address = 0; address < 0x10000; address += 0x0FFF) {
                        ASSERT_EQ(m->state.pages.read[address >> 12] + (address & 0xFFF),
                                  readOffset(*m, address))
                            << "p2=" << p2 << " p15=" << p15 << " address=" << address;
                        ASSERT_LT(readOffset(*m, address), static_cast<uint32_t>(kMemoryImageSize));
                    }
                }
            }
        }
    }
}

TEST(AddressCorrection, IsStoredBackIntoTheCallersVariable) {
    auto m = makeMachine();
    m->state.latches[0x02] = 0xB0;  // U0 U1 U2 U3: plain RAM everywhere
    refreshPaging(*m);
    m->state.memory.bytes[0x0000] = 0x12;
    m->state.memory.bytes[0xFFFF] = 0x34;

    int32_t above = 0x10000;
    EXPECT_EQ(readByte(*m, above), 0x12);
    EXPECT_EQ(above, 0);

    int32_t below = -1;
    EXPECT_EQ(readByte(*m, below), 0x34);
    EXPECT_EQ(below, 0xFFFF);

    int32_t writeAt = 0x10005;
    writeByte(*m, writeAt, 0x77);
    EXPECT_EQ(writeAt, 5);
    EXPECT_EQ(m->state.memory.bytes[5], 0x77);

    EXPECT_EQ(readWrapped(*m, 0x1FFFF), 0x34);
}

TEST(Aliasing, U3ThroughPageZeroIsU3ThroughPageThree) {
    auto m = makeMachine();
    m->state.latches[0x02] = 0x18 | 0x80;
    refreshPaging(*m);
    writeWrapped(*m, 0x0123, 0x5A);
    EXPECT_EQ(readWrapped(*m, 0xC123), 0x5A);
}

TEST(Aliasing, OneVideoBankInPagesOneAndTwo) {
    auto m = makeMachine();
    m->state.latches[0x02] = 0x04;  // page 1 video, page 2 video
    m->state.latches[0x0F] = 0x05;  // VID1 in both pages
    refreshPaging(*m);
    writeWrapped(*m, 0x4000, 0x66);
    EXPECT_EQ(readWrapped(*m, 0x8000), 0x66);
}

TEST(Aliasing, HbfRamIsTheFirstHalfOfSlotOne) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no expansion-slot windows";
    }
    auto m = makeMachine();
    m->state.latches[0x02] = 0xC0;
    m->state.latches[0x03] = 0x00;
    refreshPaging(*m);
    writeWrapped(*m, 0xD010, 0x99);
    m->state.latches[0x03] = 0x40;
    refreshPaging(*m);
    EXPECT_EQ(readWrapped(*m, 0xC010), 0x99);
}

TEST(Writes, LandInRomImagesInTheFullBuildAndAreDroppedInTheSmallOne) {
    auto m = makeMachine();
    m->state.latches[0x02] = 0x00;  // page 0 SYS, page 3 CART
    refreshPaging(*m);
    writeWrapped(*m, 0x0010, 0x42);
    writeWrapped(*m, 0x0100, 0x55);
    m->state.latches[0x02] = 0x40;  // page 3 SYS
    refreshPaging(*m);
    if constexpr (kFullBuild) {
        EXPECT_EQ(readWrapped(*m, 0xC010), 0x42);
        EXPECT_EQ(m->state.memory.bytes[0x18010], 0x42);
    } else {
        EXPECT_EQ(m->state.memory.bytes[0x18010], 0);
        EXPECT_EQ(m->state.memory.bytes[0x18100], 0);
        EXPECT_EQ(m->state.memory.bytes[0x0100], 0);
        EXPECT_EQ(m->state.memory.bytes[0xC100], 0);
    }
    // Through page 3 showing SYS a write lands in SYS in both builds.
    writeWrapped(*m, 0xC020, 0x24);
    EXPECT_EQ(m->state.memory.bytes[0x18020], 0x24);
}

TEST(Writes, SmallBuildDropsWritesThroughCartAndExtInPageThree) {
    if constexpr (kFullBuild) {
        GTEST_SKIP() << "the full build writes into every memory";
    }
    auto m = makeMachine();
    for (int p2 : {0x00, 0xC0, 0x08}) {
        m->state.latches[0x02] = p2;
        refreshPaging(*m);
        writeWrapped(*m, 0xE000, 0x11);
        writeWrapped(*m, 0xC000, 0x11);
        writeWrapped(*m, 0x0000, 0x11);
    }
    for (uint32_t offset : {0x14000u, 0x1E000u, 0x1C000u, 0x18000u, 0x16000u}) {
        EXPECT_EQ(m->state.memory.bytes[offset], 0) << "offset " << offset;
    }
}

TEST(Paging, TakesEffectOnlyThroughTheRefreshedTable) {
    auto m = makeMachine();
    m->state.memory.bytes[0x18000] = 0xAB;
    m->state.memory.bytes[0x0000] = 0xCD;
    refreshPaging(*m);
    EXPECT_EQ(readWrapped(*m, 0), 0xAB);
    m->state.latches[0x02] = 0x10;
    refreshPaging(*m);
    EXPECT_EQ(readWrapped(*m, 0), 0xCD);
}

TEST(Paging, AnOutToPort02SwitchesPageZeroForTheVeryNextFetch) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    portOut(*m, 0x02, 0x10);  // U0 in page 0
    // In U0: LD A,0 / OUT (2),A / LD B,0x11. The system ROM has LD B,0x77 where the third
    // instruction would be fetched from.
    test::poke(*m, 0x0100, {0x3E, 0x00, 0xD3, 0x02, 0x06, 0x11});
    m->state.memory.bytes[kSys + 0x0104] = 0x06;
    m->state.memory.bytes[kSys + 0x0105] = 0x77;
    m->state.cpu.pc = 0x0100;
    for (int k = 0; k < 3; ++k) {
        runStep(*m);
    }
    EXPECT_EQ(m->state.latches[0x02], 0);
    EXPECT_EQ(m->state.cpu.b, 0x77) << "the instruction after the OUT came from the system ROM";
    EXPECT_EQ(m->state.cpu.pc, 0x0106);
}

// Page 3 showing EXT after a cold start: 0xE000 is the extension ROM in both builds; below it the
// full build shows the HBF interface's ROM through slot 0 and the small build the never-mapped
// zero area.
TEST(Paging, PageThreeShowingExtAfterAColdStart) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    auto m = test::coldMachine(dir.path());
    portOut(*m, 0x02, 0xC0);
    EXPECT_EQ(readWrapped(*m, 0xE000), TestRomSeeds::ext);
    EXPECT_EQ(readWrapped(*m, 0xC000), kFullBuild ? TestRomSeeds::hbf : 0);
    portOut(*m, 0x03, 0xC0);  // slot 3
    EXPECT_EQ(readWrapped(*m, 0xE000), TestRomSeeds::ext) << "whatever slot port 0x03 selects";
    EXPECT_EQ(readWrapped(*m, 0xC000), 0);
}

}  // namespace
}  // namespace k8
