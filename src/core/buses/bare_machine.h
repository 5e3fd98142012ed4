#pragma once
// The bare machine: the same CPU on flat 64 KB RAM, for the CPU exerciser mode (--cpm) and the
// instruction tests. It is the simplest machine the CPU's bus allows (BareBus):
//   memory   one 64 KB array, the address taken modulo 65536;
//   ports    a read answers the high byte of the port address (what an open bus shows in the
//            instruction vectors); writes, and the faithful OUTI's latch store, go nowhere;
//            unless a port script is attached (the instruction tests): then reads answer what
//            the script says, and every read and write is logged there;
//   reports  the "OPCODE: " line of an unemulated opcode goes to its own log;
//   options  the CPU mode and NOHALT are plain fields, and so is the interrupt line: nothing
//            raises it, and no interrupt is ever accepted here (there is no emulation pass).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/log/logs.h"
#include "cpu/bus.h"
#include "cpu/cpu_state.h"

namespace k8 {

// One IN or OUT as the port script logs it: the port address as the CPU formed it, the byte.
struct PortAccess {
    int32_t port = 0;
    int32_t value = 0;
    bool write = false;
    bool operator==(const PortAccess&) const = default;
};

// The ports of the instruction tests: the reads answer `answers` in turn (the high byte of the
// address once they have run out), and `traffic` gets every read and write in order.
struct PortScript {
    std::vector<int32_t> answers;
    std::size_t nextAnswer = 0;
    std::vector<PortAccess> traffic;
};

struct BareMachine {
    CpuState cpu;
    std::array<uint8_t, 0x10000> memory{};
    bool fullZ80 = false;
    bool noHalt = true;                // NOHALT, on as in the TVC at start
    bool interruptRequest = false;     // seen by the faithful HALT only
    LogList unemulatedOpcodes;         // one "OPCODE: " line per opcode passed over
    PortScript* portScript = nullptr;  // none: the open bus above
};

// "OPCODE: ..." in m.unemulatedOpcodes for the opcode and prefix state in m.cpu.
void reportUnemulatedOpcode(BareMachine& m);

// A read and a write through the port script.
int scriptedIn(PortScript& script, int port);
void scriptedOut(PortScript& script, int port, int value);

struct BareBus {
    BareMachine& m;

    CpuState& cpu() const { return m.cpu; }
    int read(int32_t address) const { return m.memory[address & 0xFFFF]; }
    void write(int32_t address, int value) const {
        m.memory[address & 0xFFFF] = static_cast<uint8_t>(value);
    }
    int in(int port) const {
        if (m.portScript != nullptr) [[unlikely]] {
            return scriptedIn(*m.portScript, port);
        }
        return (port >> 8) & 0xFF;
    }
    void out(int port, int value) const {
        if (m.portScript != nullptr) [[unlikely]] {
            scriptedOut(*m.portScript, port, value);
        }
    }
    void storeOutiLatch(int, int) const {}
    void reportUnemulated() const { reportUnemulatedOpcode(m); }
    void wrapPc() const { m.cpu.pc &= 0xFFFF; }
    bool fullZ80() const { return m.fullZ80; }
    bool noHalt() const { return m.noHalt; }
    bool interruptRequested() const { return m.interruptRequest; }
};
static_assert(CpuBus<BareBus>);

using FaithfulBareBus = FixedModeBus<BareBus, false>;
using FullZ80BareBus = FixedModeBus<BareBus, true>;

}  // namespace k8
