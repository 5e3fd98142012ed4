#include "core/session/state_image.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/hardware/io_map.h"
#include "core/hardware/memory.h"

namespace k8 {

namespace {

// Byte offsets of the cells whose bytes a file could fill with a value their type cannot hold.
constexpr std::size_t kCpuAt = offsetof(MachineState, cpu);
constexpr std::size_t kHaltedAt = kCpuAt + offsetof(CpuState, halted);
constexpr std::size_t kPrefixAt = kCpuAt + offsetof(CpuState, prefix);
constexpr std::size_t kSliceCountAt =
    offsetof(MachineState, loop) + offsetof(LoopValues, sliceCount);

constexpr int32_t kLongestInstruction = 1000;  // the T-states a step may hold, generously
constexpr int64_t kLongestRun = int64_t{1} << 62;

// A bool or enum cell as one byte: 0 or 1, or the enum's first value when out of its range.
// Done on the bytes, before the cells are read as what they are.
void boundByteCells(std::span<uint8_t> bytes) {
    bytes[kHaltedAt] = bytes[kHaltedAt] != 0 ? 1 : 0;
    if (bytes[kPrefixAt] > static_cast<uint8_t>(Prefix::FDCB)) {
        bytes[kPrefixAt] = static_cast<uint8_t>(Prefix::None);
    }
}

int32_t bit(int32_t value) {
    return value != 0 ? 1 : 0;
}

template <typename T>
T clamped(T value, T low, T high) {
    return std::clamp(value, low, high);
}

void boundFlags(Flags& f) {
    for (uint8_t* cell : {&f.s, &f.z, &f.f5, &f.h, &f.f3, &f.pv, &f.n, &f.c}) {
        *cell = *cell != 0 ? 1 : 0;
    }
}

void boundCpu(CpuState& c) {
    refreshR(c);
    c.runLimit = 0;
    for (int32_t* cell : {&c.a, &c.b, &c.c, &c.d, &c.e, &c.h, &c.l, &c.aAlt, &c.bAlt, &c.cAlt,
                          &c.dAlt, &c.eAlt, &c.hAlt, &c.lAlt, &c.i, &c.r}) {
        *cell &= 0xFF;
    }
    for (int32_t* cell : {&c.ix, &c.iy, &c.sp, &c.pc, &c.memptr}) {
        *cell &= 0xFFFF;
    }
    boundFlags(c.f);
    boundFlags(c.fAlt);
    c.iff1 = bit(c.iff1);
    c.iff2 = bit(c.iff2);
    c.im = c.im >= 0 && c.im <= 2 ? c.im : 0;
    c.displacement = static_cast<int8_t>(c.displacement & 0xFF);
    c.cycles = clamped(c.cycles, 0, kLongestInstruction);
}

void boundLoop(LoopValues& loop) {
    loop.intRequest = bit(loop.intRequest);
    if constexpr (kFullBuild) {
        loop.forcedIntRequest = bit(loop.forcedIntRequest);
    }
    loop.framePeriod = clamped(loop.framePeriod, 0, kLongestFramePeriod);
    loop.frameCounter = clamped(loop.frameCounter, 0, kLongestFramePeriod + kLongestInstruction);
    loop.sliceCycles = std::max(loop.sliceCycles, 0);
    loop.totalCycles = clamped<int64_t>(loop.totalCycles, 0, kLongestRun);
}

}  // namespace

std::unique_ptr<MachineState> copyOfState(const MachineState& state) {
    auto copy = std::make_unique<MachineState>();
    std::memcpy(static_cast<void*>(copy.get()), &state, kStateBytes);
    return copy;
}

std::span<const uint8_t> stateBytes(const MachineState& state) {
    return {reinterpret_cast<const uint8_t*>(&state), kStateBytes};
}

namespace {

// m.state's bytes, to be replaced in place (no copy of a quarter megabyte on the way).
std::span<uint8_t> writableStateBytes(MachineState& state) {
    return {reinterpret_cast<uint8_t*>(&state), kStateBytes};
}

// After m.state's bytes have been replaced: the byte cells bounded first, the slice clock as it
// was, then every cell in what the machine can hold.
void settleReplacedState(Machine& m, int64_t sliceCount) {
    boundByteCells(writableStateBytes(m.state));
    m.state.loop.sliceCount = sliceCount;
    bringIntoRange(m);
}

}  // namespace

namespace {

// `into` ^= `from`, eight bytes at a time (both kStateBytes long, a multiple of eight).
void xorInto(std::span<uint8_t> into, std::span<const uint8_t> from) {
    static_assert(kStateBytes % sizeof(uint64_t) == 0);
    for (std::size_t k = 0; k < kStateBytes; k += sizeof(uint64_t)) {
        uint64_t a = 0;
        uint64_t b = 0;
        std::memcpy(&a, into.data() + k, sizeof a);
        std::memcpy(&b, from.data() + k, sizeof b);
        a ^= b;
        std::memcpy(into.data() + k, &a, sizeof a);
    }
}

}  // namespace

std::vector<uint8_t> stateDifference(const MachineState& state, const MachineState& other) {
    const std::span<const uint8_t> a = stateBytes(state);
    std::vector<uint8_t> difference(a.begin(), a.end());
    xorInto(difference, stateBytes(other));
    return difference;
}

void applyStateDifference(Machine& m, std::span<const uint8_t> difference) {
    if (difference.size() != kStateBytes) {
        return;
    }
    const int64_t sliceCount = m.state.loop.sliceCount;
    xorInto(writableStateBytes(m.state), difference);
    settleReplacedState(m, sliceCount);
}

void bringIntoRange(Machine& m) {
    MachineState& s = m.state;
    boundCpu(s.cpu);
    boundLoop(s.loop);
    for (std::size_t k = 0; k < s.crtc.size(); ++k) {
        s.crtc[k] = crtcEntryInRange(static_cast<int>(k), s.crtc[k]);
    }
    refreshPaging(m);
}

uint32_t stateCheck(const MachineState& state) {
    const std::span<const uint8_t> bytes = stateBytes(state);
    const uint8_t zeros[sizeof(int64_t)] = {};
    uLong check = crc32_z(0L, Z_NULL, 0);
    check = crc32_z(check, bytes.data(), kSliceCountAt);
    check = crc32_z(check, zeros, sizeof zeros);
    const std::size_t after = kSliceCountAt + sizeof zeros;
    check = crc32_z(check, bytes.data() + after, kStateBytes - after);
    return static_cast<uint32_t>(check);
}

std::vector<uint8_t> packBytes(std::span<const uint8_t> bytes) {
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<uint8_t> packed(size);
    compress2(packed.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()),
              Z_DEFAULT_COMPRESSION);
    // The room compressBound asks for is about the unpacked size: kept, a recording of many
    // state-sized events would hold a quarter megabyte per event whatever its file takes.
    packed.resize(size);
    packed.shrink_to_fit();
    return packed;
}

