// Snapshot load from any bytes, on a bare new machine and on a cold-started one that has run.
//
// The input's first byte chooses the machine (bit 0: the new one or the running one). A refused
// file (no magic) must leave the machine exactly as it was. An accepted one must leave every cell
// in the range the machine can hold, and must survive save and load again unchanged: the header's
// fields on every case, and on one case in 32 the whole file with its memory block. That case
// also has the loaded screen drawn. Both are the slow parts of a case (a drawing takes four
// times as long as the rest of a case under the sanitizers, and a full file is a fresh 246 KB
// allocation, mapped and zeroed), so they are kept to a share of the cases that still draws
// hundreds of screens a second. The share is picked by a hash of all the input's bytes: a choice
// the input's bits made would be inherited by the mutants of every input that took it, until
// nearly all of them did. Then the machine must run and take port writes (the CRTC among them)
// without reading or writing outside its buffers. Each case starts from a copy of one of the two
// machines, made once per process.
//
// The harness's own code (checks, the case's set-up) is left out of the coverage
// instrumentation: it is no path of the machine, and its compare tracing only costs time.

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/hardware/ports.h"
#include "core/hardware/reset.h"
#include "core/machine.h"
#include "core/media/snapshot.h"
#include "core/run/emulation.h"
#include "fuzz_support.h"
#include "video/renderer.h"

namespace {

using namespace k8;

constexpr int kInstructions = 1500;

struct World {
    std::unique_ptr<Machine> fresh;    // made, never cold-started
    std::unique_ptr<Machine> running;  // cold-started from the ROM set, run for 20 slices
    std::unique_ptr<Machine> machine;  // the case's machine, copied from one of the two
    std::unique_ptr<Machine> again;    // the round trip's second machine
    ScreenBits screen;
};

World& world() {
    static World* w = [] {
        auto* created = new World;
        created->fresh = makeMachine();
        created->running = fuzz::restedMachine(fuzz::scratchDirectory() / "snapshot");
        created->machine = makeMachine();
        created->again = makeMachine();
        return created;
    }();
    return *w;
}

[[clang::no_sanitize("coverage")]] void checkRange(const char* name, int64_t value, int64_t low,
                                                   int64_t high) {
    if (value < low || value > high) {
        fuzz::fail(std::string(name) + " = " + std::to_string(value) + " after a load");
    }
}

[[clang::no_sanitize("coverage")]] void checkLoaded(const Machine& m) {
    const CpuState& c = m.state.cpu;
    for (const int32_t cell : {c.a, c.b, c.c, c.d, c.e, c.h, c.l, c.aAlt, c.bAlt, c.cAlt, c.dAlt,
                               c.eAlt, c.hAlt, c.lAlt, c.i, c.r}) {
        checkRange("an 8-bit register", cell, 0, 255);
    }
    for (const int32_t cell : {c.ix, c.iy, c.sp, c.pc}) {
        checkRange("a 16-bit register", cell, 0, 0xFFFF);
    }
    checkRange("IFF1", c.iff1, 0, 1);
    checkRange("IFF2", c.iff2, 0, 1);
    checkRange("IM", c.im, 0, 2);
    checkRange("IntRequest", m.state.loop.intRequest, 0, 1);
    if constexpr (kFullBuild) {
        // The small build has no forced interrupt: it keeps the word as a reserved one.
        checkRange("ForcedIntRequest", m.state.loop.forcedIntRequest, 0, 1);
    }
    for (const Flags* f : {&c.f, &c.fAlt}) {
        for (const uint8_t cell : {f->s, f->z, f->f5, f->h, f->f3, f->pv, f->n, f->c}) {
            checkRange("a flag cell", cell, 0, 1);
        }
    }
    if (c.prefix != Prefix::None) {
        fuzz::fail("a load left a prefix pending");
    }
}

// Whether two machines hold the same snapshot fields: the header's (registers, flags, latches,
// interrupt words, CRTC) and all of MemoryImage, compared without a serialised copy of the
// memory, whose allocation per case cost more than the rest of a case without drawing.
[[clang::no_sanitize("coverage")]] bool sameSnapshotFields(const Machine& a, const Machine& b) {
    return serialiseSnapshot(a, 0) == serialiseSnapshot(b, 0) &&
           std::memcmp(a.state.memory.bytes.data(), b.state.memory.bytes.data(),
                       kMemoryImageSize) == 0;
}

// FNV-1a over the input.
[[clang::no_sanitize("coverage")]] uint32_t caseHash(const uint8_t* data, std::size_t size) {
    uint32_t hash = 2166136261u;
    for (std::size_t k = 0; k < size; ++k) {
        hash = (hash ^ data[k]) * 16777619u;
    }
    return hash;
}

}  // namespace

extern "C" [[clang::no_sanitize("coverage")]] int LLVMFuzzerTestOneInput(const uint8_t* data,
                                                                         std::size_t size) {
    World& w = world();
    if (size < 1) {
        return 0;
    }
    const bool onRunningMachine = (data[0] & 1) != 0;
    const bool slow = (caseHash(data, size) & 31) == 0;
    const std::span<const uint8_t> file(data + 1, size - 1);
    Machine& m = *w.machine;
    const Machine& base = onRunningMachine ? *w.running : *w.fresh;
    fuzz::copyMachineState(m, base);

    if (!applySnapshot(m, file)) {
        if (!sameSnapshotFields(m, base) ||
            m.state.loop.framePeriod != base.state.loop.framePeriod) {
            fuzz::fail("a refused snapshot changed the machine");
        }
        return 0;
    }
    checkLoaded(m);

    // Save and load again: the same machine (its header's fields, or all of it).
    fuzz::copyMachineState(*w.again, base);
    const std::vector<uint8_t> saved = serialiseSnapshot(m, slow ? kMemoryImageSize : 0);
    if (!applySnapshot(*w.again, saved) ||
        !(slow ? sameSnapshotFields(*w.again, m)
               : serialiseSnapshot(*w.again, 0) == serialiseSnapshot(m, 0))) {
        fuzz::fail("a loaded snapshot did not survive save and load");
    }

    if (slow) {
        renderFrame(m, w.screen);
    }
    fuzz::Random random{0x5DEECE66DULL ^ size};
    for (int k = 0; k < kInstructions; ++k) {
        if ((k & 0xFF) == 0) {
            // The CRTC with whatever the file selected, and a paging change.
            portOut(m, 0x71, static_cast<int>(random.next() & 0xFF));
            portOut(m, 0x02, static_cast<int>(random.next() & 0xFF));
        }
        runStep(m);
    }
    return 0;
}
