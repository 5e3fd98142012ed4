/*
 * Carries out each bus access through TvcBus and then checks it against the debugger's watch
 * tables. Memory and port accesses share one check, which records the access in the debugger for
 * others to act on. The machine's debugger pointer must be set, since the check dereferences it.
 */
#include "core/debug/watching_bus.h"

namespace k8 {

namespace {

// The first watched access of an instruction, kept in Debugger::access.
void noteAccess(Machine& m, bool port, bool write, int32_t address, int value) {
    Debugger& d = *m.debugger;
    const uint8_t bit = write ? kWatchWrite : kWatchRead;
    const uint8_t watched = port ? d.portWatch[address & 0xFF] : d.memoryWatch[address & 0xFFFF];
    // While `seen` is set, later accesses leave the record alone.
    if ((watched & bit) == 0 || d.access.seen) {
        return;
    }
    // Ports keep their low 8 bits, as in the table lookup: port 0x1258 is noted as 0x58.
    d.access = {true, port, write, port ? address & 0xFF : address & 0xFFFF, value & 0xFF, 0};
}

}  // namespace

int WatchingTvcBus::read(int32_t address) const {
    // The read comes first because its result is part of the record.
    const int value = TvcBus::read(address);
    noteAccess(m, false, false, address, value);
    return value;
}

void WatchingTvcBus::write(int32_t address, int value) const {
    TvcBus::write(address, value);
    noteAccess(m, false, true, address, value);
}

int WatchingTvcBus::in(int port) const {
    const int value = TvcBus::in(port);
    noteAccess(m, true, false, port, value);
    return value;
}

void WatchingTvcBus::out(int port, int value) const {
    TvcBus::out(port, value);
    noteAccess(m, true, true, port, value);
}

void WatchingTvcBus::storeOutiLatch(int port, int value) const {
    TvcBus::storeOutiLatch(port, value);
    // Noted as a port write, so it answers to the same watch bit as out().
    noteAccess(m, true, true, port, value);
}

}  // namespace k8
