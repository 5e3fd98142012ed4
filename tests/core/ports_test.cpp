// The I/O map: latches, the ports that do more, the logs of unhandled ports, the reads of ports
// that only their writes handle, IN and OUT of the CPU and the differences of the small build.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/run/emulation.h"
#include "support/machines.h"

namespace k8 {
namespace {

// The tests drive portOut and portIn on a machine built without ROMs, then look at what the access
// left behind: the latch, the device state, the page table, the notices for the host and the log
// lines. Many ports behave differently in the two builds, so a test often splits on the
// compile-time constant kFullBuild, and one build checks one branch. State is often planted
// directly in the machine, which skips the side effects a port write would have. The helper here
// returns the last log line, or a placeholder when the log is empty, so it can also be used in
// failure messages.
std::string newestLine(const LogList& log) {
    return log.lines.empty() ? std::string("(empty)") : log.lines.back();
}

TEST(PortsCrtc, SelectMasksToFiveBitsAndDataSetsFramePeriodFromCursorAddress) {
    auto m = test::machineWithoutRoms();
    m->state.crtc[15] = 0x5C;
    // 0x2E has bit 5 set: masked with 0x1F it selects register 14, while the latch keeps the whole
    // byte.
    portOut(*m, 0x70, 0x2E);
    EXPECT_EQ(m->state.crtc[kCrtcSelect], 14);
    EXPECT_EQ(m->state.latches[0x70], 0x2E);
    portOut(*m, 0x71, 0x0E);
    EXPECT_EQ(m->state.crtc[14], 14);
    // R14 is the high byte and R15 the low byte of the cursor address: 17 * 0x0E5C = 17 * 3676 =
    // 62492.
    EXPECT_EQ(m->state.loop.framePeriod, 62492);
    EXPECT_EQ(m->state.latches[0x71], 0) << "the data port has no latch";
}

TEST(PortsCrtc, EveryDataWriteRecomputesThePeriodWhicheverRegisterItHits) {
    auto m = test::machineWithoutRoms();
    m->state.crtc[14] = 0x01;
    m->state.crtc[15] = 0x02;
    // A value the formula would not give here, so the check below shows that writing R12, which is
    // no part of the cursor address, still recomputes the period.
    m->state.loop.framePeriod = 5;
    portOut(*m, 0x70, 12);
    portOut(*m, 0x71, 0xFF);
    EXPECT_EQ(m->state.crtc[12], 0xFF) << "all eight bits are kept";
    EXPECT_EQ(m->state.loop.framePeriod, 17 * 0x0102);
}

TEST(PortsCrtc, RegisterNumberAbove17ChangesNothingButThePeriod) {
    auto m = test::machineWithoutRoms();
    m->state.crtc[14] = 0x0E;
    m->state.crtc[15] = 0x5C;
    m->state.loop.framePeriod = 1;
    const CrtcRegisters before = m->state.crtc;
    // 0x12 is 18, the first number past the last register R17, so the data write that follows has
    // no register to land in.
    portOut(*m, 0x70, 0x12);
    portOut(*m, 0x71, 5);
    for (int n = 0; n <= 17; ++n) {
        EXPECT_EQ(m->state.crtc[n], before[n]) << "R" << n;
    }
    EXPECT_EQ(m->state.loop.framePeriod, 62492);
}

TEST(PortsKeyboard, Port58ReadsTheInvertedRowSelectedByPort03) {
    auto m = test::machineWithoutRoms();
    // The low four bits choose the row, so 0x85 selects row 5; the set bit 7 has no part in that.
    portOut(*m, 0x03, 0x85);
    EXPECT_EQ(portIn(*m, 0x58), 0xFF) << "no key held";
    m->state.keys[5] = 0x12;
    // A held key reads as a 0 bit: 0xFF less 0x12 gives 0xED.
    EXPECT_EQ(portIn(*m, 0x58), 255 - 0x12);
    // The key bits of row 5 stay set during this loop, so a row number that wrongly wrapped round
    // to row 5 would show up as something other than 0xFF.
    for (int row = 9; row <= 15; ++row) {
        portOut(*m, 0x03, row);
        EXPECT_EQ(portIn(*m, 0x58), 0xFF) << "row " << row;
    }
}

TEST(PortsDisplayType, Port59ForcesBit6FromScreenBWAndKeepsIt) {
    struct Case {
        bool screenBW;
        int latch;
        int expected;
    };
    // Bit 6 is 0x40. With screenBW off it is set, so 0x01 reads as 0x41; with it on it is cleared,
    // so 0xFF reads as 0xBF. The other bits come from the latch unchanged.
    const Case cases[] = {
        {false, 0x01, 0x41}, {true, 0x01, 0x01}, {true, 0x41, 0x01},
        {false, 0xFF, 0xFF}, {true, 0xFF, 0xBF},
    };
    for (const Case& c : cases) {
        auto m = test::machineWithoutRoms();
        m->settings.screenBW = c.screenBW;
        m->state.latches[0x59] = static_cast<uint8_t>(c.latch);
        EXPECT_EQ(portIn(*m, 0x59), c.expected)
            << "screenBW " << c.screenBW << " latch " << c.latch;
        EXPECT_EQ(m->state.latches[0x59], c.expected) << "the forced bit is stored";
    }
}

TEST(PortsSoundCounter, Port5BReadsZeroAndResetsTheCounter) {
    auto m = test::machineWithoutRoms();
    m->state.loop.soundIntCounter = 9;
    // A nonzero latch proves that the 0 read back is the port's own answer, and the last check
    // shows that the read leaves the latch alone.
    portOut(*m, 0x5B, 0x33);
    EXPECT_EQ(portIn(*m, 0x5B), 0);
    EXPECT_EQ(m->state.loop.soundIntCounter, 0);
    EXPECT_EQ(m->state.latches[0x5B], 0x33);
}

TEST(PortsVolume, Port06LatchesAndDrawsVolumeSamplesAtTheSlicePosition) {
    auto m = test::machineWithoutRoms();
    m->state.wave.fill(0x80);
    // One sample lasts 142 cycles, so 1420 cycles into the slice is sample 10.
    m->state.loop.sliceCycles = 10 * 142;
    portOut(*m, 0x06, 0x3D);
    EXPECT_EQ(m->state.latches[0x06], 0x3D);
    EXPECT_EQ(m->state.wave[kWaveDataOffset + 9], 0x80);
    // The bits under 0x3C set the level, so bit 0 of 0x3D does not count: 128 + 2 * 60 = 248. The
    // level covers the 16 samples 10 to 25, and the checks at 9 and 26 pin both ends of the run.
    EXPECT_EQ(m->state.wave[kWaveDataOffset + 10], 128 + 2 * 0x3C);
    EXPECT_EQ(m->state.wave[kWaveDataOffset + 25], 128 + 2 * 0x3C);
    EXPECT_EQ(m->state.wave[kWaveDataOffset + 26], 0x80);
}

TEST(PortsPaging, Port02RebuildsThePageTable) {
    auto m = test::machineWithoutRoms();
    // Different marks at the same offset of two memory blocks let one CPU address tell which block
    // is paged in.
    m->state.memory.bytes[kSys + 0x0100] = 0xAA;
    m->state.memory.bytes[0x0100] = 0x55;
    int32_t address = 0x0100;
    portOut(*m, 0x02, 0x10);
    EXPECT_EQ(readByte(*m, address), 0x55) << "U0 in page 0";
    portOut(*m, 0x02, 0x00);
    EXPECT_EQ(readByte(*m, address), 0xAA) << "SYS in page 0";
}

TEST(PortsPaging, VideoBankPort0FPagesInTheFullBuildAndIsReportedInTheSmallOne) {
    auto m = test::machineWithoutRoms();
    portOut(*m, 0x02, 0x04);  // page 1 shows video RAM
    // Comparing offsets into the memory image shows the paging itself, whatever bytes the banks
    // hold.
    const uint32_t before = readOffset(*m, 0x4000);
    portOut(*m, 0x0F, 0x01);
    EXPECT_EQ(m->state.latches[0x0F], 0x01);
    if constexpr (kFullBuild) {
        EXPECT_NE(readOffset(*m, 0x4000), before) << "page 1 shows another video bank";
        EXPECT_TRUE(m->logs.message.lines.empty());
    } else {
        EXPECT_EQ(readOffset(*m, 0x4000), before) << "the small build has VID0 only";
        // The same value is written again to show that the message is not held back when nothing
        // changes.
        portOut(*m, 0x0F, 0x01);
        ASSERT_EQ(m->logs.message.lines.size(), 2u) << "one line for every write";
        EXPECT_EQ(m->logs.message.lines[0], "64k+ Lapozas!");
        EXPECT_EQ(m->logs.message.lines[1], "64k+ Lapozas!");
    }
}

TEST(PortsPaging, SlotAndHbfRomPortsPageOnlyInTheFullBuild) {
    auto m = test::machineWithoutRoms();
    portOut(*m, 0x02, 0xC0);  // page 3 shows EXT and the slot windows
    const uint32_t slotWindow = readOffset(*m, 0xC000);
    portOut(*m, 0x03, 0x40);
    const uint32_t afterSlot = readOffset(*m, 0xC000);
    // The slot selection is put back first, so that a changed offset after the write to port 0x18
    // can come from that port alone.
    portOut(*m, 0x03, 0x00);
    portOut(*m, 0x18, 0x10);
    const uint32_t afterHbfPage = readOffset(*m, 0xC000);
    EXPECT_EQ(m->state.latches[0x18], 0x10);
    if constexpr (kFullBuild) {
        EXPECT_NE(afterSlot, slotWindow);
        EXPECT_NE(afterHbfPage, slotWindow);
    } else {
        EXPECT_EQ(afterSlot, slotWindow);
        EXPECT_EQ(afterHbfPage, slotWindow);
    }
}

TEST(PortsBorder, Port00NoticesTheBorderAtOnceOnlyInTheFullBuild) {
    auto m = test::machineWithoutRoms();
    portOut(*m, 0x00, 0xAA);
    EXPECT_EQ(m->state.latches[0x00], 0xAA);
    // The expected value is the build constant itself, so this one check covers both builds.
    EXPECT_EQ(m->notices.borderChanged, kFullBuild) << "the small build repaints at the next frame";
}

TEST(PortsTape, Port50BlinksTheTapeLampInTheFullBuildAndIsALatchInTheSmallOne) {
    auto m = test::machineWithoutRoms();
    portOut(*m, 0x50, 3);
    // A second write with another value shows that the lamp notices are counted for each write;
    // the value goes nowhere in the full build, where the latch stays 0.
    portOut(*m, 0x50, 4);
    if constexpr (kFullBuild) {
        EXPECT_EQ(m->notices.tapeBlinks, 2);
        EXPECT_EQ(m->state.latches[0x50], 0);
    } else {
        EXPECT_EQ(m->notices.tapeBlinks, 0);
        EXPECT_EQ(m->state.latches[0x50], 4);
    }
    EXPECT_TRUE(m->logs.portWrite.lines.empty());
}

TEST(PortsInterfacePresent, Port5AFollowsTheFloppyOptionAndIgnoresWrites) {
    auto m = test::machineWithoutRoms();
    if constexpr (kFullBuild) {
        EXPECT_EQ(portIn(*m, 0x5A), 0xFE);
        // The option is changed on the running machine, and the next read must already follow it:
        // bit 0 goes from 0 to 1.
        m->settings.floppy = false;
        EXPECT_EQ(portIn(*m, 0x5A), 0xFF) << "no reset needed";
        portOut(*m, 0x5A, 0x12);
        // The latch holds the 0xFF of the last read, not the 0x12 just written.
        EXPECT_EQ(m->state.latches[0x5A], 0xFF) << "not even the latch changes";
        EXPECT_TRUE(m->logs.portWrite.lines.empty());
    } else {
        EXPECT_EQ(portIn(*m, 0x5A), 0) << "a plain latch, not preset";
        portOut(*m, 0x5A, 0x12);
        EXPECT_EQ(portIn(*m, 0x5A), 0x12);
    }
}

TEST(PortsUnhandled, UnknownPortIsLoggedThenLatchedInTheFullBuildAndSilentInTheSmallOne) {
    auto m = test::machineWithoutRoms();
    portOut(*m, 0x33, 7);
    EXPECT_EQ(m->state.latches[0x33], 7);
    EXPECT_EQ(portIn(*m, 0x33), 7);
    if constexpr (kFullBuild) {
        ASSERT_EQ(m->logs.portWrite.lines.size(), 1u);
        // The port number is decimal, so 0x33 appears as 51. The write line has no space after its
        // colon and the read line has one; both texts are matched exactly.
        EXPECT_EQ(m->logs.portWrite.lines[0], "out:51 - 7");
        ASSERT_EQ(m->logs.portRead.lines.size(), 1u);
        EXPECT_EQ(m->logs.portRead.lines[0], "in: 51 - 7");
    } else {
        EXPECT_TRUE(m->logs.portWrite.lines.empty());
        EXPECT_TRUE(m->logs.portRead.lines.empty());
    }
}

TEST(PortsUnhandled, LogLinesUseThePortNumberAndValueInDecimal) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build logs no port traffic";
    }
    auto m = test::machineWithoutRoms();
    portOut(*m, 0xC8, 0);
    EXPECT_EQ(newestLine(m->logs.portWrite), "out:200 - 0");
    portOut(*m, 0x09, 255);
    EXPECT_EQ(newestLine(m->logs.portWrite), "out:9 - 255");
    // The latch must be planted because a write to the CRTC data port stores none. The read still
    // answers from it and logs port 0x71 as 113.
    m->state.latches[0x71] = 42;  // as a snapshot may leave it
    EXPECT_EQ(portIn(*m, 0x71), 42);
    EXPECT_EQ(newestLine(m->logs.portRead), "in: 113 - 42");
}

