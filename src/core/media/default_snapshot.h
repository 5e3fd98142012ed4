#pragma once
// The default snapshot "alap.tvs": the machine at rest after a cold start with the first ROM set
// that this user has.
//
// It is made when it is asked for, never shipped: a scratch machine with the live machine's
// directory and options (the first ROM set, CRT IT on, no cartridge, no stops) is cold-started,
// run for two emulated seconds and written out in the snapshot layout with a 131,073-byte memory
// block (131,672 bytes in all). An image made from one ROM set would be wrong for a user who has
// another: RAM would hold what different ROM code set up.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/machine.h"

namespace k8 {

constexpr const char* kDefaultSnapshotName = "alap.tvs";
constexpr std::size_t kDefaultSnapshotMemoryBlock = 131073;
constexpr std::size_t kDefaultSnapshotSize = 131672;
constexpr int kDefaultSnapshotSlices = 50;  // 2 emulated seconds of 40 ms slices

// The default snapshot's bytes, or nothing when the ROM set cannot be read. The live machine is
// not touched.
std::optional<std::vector<uint8_t>> buildDefaultSnapshot(const Machine& live);

// What choosing "alap.tvs" does (the small build's "Load cas" starts with it): the file is
// rewritten as the default and loaded. A ROM set that cannot be read is the "Rom File error: "
// box, and nothing changes.
void restoreDefaultSnapshot(Machine& m);

}  // namespace k8
