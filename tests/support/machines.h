#pragma once
// Machines without ROM files for tests, and poking a program into them.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>

#include "core/buses/bare_machine.h"
#include "core/buses/tvc_bus.h"
#include "core/hardware/memory.h"
#include "core/machine.h"
#include "cpu/execute.h"

namespace k8::test {

// The bare machine: flat 64 KB RAM, ports answering the high byte of the address.
inline std::unique_ptr<BareMachine> bareMachine(bool fullZ80 = false) {
    auto m = std::make_unique<BareMachine>();
    m->fullZ80 = fullZ80;
    return m;
}

// The latches as a cold start leaves them (port 0x5A preset in the full build), no ROM loaded.
inline std::unique_ptr<Machine> machineWithoutRoms() {
    auto m = makeMachine();
    if constexpr (kFullBuild) {
        m->state.latches[0x5A] = 0xFF;
    }
    refreshPaging(*m);
    return m;
}

// The registers and interrupt requests a test starts from; a field left out keeps what the
// machine holds.
struct StartState {
    std::optional<int32_t> pc{}, sp{}, a{}, b{}, r{}, im{}, iff1{}, iff2{}, cycles{};
    std::optional<int32_t> intRequest{}, forcedIntRequest{};
};

inline void setStart(Machine& m, const StartState& start) {
    CpuState& c = m.state.cpu;
    const auto set = [](int32_t& cell, const std::optional<int32_t>& value) {
        if (value) {
            cell = *value;
        }
    };
    set(c.pc, start.pc);
    set(c.sp, start.sp);
    set(c.a, start.a);
    set(c.b, start.b);
    set(c.r, start.r);
    set(c.im, start.im);
    set(c.iff1, start.iff1);
    set(c.iff2, start.iff2);
    set(c.cycles, start.cycles);
    set(m.state.loop.intRequest, start.intRequest);
    set(m.state.loop.forcedIntRequest, start.forcedIntRequest);
}

// The TVC with RAM in all four pages (port 0x02 = 0xB0: U0, U1, U2, U3).
inline std::unique_ptr<Machine> ramMachine() {
    auto m = makeMachine();
    m->state.latches[0x02] = 0xB0;
    refreshPaging(*m);
    return m;
}

// The registers of either machine.
inline CpuState& cpuOf(Machine& m) {
    return m.state.cpu;
}
inline CpuState& cpuOf(BareMachine& m) {
    return m.cpu;
}

inline void poke(Machine& m, int address, std::initializer_list<int> bytes) {
    for (int byte : bytes) {
        writeWrapped(m, address++, byte);
    }
}

inline void poke(BareMachine& m, int address, std::initializer_list<int> bytes) {
    for (int byte : bytes) {
        m.memory[address++ & 0xFFFF] = static_cast<uint8_t>(byte);
    }
}

inline int peek(const Machine& m, int address) {
    return readWrapped(m, address);
}
inline int peek(const BareMachine& m, int address) {
    return m.memory[address & 0xFFFF];
}

// One whole instruction as the emulation pass runs it: cycles from 0, then fetch and dispatch.
// Returns the instruction's T-states.
inline int step(Machine& m) {
    m.state.cpu.cycles = 0;
    executeInstruction(TvcBus{m});
    return m.state.cpu.cycles;
}

inline int step(BareMachine& m) {
    m.cpu.cycles = 0;
    executeInstruction(BareBus{m});
    return m.cpu.cycles;
}

// Where the CPU tests place the instruction under test: RAM on the bare machine, on a TVC with
// all paging latches 0 (U1) and on one with RAM in every page.
constexpr int kOrigin = 0x4000;

// The bytes at kOrigin and PC on the first of them.
template <class AnyMachine>
void load(AnyMachine& m, std::initializer_list<int> bytes) {
    poke(m, kOrigin, bytes);
    cpuOf(m).pc = kOrigin;
}

}  // namespace k8::test