TEST(PortsHandled, HandledPortsLeaveNoLogLine) {
    auto m = test::machineWithoutRoms();
    const int writes[] = {0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x0F, 0x18,
                          0x58, 0x59, 0x5B, 0x60, 0x61, 0x62, 0x63, 0x70, 0x71};
    for (int port : writes) {
        portOut(*m, port, 0);
    }
    // This list is not the same as the one for writes: ports such as 0x00 and 0x03 are handled
    // when written but log a line when read, so adding them here would fail in the full build.
    const int reads[] = {0x02, 0x07, 0x18, 0x58, 0x59, 0x5A, 0x5B, 0x15, 0x16, 0x78};
    for (int port : reads) {
        portIn(*m, port);
    }
    EXPECT_TRUE(m->logs.portWrite.lines.empty()) << newestLine(m->logs.portWrite);
    EXPECT_TRUE(m->logs.portRead.lines.empty()) << newestLine(m->logs.portRead);
}

TEST(PortsHandled, LatchedPortsReadBackTheirLatch) {
    auto m = test::machineWithoutRoms();
    for (int port : {0x02, 0x07, 0x18}) {
        // Adding the port number gives each port a different value (0x12, 0x17, 0x28), so a latch
        // mixed up with another one would be noticed.
        portOut(*m, port, 0x10 + port);
        EXPECT_EQ(portIn(*m, port), 0x10 + port) << "port " << port;
    }
}

