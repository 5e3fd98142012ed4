#include "core/session/state_layout.h"

#include <zlib.h>

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>

#include "core/machine_state.h"

namespace k8 {

namespace {

// The number of fields of an aggregate: the most initialisers `T{...}` takes, each standing in
// for one field whatever its type.
struct AnyField {
    template <typename T>
    constexpr operator T() const;  // only named in unevaluated braces
};

template <typename T, typename... Fields>
constexpr std::size_t fieldCount() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; }) {
        return fieldCount<T, Fields..., AnyField>();
    } else {
        return sizeof...(Fields);
    }
}

constexpr StateField stateField(const char* name, std::size_t offset, std::size_t size) {
    return {name, static_cast<uint32_t>(offset), static_cast<uint32_t>(size)};
}

// Adding a field to one of these records changes its count: list the field in kLayout below.
static_assert(fieldCount<MachineState>() == 11, "list MachineState's new field in kLayout");
static_assert(fieldCount<CpuState>() == 34, "list CpuState's new field in kLayout");
static_assert(fieldCount<Flags>() == 8, "list the new flag in kLayout");
static_assert(fieldCount<MemoryImage>() == 1, "list MemoryImage's new field in kLayout");
static_assert(fieldCount<PageTable>() == 2, "list PageTable's new field in kLayout");
static_assert(fieldCount<LoopValues>() == 8, "list LoopValues' new field in kLayout");
static_assert(fieldCount<FloppyState>() == 5, "list FloppyState's new field in kLayout");

// One listed field: its path in MachineState as its name, its offset and its size.
#define K8_FIELD(path) stateField(#path, offsetof(MachineState, path), sizeof(MachineState::path))
#define K8_FLAGS(set)                                                                      \
    K8_FIELD(set.s), K8_FIELD(set.z), K8_FIELD(set.f5), K8_FIELD(set.h), K8_FIELD(set.f3), \
        K8_FIELD(set.pv), K8_FIELD(set.n), K8_FIELD(set.c)

constexpr std::array kLayout = {
    K8_FIELD(cpu.a),
    K8_FIELD(cpu.b),
    K8_FIELD(cpu.c),
    K8_FIELD(cpu.d),
    K8_FIELD(cpu.e),
    K8_FIELD(cpu.h),
    K8_FIELD(cpu.l),
    K8_FIELD(cpu.aAlt),
    K8_FIELD(cpu.bAlt),
    K8_FIELD(cpu.cAlt),
    K8_FIELD(cpu.dAlt),
    K8_FIELD(cpu.eAlt),
    K8_FIELD(cpu.hAlt),
    K8_FIELD(cpu.lAlt),
    K8_FLAGS(cpu.f),
    K8_FLAGS(cpu.fAlt),
    K8_FIELD(cpu.ix),
    K8_FIELD(cpu.iy),
    K8_FIELD(cpu.sp),
    K8_FIELD(cpu.pc),
    K8_FIELD(cpu.i),
    K8_FIELD(cpu.r),
    K8_FIELD(cpu.fetches),
    K8_FIELD(cpu.iff1),
    K8_FIELD(cpu.iff2),
    K8_FIELD(cpu.im),
    K8_FIELD(cpu.opcode),
    K8_FIELD(cpu.displacement),
    K8_FIELD(cpu.prefix),
    K8_FIELD(cpu.cycles),
    K8_FIELD(cpu.runLimit),
    K8_FIELD(cpu.memptr),
    K8_FIELD(cpu.halted),
    K8_FIELD(cpu.marks),
    K8_FIELD(memory.bytes),
    K8_FIELD(pages.read),
    K8_FIELD(pages.write),
    K8_FIELD(latches),
    K8_FIELD(keys),
    K8_FIELD(crtc),
    K8_FIELD(loop.intRequest),
    K8_FIELD(loop.forcedIntRequest),
    K8_FIELD(loop.framePeriod),
    K8_FIELD(loop.sliceCycles),
    K8_FIELD(loop.frameCounter),
    K8_FIELD(loop.sliceCount),
    K8_FIELD(loop.totalCycles),
    K8_FIELD(loop.soundIntCounter),
    K8_FIELD(floppy.currentDrive),
    K8_FIELD(floppy.track),
    K8_FIELD(floppy.sector),
    K8_FIELD(floppy.data),
    K8_FIELD(floppy.side),
    K8_FIELD(wave),
    K8_FIELD(reservedA),
    K8_FIELD(reservedB),
};

#undef K8_FLAGS
#undef K8_FIELD

// The list is in the order of the bytes, its fields do not overlap, and what lies between two
// of them (or after the last) is no more than alignment padding.
constexpr bool laidOutInOrder() {
    uint32_t end = 0;
    for (const StateField& field : kLayout) {
        if (field.offset < end || field.offset - end >= alignof(MachineState)) {
            return false;
        }
        end = field.offset + field.size;
    }
    return end <= sizeof(MachineState) && sizeof(MachineState) - end < alignof(MachineState);
}
static_assert(laidOutInOrder(),
              "kLayout must list MachineState's fields in the order of its bytes");

}  // namespace

std::span<const StateField> stateLayout() {
    return kLayout;
}

uint32_t stateLayoutCheck() {
    uLong check = crc32_z(0L, Z_NULL, 0);
    for (const StateField& field : kLayout) {
        const std::array<uint8_t, 8> numbers = {
            static_cast<uint8_t>(field.offset),       static_cast<uint8_t>(field.offset >> 8),
            static_cast<uint8_t>(field.offset >> 16), static_cast<uint8_t>(field.offset >> 24),
            static_cast<uint8_t>(field.size),         static_cast<uint8_t>(field.size >> 8),
            static_cast<uint8_t>(field.size >> 16),   static_cast<uint8_t>(field.size >> 24),
        };
        check = crc32_z(check, reinterpret_cast<const Bytef*>(field.name), std::strlen(field.name));
        check = crc32_z(check, numbers.data(), numbers.size());
    }
    return static_cast<uint32_t>(check);
}

}  // namespace k8
