#pragma once
// The TVC as the CPU sees it (the CpuBus of cpu/bus.h): memory through the page table of the
// paging latches, the TVC's port layer, the OUTI store into the latches, the report of an
// unemulated opcode in the message log, and the options the CPU reads.

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/machine.h"
#include "cpu/bus.h"

namespace k8 {

// The faithful OUTI: latch of `port` = value, then the page table follows the latches.
void storeOutiLatch(Machine& m, int port, int value);
// "OPCODE: ..." in the message log for the opcode and prefix state in m.state.cpu.
void reportUnemulatedOpcode(Machine& m);
// An OUT of the CPU: the port layer's write, seen at the T-state where it happens, and the end
// of the current run of instructions.
void outFromCpu(Machine& m, int port, int value);
// "Overflow:PC!" in the message log, and PC back into 0..0xFFFF.
void wrapOverflowingPc(Machine& m);

struct TvcBus {
    Machine& m;

    CpuState& cpu() const { return m.state.cpu; }
    int read(int32_t address) const { return readWrapped(m, address); }
    void write(int32_t address, int value) const { writeWrapped(m, address, value); }
    int in(int port) const { return portIn(m, port); }
    void out(int port, int value) const { outFromCpu(m, port, value); }
    void storeOutiLatch(int port, int value) const { k8::storeOutiLatch(m, port, value); }
    void reportUnemulated() const { reportUnemulatedOpcode(m); }
    void wrapPc() const { wrapOverflowingPc(m); }
    bool fullZ80() const { return m.settings.fullZ80; }
    bool noHalt() const { return m.settings.noHalt; }
    bool interruptRequested() const { return m.state.loop.intRequest != 0; }
};
static_assert(CpuBus<TvcBus>);

using FaithfulTvcBus = FixedModeBus<TvcBus, false>;
using FullZ80TvcBus = FixedModeBus<TvcBus, true>;

}  // namespace k8