TEST(PortsHandled, Port07DoesNotClearTheInterruptRequest) {
    auto m = test::machineWithoutRoms();
    // The request is raised before the write, and must survive even with all eight bits written as
    // ones.
    m->state.loop.intRequest = 1;
    portOut(*m, 0x07, 0xFF);
    EXPECT_EQ(m->state.loop.intRequest, 1);
    EXPECT_EQ(m->state.latches[0x07], 0xFF);
}

// A write handled on its way in says nothing about the read: the full build answers these reads
// from the latch and logs them as unhandled; the small build answers from the latch silently.
TEST(PortsRead, PortsHandledOnlyOnWriteReadTheirLatchAndAreLoggedInTheFullBuild) {
    struct Case {
        int port;
        int value;
    };
    const Case cases[] = {
        {0x00, 0xAA}, {0x03, 0x85}, {0x04, 0x12}, {0x05, 0x40}, {0x06, 0x02},
        {0x0F, 0x00}, {0x60, 0x11}, {0x63, 0x44}, {0x70, 0x2E},
    };
    for (const Case& c : cases) {
        // A fresh machine for each case keeps the log at exactly one line, which the size check
        // below relies on.
        auto m = test::machineWithoutRoms();
        portOut(*m, c.port, c.value);
        EXPECT_EQ(portIn(*m, c.port), c.value) << "port " << c.port;
        if constexpr (kFullBuild) {
            ASSERT_EQ(m->logs.portRead.lines.size(), 1u) << "port " << c.port;
            EXPECT_EQ(m->logs.portRead.lines[0],
                      "in: " + std::to_string(c.port) + " - " + std::to_string(c.value));
        } else {
            EXPECT_TRUE(m->logs.portRead.lines.empty()) << "port " << c.port;
        }
        EXPECT_TRUE(m->logs.portWrite.lines.empty()) << "port " << c.port;
    }
}

