// The HBF controller behind ports 0x10-0x14: drive and side selection, the per-drive registers
// with the "no drive" slot, the command decode and its log, the Read Sector byte and its offset
// rule, the disk buffers, and the Floppy option and cold start around them (Read Sector with no
// disk image loaded, what switching the option off keeps, the track and sector ports' reads).

#include <gtest/gtest.h>

#include <filesystem>

#include "core/floppy/hbf.h"
#include "core/hardware/ports.h"
#include "core/hardware/reset.h"
#include "support/test_support.h"

namespace k8 {
namespace {

class Hbf : public ::testing::Test {
protected:
    void SetUp() override { ensureDiskBuffers(*m_); }
    Machine& m() { return *m_; }
    FloppyState& floppy() { return m_->state.floppy; }
    std::unique_ptr<Machine> m_ = makeMachine();
};

struct SelectCase {
    int value;
    int drive;  // CurrentDrive afterwards
    int side;   // side of that drive's slot
};

TEST_F(Hbf, SelectDriveTakesOneSelectBitAndTheSideBit) {
    const SelectCase cases[] = {
        {0x01, 0, 0}, {0x02, 1, 0}, {0x04, 2, 0}, {0x08, 3, 0},
        {0x41, 0, 1}, {0x48, 3, 1}, {0xB2, 1, 0},  // bits 4, 5 and 7 have no effect
        {0xF4, 2, 1},
    };
    for (const SelectCase& c : cases) {
        floppy().side.fill(0);
        portOut(m(), 0x14, c.value);
        EXPECT_EQ(floppy().currentDrive, c.drive) << "value 0x" << std::hex << c.value;
        EXPECT_EQ(floppy().side[c.drive], c.side) << "value 0x" << std::hex << c.value;
        EXPECT_TRUE(m().notices.queue.empty());
    }
}

TEST_F(Hbf, NoSelectBitSelectsNoDriveAndIgnoresTheSide) {
    portOut(m(), 0x14, 0x40);
    EXPECT_EQ(floppy().currentDrive, kNoDrive);
    EXPECT_EQ(floppy().side[kNoDrive], 0) << "the selection stops before the side bit";
}

TEST_F(Hbf, SeveralSelectBitsKeepTheDriveAndPostAnInfoBox) {
    for (int value : {0x03, 0x0F, 0x0C, 0x45}) {
        m().notices.queue.clear();
        portOut(m(), 0x14, 0x04);  // drive C
        portOut(m(), 0x14, value);
        EXPECT_EQ(floppy().currentDrive, 2) << "value 0x" << std::hex << value;
        ASSERT_EQ(m().notices.queue.size(), 1u);
        const Notice& notice = m().notices.queue.front();
        EXPECT_EQ(notice.kind, NoticeKind::InfoBox);
        EXPECT_EQ(notice.text, "Multiple FDD select");
        EXPECT_EQ(floppy().side[2], (value & 0x40) ? 1 : 0)
            << "the side goes to the drive that stays";
    }
}

TEST_F(Hbf, AfterStartDriveAIsSelectedAndMultipleSelectKeepsIt) {
    auto fresh = makeMachine();
    portOut(*fresh, 0x14, 0x03);
    EXPECT_EQ(fresh->state.floppy.currentDrive, 0);
    EXPECT_EQ(fresh->notices.queue.size(), 1u);
}

TEST_F(Hbf, RegisterWritesLandInTheSelectedDrivesSlot) {
    portOut(m(), 0x14, 0x02);  // drive B
    portOut(m(), 0x11, 40);
    portOut(m(), 0x12, 7);
    portOut(m(), 0x13, 0x99);
    EXPECT_EQ(floppy().track[1], 40);
    EXPECT_EQ(floppy().sector[1], 7);
    EXPECT_EQ(portIn(m(), 0x13), 0x99);

    portOut(m(), 0x14, 0x08);  // drive D: its own registers
    EXPECT_EQ(portIn(m(), 0x13), 0);
    portOut(m(), 0x11, 3);
    EXPECT_EQ(floppy().track[3], 3);
    EXPECT_EQ(floppy().track[1], 40);
    EXPECT_EQ(m().state.latches[0x11], 0) << "controller writes change no latch";
}

TEST_F(Hbf, WritesWithNoDriveSelectedChangeNoneOfTheDrives) {
    portOut(m(), 0x14, 0x00);
    portOut(m(), 0x11, 77);
    portOut(m(), 0x12, 5);
    for (int drive = 0; drive < 4; ++drive) {
        EXPECT_EQ(floppy().track[drive], 0);
        EXPECT_EQ(floppy().sector[drive], 0);
    }
    EXPECT_EQ(floppy().track[kNoDrive], 77);
    portOut(m(), 0x10, 0x00);  // Restore with no drive
    EXPECT_EQ(floppy().track[kNoDrive], 0);
}

TEST_F(Hbf, EveryCommandByteIsLoggedByItsGroupName) {
    struct Case {
        int value;
        const char* name;
    };
    const Case cases[] = {
        {0x00, "Restore"},
        {0x08, "Restore"},
        {0x0F, "Restore"},
        {0x10, "Seek"},
        {0x1F, "Seek"},
        {0x20, "Step"},
        {0x3F, "Step"},
        {0x40, "Step-in"},
        {0x5F, "Step-in"},
        {0x60, "Step-out"},
        {0x7F, "Step-out"},
        {0x80, "Read Sector"},
        {0x9F, "Read Sector"},
        {0xA0, "Write Sector"},
        {0xBF, "Write Sector"},
        {0xC0, "Read Address"},
        {0xCF, "Read Address"},
        {0xD0, "Force Interrupt"},
        {0xDF, "Force Interrupt"},
        {0xE0, "Read Track"},
        {0xEF, "Read Track"},
        {0xF0, "Write Track"},
        {0xFF, "Write Track"},
    };
    for (const Case& c : cases) {
        const std::size_t before = m().logs.floppy.lines.size();
        portOut(m(), 0x10, c.value);
        ASSERT_EQ(m().logs.floppy.lines.size(), before + 1) << "value 0x" << std::hex << c.value;
        EXPECT_EQ(m().logs.floppy.lines.back(), c.name) << "value 0x" << std::hex << c.value;
        EXPECT_EQ(portIn(m(), 0x10), 0) << "the status register reads 0 after any command";
    }
    EXPECT_EQ(portIn(m(), 0x14), 0);
}

TEST_F(Hbf, RestoreClearsTheTrackAndTheOtherCommandsLeaveIt) {
    portOut(m(), 0x14, 0x01);
    for (int value : {0x1F, 0x20, 0x40, 0x60, 0xA0, 0xC0, 0xD0, 0xE0, 0xF0}) {
        portOut(m(), 0x11, 12);
        portOut(m(), 0x10, value);
        EXPECT_EQ(floppy().track[0], 12) << "command 0x" << std::hex << value << " moves no head";
    }
    portOut(m(), 0x10, 0x08);
    EXPECT_EQ(floppy().track[0], 0);
}

struct SectorCase {
    int select;  // byte written to port 0x14
    int track;
    int sector;
    int64_t offset;  // where the byte comes from; -1: past the buffer
};

TEST_F(Hbf, ReadSectorFetchesDriveAsByteAtTheSectorOffset) {
    const SectorCase cases[] = {
        {0x01, 0, 0, 0},         {0x41, 0, 1, 195632},    // side 1 lies 195,120 bytes further on
        {0x01, 10, 1, 46592},    {0x01, 100, 0, 460800},  // past 16 bits
        {0x01, 222, 1, 1023488},                          // the last sector inside the buffer
        {0x41, 0, 0, 195120},    {0x02, 1, 2, 5632},  // drive B selected: still drive A's buffer
        {0x01, 222, 2, -1},                           // exactly at the end of the buffer
        {0x41, 179, 8, -1},                           // (179 * 9 + 8) * 512 + 195120 = 1,024,048
        {0x41, 255, 255, -1},                         // the largest offset the registers can form
    };
    std::vector<uint8_t>& driveA = m().disks[0];
    for (const SectorCase& c : cases) {
        std::fill(driveA.begin(), driveA.end(), 0x00);
        if (c.offset >= 0) {
            driveA[c.offset] = 0xA5;
        }
        portOut(m(), 0x14, c.select);
        portOut(m(), 0x11, c.track);
        portOut(m(), 0x12, c.sector);
        portOut(m(), 0x13, 0x3C);
        portOut(m(), 0x10, 0x88);  // Read Sector with flag bits
        const int expected = c.offset >= 0 ? 0xA5 : 0xFF;
        EXPECT_EQ(portIn(m(), 0x13), expected) << "select 0x" << std::hex << c.select << std::dec
                                               << " track " << c.track << " sector " << c.sector;
        EXPECT_EQ(m().logs.floppy.lines.back(), "Read Sector");
    }
}

TEST_F(Hbf, ReadSectorBeforeTheBuffersAreMadeReadsTheirZeros) {
    // The buffers are zero from program start, also when no cold start has loaded a disk image
    // (the Floppy option off); only an offset past the buffer yields 0xFF.
    auto bare = makeMachine();
    portOut(*bare, 0x13, 0x5A);
    portOut(*bare, 0x10, 0x80);
    EXPECT_EQ(portIn(*bare, 0x13), 0x00);
    portOut(*bare, 0x11, 255);
    portOut(*bare, 0x12, 255);
    portOut(*bare, 0x10, 0x80);
    EXPECT_EQ(portIn(*bare, 0x13), 0xFF);
}

TEST_F(Hbf, DiskBuffersAreFourMegabyteDrivesKeptOnceMade) {
    for (const std::vector<uint8_t>& buffer : m().disks) {
        ASSERT_EQ(buffer.size(), static_cast<std::size_t>(kDiskBufferSize));
        EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](uint8_t b) { return b == 0; }));
    }
    m().disks[2][1000] = 0x42;
    ensureDiskBuffers(m());
    EXPECT_EQ(m().disks[2][1000], 0x42);
}

