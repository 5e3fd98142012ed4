#include "core/media/snapshot.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/hardware/io_map.h"
#include "core/hardware/memory.h"
#include "core/hardware/reset.h"
#include "core/host/notices.h"
#include "core/media/default_snapshot.h"
#include "core/media/media_files.h"
#include "core/run/interrupts.h"
#include "core/session/recording.h"

namespace k8 {

namespace {

constexpr char kMagic[] = "KESTREL801";
constexpr std::size_t kMagicSize = 10;
constexpr int kRegisterOffset = 19;
constexpr int kFlagsOffset = 33;
constexpr int kAltFlagsOffset = 41;
constexpr int kLatchOffset = 99;
constexpr int kCrtcOffset = 499;

// The 8-bit registers in file order.
constexpr std::array<int32_t CpuState::*, 14> kByteRegisters = {
    &CpuState::a,    &CpuState::b,    &CpuState::c,    &CpuState::d,    &CpuState::e,
    &CpuState::h,    &CpuState::l,    &CpuState::aAlt, &CpuState::bAlt, &CpuState::cAlt,
    &CpuState::dAlt, &CpuState::eAlt, &CpuState::hAlt, &CpuState::lAlt,
};

// The flag cells in rising bit order of F.
constexpr std::array<uint8_t Flags::*, 8> kFlagBits = {
    &Flags::c, &Flags::n, &Flags::pv, &Flags::f3, &Flags::h, &Flags::f5, &Flags::z, &Flags::s,
};

// How a loaded word is brought into the range its cell holds.
enum class Range { Any, Bit, Byte, Word, Mode };

int32_t inRange(int32_t value, Range range) {
    switch (range) {
        case Range::Bit: return value != 0 ? 1 : 0;
        case Range::Byte: return value & 0xFF;
        case Range::Word: return value & 0xFFFF;
        case Range::Mode: return value >= 0 && value <= 2 ? value : 0;
        case Range::Any: break;
    }
    return value;
}

// The small build's loop has no forced interrupt: it keeps that word as it keeps a reserved one.
constexpr Range kForcedIntRange = kFullBuild ? Range::Bit : Range::Any;

// The 32-bit word fields outside the CRTC block, for a machine or a const machine.
template <class MachineRef>
auto wordFields(MachineRef& m) {
    using Cell = decltype(&m.state.cpu.ix);
    struct Field {
        int offset;
        Cell cell;
        Range range;
    };
    return std::array<Field, 13>{{
        {49, &m.state.cpu.ix, Range::Word},
        {53, &m.state.cpu.iy, Range::Word},
        {57, &m.state.cpu.sp, Range::Word},
        {61, &m.state.cpu.pc, Range::Word},
        {65, &m.state.cpu.i, Range::Byte},
        {69, &m.state.cpu.r, Range::Byte},
        {73, &m.state.cpu.iff1, Range::Bit},
        {77, &m.state.cpu.iff2, Range::Bit},
        {81, &m.state.cpu.im, Range::Mode},
        {403, &m.state.reservedA, Range::Any},
        {407, &m.state.loop.intRequest, Range::Bit},
        {411, &m.state.loop.forcedIntRequest, kForcedIntRange},
        {415, &m.state.reservedB, Range::Any},
    }};
}

void putWord(std::vector<uint8_t>& bytes, int offset, int32_t value) {
    const auto bits = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k) {
        bytes[offset + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
}

int32_t wordAt(std::span<const uint8_t> bytes, int offset) {
    uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        bits |= uint32_t{bytes[offset + k]} << (8 * k);
    }
    return static_cast<int32_t>(bits);
}

// Reads what a possibly short file holds: a field past its end is not there.
struct Reader {
    std::span<const uint8_t> bytes;
    bool has(int offset, int size) const {
        return static_cast<std::size_t>(offset + size) <= bytes.size();
    }
};

void loadFlags(const Reader& file, int offset, Flags& flags) {
    for (std::size_t bit = 0; bit < kFlagBits.size(); ++bit) {
        const int at = offset + static_cast<int>(bit);
        if (file.has(at, 1)) {
            flags.*kFlagBits[bit] = file.bytes[at] != 0 ? 1 : 0;
        }
    }
}

void saveFlags(std::vector<uint8_t>& bytes, int offset, const Flags& flags) {
    for (std::size_t bit = 0; bit < kFlagBits.size(); ++bit) {
        bytes[offset + bit] = flags.*kFlagBits[bit];
    }
}

}  // namespace

std::vector<uint8_t> serialiseSnapshot(const Machine& m, std::size_t memoryBlock) {
    std::vector<uint8_t> bytes(kSnapshotHeaderSize + memoryBlock, 0);
    std::memcpy(bytes.data(), kMagic, kMagicSize);
    for (std::size_t k = 0; k < kByteRegisters.size(); ++k) {
        bytes[kRegisterOffset + k] = static_cast<uint8_t>(m.state.cpu.*kByteRegisters[k]);
    }
    saveFlags(bytes, kFlagsOffset, m.state.cpu.f);
    saveFlags(bytes, kAltFlagsOffset, m.state.cpu.fAlt);
    for (const auto& field : wordFields(m)) {
        putWord(bytes, field.offset,
                field.cell == &m.state.cpu.pc ? resumeAddress(m) : *field.cell);
    }
    std::copy_n(m.state.latches.begin(), kPortLatchCount, bytes.begin() + kLatchOffset);
    for (int k = 0; k < static_cast<int>(m.state.crtc.size()); ++k) {
        putWord(bytes, kCrtcOffset + 4 * k, m.state.crtc[k]);
    }
    const std::size_t fromMemory = std::min<std::size_t>(memoryBlock, kMemoryImageSize);
    std::copy_n(m.state.memory.bytes.begin(), fromMemory, bytes.begin() + kSnapshotHeaderSize);
    return bytes;
}

bool applySnapshot(Machine& m, std::span<const uint8_t> bytes) {
    if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
        return false;
    }
    const Reader file{bytes};
    CpuState& cpu = m.state.cpu;
    for (std::size_t k = 0; k < kByteRegisters.size(); ++k) {
        const int at = kRegisterOffset + static_cast<int>(k);
        if (file.has(at, 1)) {
            cpu.*kByteRegisters[k] = bytes[at];
        }
    }
    loadFlags(file, kFlagsOffset, cpu.f);
    loadFlags(file, kAltFlagsOffset, cpu.fAlt);
    for (const auto& field : wordFields(m)) {
        if (file.has(field.offset, 4)) {
            *field.cell = inRange(wordAt(bytes, field.offset), field.range);
        }
    }
    for (int port = 0; port < kPortLatchCount; ++port) {
        if (file.has(kLatchOffset + port, 1)) {
            m.state.latches[port] = bytes[kLatchOffset + port];
        }
    }
    for (int k = 0; k < static_cast<int>(m.state.crtc.size()); ++k) {
        if (file.has(kCrtcOffset + 4 * k, 4)) {
            m.state.crtc[k] = crtcEntryInRange(k, wordAt(bytes, kCrtcOffset + 4 * k));
        }
    }
    if (bytes.size() > static_cast<std::size_t>(kSnapshotHeaderSize)) {
        const std::size_t block =
            std::min<std::size_t>(bytes.size() - kSnapshotHeaderSize, kMemoryImageSize);
        std::copy_n(bytes.begin() + kSnapshotHeaderSize, block, m.state.memory.bytes.begin());
    }
    // A snapshot is taken between two whole instructions: no prefix, no half-done step. A halted
    // full Z80 was saved on its HALT (resumeAddress) and simply halts again.
    cpu.prefix = Prefix::None;
    cpu.cycles = 0;
    cpu.halted = false;
    cpu.marks = 0;
    refreshPaging(m);
    // A loaded snapshot starts a new history for the rewind ring, and a program that posts a
    // notice shows its box again.
    m.rewind.clear();
    forgetShownNotices(m.notices);
    noteInput(m, SessionEventKind::LoadSnapshot, bytes);
    return true;
}

bool loadSnapshot(Machine& m, const std::string& file) {
    const std::optional<std::filesystem::path> path = mediaPath(m, file);
    if (!path) {
        return false;
    }
    if (file == kDefaultSnapshotName) {
        const std::optional<std::vector<uint8_t>> standard = buildDefaultSnapshot(m);
        if (!standard) {
            postNotice(m.notices, NoticeKind::ErrorBox, "Error", kRomFileError);
            return false;
        }
        // The file is rewritten so that choosing it always restores the default; if it cannot
        // be written (the box says so), the default is restored all the same.
        replaceFile(m, file, *standard);
        applySnapshot(m, *standard);
        return true;
    }
    if (!loadSnapshotPath(m, *path)) {
        postNotice(m.notices, NoticeKind::ErrorBox, "Error", kSnapshotNotValid);
        return false;
    }
    return true;
}

bool loadSnapshotPath(Machine& m, const std::filesystem::path& path) {
    const FileBytes read = readFileBytes(path, kSnapshotSize);
    return read.readable && applySnapshot(m, read.bytes);
}

void saveSnapshot(Machine& m, const std::string& name) {
    replaceFile(m, name + kSnapshotExtension, serialiseSnapshot(m));
}

}  // namespace k8