// Ports whose writes do not latch read back their untouched latch (0) in the full build, and no
// read row handles them, so the read is logged.
TEST(PortsRead, UnlatchedPortsReadTheirUntouchedLatch) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "in the small build every port but 0xFF is a plain latch";
    }
    for (const int port : {0x50, 0x71, 0x11, 0x12}) {
        auto m = test::machineWithoutRoms();
        // The value is nonzero, so a latch of 0 afterwards proves that the write was not stored.
        portOut(*m, port, 0x5C);
        EXPECT_EQ(m->state.latches[port], 0) << "port " << port;
        EXPECT_EQ(portIn(*m, port), 0) << "port " << port;
        ASSERT_EQ(m->logs.portRead.lines.size(), 1u) << "port " << port;
        EXPECT_EQ(m->logs.portRead.lines[0], "in: " + std::to_string(port) + " - 0");
    }
}

// The CPU's own IN and OUT reach the same map: the keyboard row selected by OUT (3),A is read by
// IN A,(58h), and an unhandled port is read back (and, in the full build, logged).
TEST(PortsRead, InAndOutInstructionsGoThroughThePortMap) {
    auto m = test::machineWithoutRoms();
    m->state.latches[0x02] = 0xB0;  // RAM in every page
    // Planting the latch does not move any pages, so the table must be rebuilt by hand before the
    // program is written; portOut to 0x02 would have done both.
    refreshPaging(*m);
    enterEmulation(*m);
    m->state.keys[5] = 0x10;  // Enter held
    m->state.latches[0x33] = 0x21;
    // LD A,0x85 / OUT (3),A / IN A,(58h) / LD B,A / IN A,(33h)
    const int program[] = {0x3E, 0x85, 0xD3, 0x03, 0xDB, 0x58, 0x47, 0xDB, 0x33};
    for (int k = 0; k < static_cast<int>(std::size(program)); ++k) {
        writeWrapped(*m, 0x1000 + k, program[k]);
    }
    m->state.cpu.pc = 0x1000;
    for (int k = 0; k < 5; ++k) {
        runStep(*m);
    }
    EXPECT_EQ(m->state.cpu.pc, 0x1009);
    EXPECT_EQ(m->state.latches[0x03], 0x85);
    // 0xFF less the 0x10 of the held key.
    EXPECT_EQ(m->state.cpu.b, 0xEF) << "row 5 with Enter (bit 4) held";
    EXPECT_EQ(m->state.cpu.a, 0x21);
    // Of the two IN instructions, the one from 0x58 is handled and leaves no line; the one from
    // 0x33 is not, and is logged in the full build.
    EXPECT_EQ(m->logs.portRead.lines.size(), kFullBuild ? 1u : 0u);
}

