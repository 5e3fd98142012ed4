#pragma once
// The records of the emulated machine and `MachineState`, the computer as one plain value.
//
// MemoryImage layout (offsets into `memory.bytes`):
//   0x00000 U0, 0x04000 U1, 0x08000 U2, 0x0C000 U3  (RAM; each page at its own CPU address)
//   0x10000 VID0, 0x14000 CART, 0x18000 SYS (two 8 KB halves), 0x1C000 never mapped,
//   0x1E000 EXT ROM                                  (end of the small build's image)
//   0x20000 VID1, 0x24000 VID2, 0x28000 VID3, 0x2C000 never mapped,
//   0x2E000 IOM1 (its first 4 KB are also the HBF RAM of slot 0), 0x30000 IOM2, 0x32000 IOM3,
//   0x34000 never mapped, 0x38000 HBF ROM (pages HBF0..HBF3 of 4 KB), 0x3C000 one spare byte.

#include <array>
#include <cstdint>
#include <type_traits>

#include "core/floppy/hbf_state.h"
#include "cpu/cpu_state.h"
#include "kestrel8/build_config.h"

namespace k8 {

constexpr int kMemoryImageSize = kFullBuild ? 0x3C001 : 0x20000;
// Ports with a latch: 0x00..0xFF in the full build, 0x00..0xFE in the small one.
constexpr int kPortLatchCount = kFullBuild ? 256 : 255;
// Offsets that the memory map and the other modules name.
constexpr int kU0 = 0x00000;
constexpr int kU1 = 0x04000;
constexpr int kU2 = 0x08000;
constexpr int kU3 = 0x0C000;
constexpr int kVid0 = 0x10000;
constexpr int kCart = 0x14000;
constexpr int kSys = 0x18000;
constexpr int kExt = 0x1E000;
constexpr int kVid1 = 0x20000;
constexpr int kVid2 = 0x24000;
constexpr int kVid3 = 0x28000;
constexpr int kIom1 = 0x2E000;  // its first 4 KB are also the HBF RAM of slot 0
constexpr int kIom2 = 0x30000;
constexpr int kIom3 = 0x32000;
constexpr int kHbfRom = 0x38000;
// Video banks 0..3 (the small build has VID0 only).
constexpr std::array<int, 4> kVideoBankOffsets = {kVid0, kVid1, kVid2, kVid3};
constexpr int kHbfRomPageSize = 0x1000;
constexpr int kRomHalfSize = 0x2000;  // one ROM file: a half of SYS, or EXT
constexpr int kHbfRomSize = 0x4000;
constexpr int kCassetteStart = 0x19EF;
// Behind the image: a 4 KB area where the small build's dropped writes go. It is never read.
constexpr int kWriteSink = kMemoryImageSize;
constexpr int kPageSize = 0x1000;

struct MemoryImage {
    std::array<uint8_t, kMemoryImageSize + kPageSize> bytes{};
};

// The CPU's view of memory in 16 pieces of 4 KB: the MemoryImage offset where each piece starts,
// for reads and for writes. Rebuilt from the paging latches whenever ports 0x02, 0x03, 0x0F or
// 0x18 are written, at cold start and after a snapshot load.
struct PageTable {
    std::array<uint32_t, 16> read{};
    std::array<uint32_t, 16> write{};
};

using PortLatches = std::array<uint8_t, 256>;
using KeyMatrix = std::array<uint8_t, 16>;
// R0..R17 of the 6845, then (entry 18) the register number selected through port 0x70.
using CrtcRegisters = std::array<int32_t, 19>;
constexpr int kCrtcSelect = 18;

constexpr int kWaveBufferSize = 992;
constexpr int kWaveSamples = 890;
constexpr int kWaveDataOffset = 44;
using WaveBuffer = std::array<uint8_t, kWaveBufferSize>;

// The emulation loop's machine values.
struct LoopValues {
    int32_t intRequest = 0;
    int32_t forcedIntRequest = 0;
    int32_t framePeriod = 62500;
    int32_t sliceCycles = 0;
    int32_t frameCounter = 0;  // T-states since the last frame-interrupt decision
    int64_t sliceCount = 0;    // slices since the speed readout last took it
    int64_t totalCycles = 0;   // T-states since the machine was built (runner, benchmarks)
    int32_t soundIntCounter = 0;
};

// The Speed menu's choice. Pause shows with Normal's mark and is left for Normal; Unmarked is no
// mark at all (the marked item chosen again), which paces by spinning to the Normal period.
enum class Speed { Paused, Slow, Normal, Fast, Unmarked };

// The options that the windows own (menu check marks, debug-window controls). The core reads
// them as plain variables.
struct Settings {
    // Options menu
    bool screenBW = false;
    bool sound = true;
    bool debug = false;
    bool floppy = true;
    bool tvc64Plus = false;
    // Speed menu
    Speed speed = Speed::Normal;
    // Patch menu
    bool crtIt = kFullBuild;
    bool noHalt = true;
    bool noBeep = false;
    bool noSoundIt = false;
    bool fullZ80 = false;
    // Debug window
    bool stepByStep = false;
    bool breakpoint = false;
    int32_t breakpointAddress = 0;
    int32_t speedValue = 9950;
};

// Everything the emulated computer is, as one plain value: copying the machine's state is one
// assignment (snapshots keep its fields, the fuzz targets reset to a rested copy, rewind keeps a
// ring of them). It holds no pointer and nothing that owns memory elsewhere.
struct MachineState {
    CpuState cpu;
    MemoryImage memory;
    PageTable pages;
    PortLatches latches{};
    KeyMatrix keys{};
    CrtcRegisters crtc{};
    LoopValues loop;
    FloppyState floppy;
    WaveBuffer wave{};
    int32_t reservedA = 0;  // snapshot words that nothing else uses, kept through load/save
    int32_t reservedB = 0;
};
static_assert(std::is_trivially_copyable_v<MachineState>);

}  // namespace k8
