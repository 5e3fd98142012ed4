/*
 * Cold-starts a scratch machine, runs it to rest and serialises it; the live machine only lends
 * its directory and settings. Restoring goes through loadSnapshot, which calls back into
 * buildDefaultSnapshot and applies the fresh bytes.
 */
#include "core/media/default_snapshot.h"

#include "core/hardware/reset.h"
#include "core/media/snapshot.h"
#include "core/run/slice.h"

namespace k8 {

std::optional<std::vector<uint8_t>> buildDefaultSnapshot(const Machine& live) {
    std::unique_ptr<Machine> scratch = makeMachine();
    scratch->directory = live.directory;
    scratch->settings = live.settings;
    Settings& settings = scratch->settings;
    settings.tvc64Plus = false;
    settings.crtIt = true;
    settings.stepByStep = false;
    settings.breakpoint = false;
    // Any other speed carries over from the live settings.
    if (settings.speed == Speed::Paused) {
        settings.speed = Speed::Normal;
    }
    if (!coldStart(*scratch).ok) {
        return std::nullopt;
    }
    enterEmulation(*scratch);
    SliceHost headless;
    for (int slice = 0; slice < kDefaultSnapshotSlices; ++slice) {
        runSlice(*scratch, headless);
    }
    // The 599 header bytes and this block of 131,073 make 131,672, kDefaultSnapshotSize.
    return serialiseSnapshot(*scratch, kDefaultSnapshotMemoryBlock);
}

void restoreDefaultSnapshot(Machine& m) {
    loadSnapshot(m, kDefaultSnapshotName);
}

}  // namespace k8