TEST(PortsConstant, Ports15_16_78ReadFFInTheFullBuildAndTheirLatchInTheSmallOne) {
    for (int port : {0x15, 0x16, 0x78}) {
        auto m = test::machineWithoutRoms();
        portOut(*m, port, 0x21);
        // The write of 0x21 comes first so that the constant 0xFF of the full build cannot be
        // confused with the latch.
        EXPECT_EQ(portIn(*m, port), kFullBuild ? 0xFF : 0x21) << "port " << port;
    }
}

TEST(PortsFloppy, ControllerPortsReachTheControllerInTheFullBuildAndAreLatchesInTheSmallOne) {
    auto m = test::machineWithoutRoms();
    portOut(*m, 0x11, 5);
    portOut(*m, 0x12, 6);
    if constexpr (kFullBuild) {
        // Track and sector are kept for each drive, so they are looked up through the drive now
        // selected.
        EXPECT_EQ(m->state.floppy.track[m->state.floppy.currentDrive], 5);
        EXPECT_EQ(m->state.floppy.sector[m->state.floppy.currentDrive], 6);
        EXPECT_EQ(m->state.latches[0x11], 0);
        EXPECT_EQ(m->state.latches[0x12], 0);
        EXPECT_EQ(portIn(*m, 0x10), 0) << "status register";
        EXPECT_TRUE(m->logs.portWrite.lines.empty());
        EXPECT_TRUE(m->logs.portRead.lines.empty());
    } else {
        EXPECT_EQ(m->state.latches[0x11], 5);
        EXPECT_EQ(m->state.latches[0x12], 6);
        EXPECT_EQ(portIn(*m, 0x12), 6);
    }
}