TEST_F(Hbf, ColdStartKeepsTheControllerState) {
    test::TempDir dir;
    test::writeTestRomSet(dir.path());
    m().directory = dir.str();
    portOut(m(), 0x14, 0x44);
    portOut(m(), 0x11, 9);
    ASSERT_TRUE(coldStart(m()).ok);
    EXPECT_EQ(floppy().currentDrive, 2);
    EXPECT_EQ(floppy().track[2], 9);
    EXPECT_EQ(floppy().side[2], 1);
    // The disk image came in, and Read Sector reads it.
    portOut(m(), 0x14, 0x01);
    portOut(m(), 0x11, 1);
    portOut(m(), 0x12, 0);
    portOut(m(), 0x10, 0x80);
    EXPECT_EQ(portIn(m(), 0x13),
              test::patternBytes(kDiskImageBytes, test::TestRomSeeds::disk)[9 * 512]);
}

// The Floppy option and the cold start around the controller.

// Selects with `select`, sets track and sector, runs Read Sector and returns port 0x13.
int readSectorByte(Machine& m, int select, int track, int sector) {
    portOut(m, 0x14, select);
    portOut(m, 0x11, track);
    portOut(m, 0x12, sector);
    portOut(m, 0x10, 0x80);
    return portIn(m, 0x13);
}