bool unpackInto(std::span<const uint8_t> packed, std::span<uint8_t> out) {
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    if (inflater == nullptr) {
        return false;
    }
    std::size_t taken = 0;
    std::size_t given = 0;
    const libdeflate_result result = libdeflate_zlib_decompress_ex(
        inflater, packed.data(), packed.size(), out.data(), out.size(), &taken, &given);
    libdeflate_free_decompressor(inflater);
    return result == LIBDEFLATE_SUCCESS && taken == packed.size() && given == out.size();
}

bool unpacksWhole(std::span<const uint8_t> packed, std::size_t size) {
    // Kept for the thread's later checks: the blocks come in a few sizes, a machine state's most
    // of all, and a fresh room would be paged in again for every one.
    thread_local std::vector<uint8_t> room;
    room.resize(size);
    return unpackInto(packed, std::span(room).first(size));
}

void takePackedStateBytes(Machine& m, std::span<const uint8_t> packed) {
    const int64_t sliceCount = m.state.loop.sliceCount;
    const std::span<uint8_t> bytes = writableStateBytes(m.state);
    if (!unpackInto(packed, bytes)) {
        std::fill(bytes.begin(), bytes.end(), uint8_t{0});
    }
    settleReplacedState(m, sliceCount);
}

}  // namespace k8