TEST(PortsLastPort, PortFFHasNoLatchInTheSmallBuild) {
    auto m = test::machineWithoutRoms();
    portOut(*m, 0xFF, 0x12);
    if constexpr (kFullBuild) {
        EXPECT_EQ(m->state.latches[0xFF], 0x12);
        EXPECT_EQ(portIn(*m, 0xFF), 0x12);
    } else {
        EXPECT_EQ(m->state.latches[0xFF], 0) << "the write is dropped";
        // With the latch still 0, the 0xFF must come from the read itself.
        EXPECT_EQ(portIn(*m, 0xFF), 0xFF);
    }
}

TEST(PortsDecode, OnlyTheLowEightBitsOfTheAddressSelectThePort) {
    auto m = test::machineWithoutRoms();
    portOut(*m, 0x3F03, 0x04);
    EXPECT_EQ(m->state.latches[0x03], 0x04);
    m->state.keys[4] = 0x01;
    // 0xAB58 reduces to port 0x58, and row 4, selected through 0x3F03, has bit 0 held: 0xFF less
    // 0x01 is 0xFE.
    EXPECT_EQ(portIn(*m, 0xAB58), 0xFE);
}

// The debug views read ports through peekPort: the answer of a read without its effects.
TEST(PortsPeek, AnswersWhatAReadAnswersAndChangesNothing) {
    auto m = test::machineWithoutRoms();
    for (int port = 0; port < 256; ++port) {
        // Seven is odd, so the 256 latches all differ and a peek at the wrong port gives a wrong
        // value. Port 0x33 gets 51 * 7 + 3 = 360, which is 0x68 in eight bits.
        m->state.latches[port] = static_cast<uint8_t>(port * 7 + 3);
    }
    // The pattern would give this latch 0x72, with bit 6 already set; starting from 0 makes the
    // forced bit visible.
    m->state.latches[0x59] = 0x00;
    // The row is taken from the patterned latch of port 0x03, as the keyboard read will do: 0x18
    // selects row 8.
    m->state.keys[m->state.latches[0x03] & 0x0F] = 0x21;
    m->state.loop.soundIntCounter = 5;
    const MachineState before = m->state;

    EXPECT_EQ(peekPort(*m, 0x59), 0x40) << "bit 6 forced while Screen BW is off";
    EXPECT_EQ(peekPort(*m, 0x5B), 0);
    EXPECT_EQ(peekPort(*m, 0x5A), kFullBuild ? 0xFE : m->state.latches[0x5A]);
    EXPECT_EQ(peekPort(*m, 0x58), 255 - 0x21);
    EXPECT_EQ(peekPort(*m, 0x1233), 0x68) << "the low eight bits select the port (latch 0x33)";
    for (int port = 0; port < 256; ++port) {
        peekPort(*m, port);
    }
    EXPECT_EQ(std::memcmp(&before, &m->state, sizeof before), 0) << "a peek changed the state";
    // This must be checked before the loop below, whose real reads log lines in the full build.
    EXPECT_TRUE(m->logs.portRead.lines.empty());

    for (int port = 0; port < 256; ++port) {
        // The peek has to come first, because the read may change the state that both answers
        // depend on.
        const int peeked = peekPort(*m, port);
        EXPECT_EQ(portIn(*m, port), peeked) << "port " << port;
    }
    EXPECT_EQ(m->state.latches[0x59], 0x40) << "the read, unlike the peek, keeps the forced bit";
    EXPECT_EQ(m->state.loop.soundIntCounter, 0);
}

}  // namespace
}  // namespace k8
