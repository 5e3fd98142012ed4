#pragma once
// What the CPU knows of the machine around it. The executors and the shared operations are
// templates over a bus type that satisfies CpuBus; they reach the machine through nothing else.
// Two machines implement it: the TVC (TvcBus, core/buses/tvc_bus.h) and the flat 64 KB machine of
// the CPU exerciser and the instruction tests (BareBus, core/buses/bare_machine.h). Each executor
// is compiled once per bus (cpu_for_bus.h: one line in one source file of the bus's machine), so
// that a memory access is an inlined page-table lookup or array index, not a call. cpu/ itself
// includes nothing of any machine.
//
// During a run of instructions PC and the T-state count live in the run's locals: cpu().pc and
// cpu().cycles are brought up to date before every in() and out() (the port layer places a write
// by the T-state), not before a read() or write().
//
// A bus is a small handle passed by value; its operations are const because they act on the
// machine it points at, not on the handle.
//
//   cpu()                    the machine's register record (it lives in the machine's state, so
//                            a copy of the state copies the registers)
//   read(address)            the byte at the address taken modulo 65536, through whatever
//   write(address, value)    mapping the machine has; value 0..255
//   in(port), out(port, v)   the port layer, with the port address as the CPU forms it: the
//                            faithful CPU passes the 8-bit port number, the full Z80 the 16-bit
//                            address with B or A in the high byte
//   storeOutiLatch(port, v)  the faithful OUTI: the byte goes straight into the port's latch,
//                            with none of the port's effects (the paging follows the latches)
//   reportUnemulated()       the faithful CPU met an opcode it does not emulate: cpu().opcode
//                            after the prefix state cpu().prefix (the CPU then passes over it)
//   wrapPc()                 PC has run past 0xFFFF (an instruction at the top of memory):
//                            back into 0..0xFFFF, with whatever note the machine makes of it
//   fullZ80()                the CPU mode: false for the faithful CPU, true for the full Z80
//   noHalt()                 the NOHALT patch: the faithful HALT moves on at once
//   interruptRequested()     an interrupt request is pending: the faithful HALT moves on
//
// The loops that run instructions fix the mode when they are compiled (FixedModeBus), so that
// every test of the mode in the executors folds away; each executor is compiled for the two
// modes of each bus.

#include <concepts>
#include <cstdint>

#include "cpu/cpu_state.h"

namespace k8 {

template <class Bus>
concept CpuBus = std::copy_constructible<Bus> &&
    requires(const Bus bus, int32_t address, int value) {
    { bus.cpu() } -> std::same_as<CpuState&>;
    { bus.read(address) } -> std::same_as<int>;
    bus.write(address, value);
    { bus.in(address) } -> std::same_as<int>;
    bus.out(address, value);
    bus.storeOutiLatch(address, value);
    bus.reportUnemulated();
    bus.wrapPc();
    { bus.fullZ80() } -> std::same_as<bool>;
    { bus.noHalt() } -> std::same_as<bool>;
    { bus.interruptRequested() } -> std::same_as<bool>;
};

// A bus with the CPU mode of `kFullZ80` in place of the machine's setting.
template <class Bus, bool kFullZ80>
struct FixedModeBus : Bus {
    static constexpr bool fullZ80() { return kFullZ80; }
};

}  // namespace k8
