#pragma once
// The CPU compiled for one bus: every executor of executors.h and executeInstruction (execute.h),
// in both CPU modes. A machine's bus gets them with one line in one source file of its own:
//
//   #include "cpu/cpu_for_bus.h"
//   namespace k8 {
//   K8_CPU_FOR_BUS(TvcBus)
//   }
//
// (core/buses/tvc_bus_cpu.cpp for the TVC, core/buses/bare_bus_cpu.cpp for the bare machine). The
// loop that runs instructions (run_instructions.h) is a header of its own and needs no line: it is
// compiled where it is called, with the unprefixed executor inlined into it.

#include "cpu/bit_instructions.h"
#include "cpu/extended_instructions.h"
#include "cpu/index_instructions.h"
#include "cpu/prefixed_bytes.h"

// The executors for one bus in one CPU mode (kFullZ80 true or false).
#define K8_CPU_FOR_BUS_IN_MODE(Bus, kFullZ80)                                              \
    template Counters executeUnprefixedOpcode(FixedModeBus<Bus, kFullZ80>, Counters, int); \
    template Counters executeIxBitInstruction(FixedModeBus<Bus, kFullZ80>, Counters);      \
    template Counters executeIyBitInstruction(FixedModeBus<Bus, kFullZ80>, Counters);      \
    template Counters executeExtendedInstruction(FixedModeBus<Bus, kFullZ80>, Counters);   \
    template Counters executeIxInstruction(FixedModeBus<Bus, kFullZ80>, Counters);         \
    template Counters executeIyInstruction(FixedModeBus<Bus, kFullZ80>, Counters);

// Everything for one bus, inside namespace k8.
#define K8_CPU_FOR_BUS(Bus)                \
    template void executeInstruction(Bus); \
    K8_CPU_FOR_BUS_IN_MODE(Bus, false)     \
    K8_CPU_FOR_BUS_IN_MODE(Bus, true)
