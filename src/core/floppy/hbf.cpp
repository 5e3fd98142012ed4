#include "core/floppy/hbf.h"

#include <cstdint>

#include "core/hardware/io_map.h"
#include "core/host/notices.h"
#include "core/log/logs.h"

namespace k8 {

namespace {

// Drive A's image as Read Sector addresses it: 512-byte sectors, 9 per track, tracks one after
// the other, and the second side 195,120 bytes further on (not at one side's 184,320 bytes).
constexpr int64_t kSectorBytes = 512;
constexpr int64_t kSectorsPerTrack = 9;
constexpr int64_t kSecondSideOffset = 195120;
// What Read Sector yields past the end of the buffer: an unwritten, erased disk area.
constexpr uint8_t kBeyondImage = 0xFF;
// A drive buffer is zero from program start; until a cold start with the Floppy option allocates
// it, the empty vector stands for those zeros.
constexpr uint8_t kUnloadedBuffer = 0x00;

// The WD179x command groups by their published encoding; the first row whose masked value
// matches decides.
enum class Command {
    Restore,
    Seek,
    Step,
    StepIn,
    StepOut,
    ReadSector,
    WriteSector,
    ReadAddress,
    ForceInterrupt,
    ReadTrack,
    WriteTrack
};

struct CommandRow {
    int mask;
    int value;
    Command command;
    const char* name;
};

constexpr CommandRow kCommands[] = {
    {0xF0, 0x00, Command::Restore, "Restore"},
    {0xF0, 0x10, Command::Seek, "Seek"},
    {0xE0, 0x20, Command::Step, "Step"},
    {0xE0, 0x40, Command::StepIn, "Step-in"},
    {0xE0, 0x60, Command::StepOut, "Step-out"},
    {0xE0, 0x80, Command::ReadSector, "Read Sector"},
    {0xE0, 0xA0, Command::WriteSector, "Write Sector"},
    {0xF0, 0xC0, Command::ReadAddress, "Read Address"},
    {0xF0, 0xD0, Command::ForceInterrupt, "Force Interrupt"},
    {0xF0, 0xE0, Command::ReadTrack, "Read Track"},
    {0xF0, 0xF0, Command::WriteTrack, "Write Track"},
};

const CommandRow& commandOf(int value) {
    for (const CommandRow& row : kCommands) {
        if ((value & row.mask) == row.value) {
            return row;
        }
    }
    return kCommands[0];  // not reached: the rows cover every byte
}

// The slot of the selected drive; 4 when none is (a stray value is treated as none).
int slotOf(const FloppyState& floppy) {
    const int32_t drive = floppy.currentDrive;
    return drive >= 0 && drive < kNoDrive ? drive : kNoDrive;
}

// The byte that Read Sector fetches: always from drive A's buffer, whichever drive is selected.
uint8_t readSectorByte(const Machine& m, int slot) {
    const FloppyState& floppy = m.state.floppy;
    const int64_t offset =
        (int64_t{floppy.track[slot]} * kSectorsPerTrack + floppy.sector[slot]) * kSectorBytes +
        int64_t{floppy.side[slot]} * kSecondSideOffset;
    if (offset >= kDiskBufferSize) {
        return kBeyondImage;
    }
    const std::vector<uint8_t>& driveA = m.disks[0];
    if (offset >= static_cast<int64_t>(driveA.size())) {
        return kUnloadedBuffer;
    }
    return driveA[static_cast<std::size_t>(offset)];
}

}  // namespace

void selectDrive(Machine& m, int value) {
    FloppyState& floppy = m.state.floppy;
    switch (value & kDriveSelectBits) {
        case 0: floppy.currentDrive = kNoDrive; return;
        case kDriveSelectA: floppy.currentDrive = 0; break;
        case kDriveSelectB: floppy.currentDrive = 1; break;
        case kDriveSelectC: floppy.currentDrive = 2; break;
        case kDriveSelectD: floppy.currentDrive = 3; break;
        default:
            // Several select bits at once: the selection stays, and the side bit still goes to
            // the drive that stays selected.
            postProgramNotice(m.notices, NoticeKind::InfoBox, "KESTREL8FD", "Multiple FDD select");
            break;
    }
    floppy.side[slotOf(floppy)] = (value & kSideBit) != 0 ? 1 : 0;
}

void writeCommandReg(Machine& m, int value) {
    FloppyState& floppy = m.state.floppy;
    const int slot = slotOf(floppy);
    const CommandRow& row = commandOf(value & kByteMask);
    switch (row.command) {
        case Command::Restore: floppy.track[slot] = 0; break;
        case Command::ReadSector: floppy.data[slot] = readSectorByte(m, slot); break;
        default:
            // The model moves no head, writes nothing and raises neither DRQ nor INTRQ.
            break;
    }
    addLine(m.logs.floppy, row.name);
}

void writeTrackReg(Machine& m, int value) {
    m.state.floppy.track[slotOf(m.state.floppy)] = static_cast<uint8_t>(value);
}

void writeSectorReg(Machine& m, int value) {
    m.state.floppy.sector[slotOf(m.state.floppy)] = static_cast<uint8_t>(value);
}

void writeDataReg(Machine& m, int value) {
    m.state.floppy.data[slotOf(m.state.floppy)] = static_cast<uint8_t>(value);
}

int readStatusReg(const Machine&) {
    return 0;
}

int readDataReg(const Machine& m) {
    return m.state.floppy.data[slotOf(m.state.floppy)];
}

int readInterfaceStatus(const Machine&) {
    return 0;
}

void ensureDiskBuffers(Machine& m) {
    for (std::vector<uint8_t>& buffer : m.disks) {
        if (buffer.size() != static_cast<std::size_t>(kDiskBufferSize)) {
            buffer.assign(kDiskBufferSize, 0);
        }
    }
}

}  // namespace k8
