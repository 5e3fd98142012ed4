#pragma once
// The TVC as the CPU sees it while the debugger watches memory or ports: TvcBus, with every
// memory read and write, IN and OUT (and the faithful OUTI's latch store) looked up in the
// debugger's watch tables. The first watched access of an instruction is kept in
// Debugger::access; the debugged pass stops after the instruction that made it. The accesses
// themselves are TvcBus's, unchanged.
//
// The executors are compiled for it in both CPU modes in watching_bus_cpu.cpp
// (WatchingFaithfulTvcBus, WatchingFullZ80TvcBus).

#include "core/buses/tvc_bus.h"
#include "core/debug/debugger.h"
#include "core/machine.h"

namespace k8 {

// Each access goes through TvcBus and is then looked up in the watch tables (watching_bus.cpp).
// The members are out of line: the executors compiled for this bus stay as small as TvcBus's,
// and this bus only runs while the debugger watches, one instruction at a time.
struct WatchingTvcBus : TvcBus {
    int read(int32_t address) const;
    void write(int32_t address, int value) const;
    int in(int port) const;
    void out(int port, int value) const;
    void storeOutiLatch(int port, int value) const;
};
static_assert(CpuBus<WatchingTvcBus>);

using WatchingFaithfulTvcBus = FixedModeBus<WatchingTvcBus, false>;
using WatchingFullZ80TvcBus = FixedModeBus<WatchingTvcBus, true>;

}  // namespace k8