class HbfOption : public ::testing::Test {
protected:
    void SetUp() override { test::writeTestRomSet(dir_.path()); }
    std::unique_ptr<Machine> machineWithFloppy(bool floppy) {
        auto m = makeMachine();
        m->directory = dir_.str();
        m->settings.floppy = floppy;
        EXPECT_TRUE(coldStart(*m).ok);
        return m;
    }
    test::TempDir dir_;
    const std::vector<uint8_t> disk_ =
        test::patternBytes(kDiskImageBytes, test::TestRomSeeds::disk);
};

TEST_F(HbfOption, WithTheOptionOffTheControllerWorksOnZeroBuffers) {
    // No interface ROM and no disk image are needed, and none is read.
    std::filesystem::remove(dir_ / "hbf.rom");
    std::filesystem::remove(dir_ / "proba.dsk");
    auto m = machineWithFloppy(false);
    portOut(*m, 0x13, 0x77);
    struct Case {
        int select, track, sector;
        int expected;
    };
    const Case cases[] = {
        {0x01, 0, 0, 0x00},
        {0x41, 10, 1, 0x00},
        {0x01, 222, 1, 0x00},    // the last sector inside the buffer
        {0x41, 255, 255, 0xFF},  // past the buffer
    };
    for (const Case& c : cases) {
        EXPECT_EQ(readSectorByte(*m, c.select, c.track, c.sector), c.expected)
            << "track " << c.track << " sector " << c.sector;
    }
    EXPECT_EQ(portIn(*m, 0x5A), 0xFF);
    EXPECT_EQ(portIn(*m, 0x10), 0);
}

