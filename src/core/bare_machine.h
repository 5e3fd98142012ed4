#pragma once
// The bare machine: the same CPU on flat 64 KB RAM, for the CPU exerciser mode (--cpm) and the
// instruction tests. It is the simplest machine the CPU's bus allows (BareBus):
//   memory   one 64 KB array, the address taken modulo 65536;
//   ports    a read answers the high byte of the port address (what an open bus shows in the
//            instruction vectors); writes, and the faithful OUTI's latch store, go nowhere;
//   reports  the "OPCODE: " line of an unemulated opcode goes to its own log;
//   options  the CPU mode and NOHALT are plain fields, and so is the interrupt line: nothing
//            raises it, and no interrupt is ever accepted here (there is no emulation pass).

#include <array>
#include <cstdint>

#include "cpu/bus.h"
#include "cpu/cpu_state.h"
#include "debugger/logs.h"

namespace k8 {

struct BareMachine {
    CpuState cpu;
    std::array<uint8_t, 0x10000> memory{};
    bool fullZ80 = false;
    bool noHalt = true;             // NOHALT, on as in the TVC at start
    bool interruptRequest = false;  // seen by the faithful HALT only
    LogList unemulatedOpcodes;      // one "OPCODE: " line per opcode passed over
};

// "OPCODE: ..." in m.unemulatedOpcodes for the opcode and prefix state in m.cpu.
void reportUnemulatedOpcode(BareMachine& m);

struct BareBus {
    BareMachine& m;

    CpuState& cpu() const { return m.cpu; }
    int read(int32_t address) const { return m.memory[address & 0xFFFF]; }
    void write(int32_t address, int value) const {
        m.memory[address & 0xFFFF] = static_cast<uint8_t>(value);
    }
    int in(int port) const { return (port >> 8) & 0xFF; }
    void out(int, int) const {}
    void storeOutiLatch(int, int) const {}
    void reportUnemulated() const { reportUnemulatedOpcode(m); }
    bool fullZ80() const { return m.fullZ80; }
    bool noHalt() const { return m.noHalt; }
    bool interruptRequested() const { return m.interruptRequest; }
};
static_assert(CpuBus<BareBus>);

}  // namespace k8
