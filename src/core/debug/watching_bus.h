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

inline void noteAccess(Machine& m, bool port, bool write, int32_t address, int value) {
    Debugger& d = *m.debugger;
    const uint8_t bit = write ? kWatchWrite : kWatchRead;
    const uint8_t watched = port ? d.portWatch[address & 0xFF] : d.memoryWatch[address & 0xFFFF];
    if ((watched & bit) == 0 || d.access.seen) {
        return;
    }
    d.access = {true, port, write, port ? address & 0xFF : address & 0xFFFF, value & 0xFF, 0};
}

struct WatchingTvcBus : TvcBus {
    int read(int32_t address) const {
        const int value = TvcBus::read(address);
        noteAccess(m, false, false, address, value);
        return value;
    }
    void write(int32_t address, int value) const {
        TvcBus::write(address, value);
        noteAccess(m, false, true, address, value);
    }
    int in(int port) const {
        const int value = TvcBus::in(port);
        noteAccess(m, true, false, port, value);
        return value;
    }
    void out(int port, int value) const {
        TvcBus::out(port, value);
        noteAccess(m, true, true, port, value);
    }
    void storeOutiLatch(int port, int value) const {
        TvcBus::storeOutiLatch(port, value);
        noteAccess(m, true, true, port, value);
    }
};
static_assert(CpuBus<WatchingTvcBus>);

using WatchingFaithfulTvcBus = FixedModeBus<WatchingTvcBus, false>;
using WatchingFullZ80TvcBus = FixedModeBus<WatchingTvcBus, true>;

}  // namespace k8