TEST_F(HbfOption, TurningTheOptionOffKeepsTheDiskAndTheRegisters) {
    auto m = machineWithFloppy(true);
    EXPECT_EQ(portIn(*m, 0x5A), 0xFE);
    ASSERT_EQ(readSectorByte(*m, 0x01, 2, 3), disk_[(2 * 9 + 3) * 512]);
    m->settings.floppy = false;
    EXPECT_EQ(portIn(*m, 0x5A), 0xFF) << "the answer changes at once, without a reset";
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_EQ(m->state.floppy.track[0], 2);
    EXPECT_EQ(m->state.floppy.sector[0], 3);
    EXPECT_EQ(readSectorByte(*m, 0x01, 4, 5), disk_[(4 * 9 + 5) * 512])
        << "drive A keeps the image";
}

TEST_F(HbfOption, EachColdStartReloadsDriveAFromTheDiskFile) {
    auto m = machineWithFloppy(true);
    m->disks[0][0] = static_cast<uint8_t>(disk_[0] ^ 0xFF);
    m->disks[0][kDiskImageBytes - 1] = static_cast<uint8_t>(disk_.back() ^ 0xFF);
    m->disks[1][0] = 0x43;
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_EQ(m->disks[0][0], disk_[0]);
    EXPECT_EQ(m->disks[0][kDiskImageBytes - 1], disk_.back())
        << "the whole image, to its last byte";
    EXPECT_EQ(m->disks[1][0], 0x43) << "the other drives are not reloaded";
}

TEST_F(HbfOption, TrackAndSectorPortsReadBackTheirLatchNotTheRegister) {
    auto m = machineWithFloppy(true);
    portOut(*m, 0x14, 0x01);
    portOut(*m, 0x11, 33);
    portOut(*m, 0x12, 4);
    for (int port : {0x11, 0x12}) {
        m->logs.portRead.lines.clear();
        EXPECT_EQ(portIn(*m, port), 0) << "port " << port;
        ASSERT_EQ(m->logs.portRead.lines.size(), 1u) << "port " << port;
        EXPECT_EQ(m->logs.portRead.lines.back(), "in: " + std::to_string(port) + " - 0");
    }
    EXPECT_EQ(m->state.floppy.track[0], 33);
    EXPECT_TRUE(m->logs.portWrite.lines.empty()) << "controller writes are not unhandled ports";
}

TEST_F(HbfOption, WithNoDriveSelectedReadSectorUsesTheSparesRegisters) {
    auto m = machineWithFloppy(true);
    portOut(*m, 0x14, 0x41);  // drive A, side 1
    portOut(*m, 0x11, 7);
    portOut(*m, 0x14, 0x00);  // no drive: slot 4, side 0 there
    EXPECT_EQ(readSectorByte(*m, 0x00, 1, 2), disk_[(1 * 9 + 2) * 512]);
    EXPECT_EQ(m->state.floppy.data[kNoDrive], disk_[(1 * 9 + 2) * 512]);
    EXPECT_EQ(m->state.floppy.track[0], 7);
    EXPECT_EQ(m->state.floppy.side[0], 1);
    EXPECT_EQ(m->state.floppy.data[0], 0) << "drive A's data register is not the one fetched into";
}

}  // namespace
}  // namespace k8
