// The HBF controller with the Floppy option and the cold start around it: what Read Sector finds
// when no disk image was loaded, what switching the option off keeps, the ports that are not
// the controller's, and the "no drive" slot's own registers.

#include <gtest/gtest.h>

#include "core/ports.h"
#include "core/reset.h"
#include "floppy/hbf.h"
#include "support/test_support.h"

namespace k8 {
namespace {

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
    const std::vector<uint8_t> disk_ = test::patternBytes(kDiskImageBytes, test::TestRomSeeds::disk);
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
        {0x01, 222, 1, 0x00},     // the last sector inside the buffer
        {0x41, 255, 255, 0xFF},   // past the buffer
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
    EXPECT_EQ(readSectorByte(*m, 0x01, 4, 5), disk_[(4 * 9 + 5) * 512]) << "drive A keeps the image";
}

TEST_F(HbfOption, EachColdStartReloadsDriveAFromTheDiskFile) {
    auto m = machineWithFloppy(true);
    m->disks[0][0] = static_cast<uint8_t>(disk_[0] ^ 0xFF);
    m->disks[1][0] = 0x43;
    ASSERT_TRUE(coldStart(*m).ok);
    EXPECT_EQ(m->disks[0][0], disk_[0]);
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
    portOut(*m, 0x14, 0x41);   // drive A, side 1
    portOut(*m, 0x11, 7);
    portOut(*m, 0x14, 0x00);   // no drive: slot 4, side 0 there
    EXPECT_EQ(readSectorByte(*m, 0x00, 1, 2), disk_[(1 * 9 + 2) * 512]);
    EXPECT_EQ(m->state.floppy.data[kNoDrive], disk_[(1 * 9 + 2) * 512]);
    EXPECT_EQ(m->state.floppy.track[0], 7);
    EXPECT_EQ(m->state.floppy.side[0], 1);
    EXPECT_EQ(m->state.floppy.data[0], 0) << "drive A's data register is not the one fetched into";
}

}  // namespace
}  // namespace k8
