/*
 * Runs one whole instruction for callers that step the CPU singly. executeInstruction turns the
 * machine's mode setting into a bus type with that mode fixed, and executeInMode either takes one
 * halted step or starts a run that ends after one instruction. The prefixed bytes and the
 * out-of-line unprefixed opcode are compiled here too, once per bus and mode.
 */
#include "cpu/execute.h"

#include "core/buses/bare_machine.h"
#include "core/buses/tvc_bus.h"
#include "core/debug/watching_bus.h"
#include "cpu/interrupts.h"
#include "cpu/run_instructions.h"

namespace k8 {

// Loops because an executor may only extend the prefix: DD followed by CB leaves DDCB, which the
// next turn dispatches. It ends when an executor empties the state.
template <CpuBus Bus>
void executePrefixedBytes(Bus bus) {
    CpuState& c = bus.cpu();
    do {
        switch (c.prefix) {
            case Prefix::None: return;
            case Prefix::CB:
                c.opcode = fetchAtPc(bus);
                executeBitInstruction(bus);
                break;
            case Prefix::ED:
                c.opcode = fetchAtPc(bus);
                executeExtendedInstruction(bus);
                break;
            case Prefix::DD:
                c.opcode = fetchAtPc(bus);
                executeIxInstruction(bus);
                break;
            case Prefix::FD:
                c.opcode = fetchAtPc(bus);
                executeIyInstruction(bus);
                break;
            // PC stands on the displacement byte; the opcode is the byte after it.
            case Prefix::DDCB:
                foldPc(c);
                // With PC at 0xFFFF this asks for 0x10000, which the bus takes modulo 65536, so
                // the opcode comes from address 0.
                c.opcode = static_cast<uint8_t>(bus.read(c.pc + 1));
                executeIxBitInstruction(bus);
                break;
            case Prefix::FDCB:
                foldPc(c);
                c.opcode = static_cast<uint8_t>(bus.read(c.pc + 1));
                executeIyBitInstruction(bus);
                break;
        }
    } while (c.prefix != Prefix::None);
}

template <CpuBus Bus>
[[gnu::flatten]] void executeUnprefixedOpcode(Bus bus, int op) {
    executeUnprefixed(bus, op);
}

namespace {

template <CpuBus Bus>
void executeInMode(Bus bus) {
    CpuState& c = bus.cpu();
    // Only the full Z80 waits here; the faithful CPU keeps PC on the HALT and runs it again.
    if (bus.fullZ80() && c.halted) {
        waitAtHalt(c, 1);
        return;
    }
    foldPc(c);
    // No T-state count is as low as INT32_MIN, so the run stops after its first instruction.
    c.runLimit = kRunEnded;
    runInstructions(bus);
}

}  // namespace

template <CpuBus Bus>
void executeInstruction(Bus bus) {
    if (bus.fullZ80()) {
        executeInMode(FixedModeBus<Bus, true>{bus});
    } else {
        executeInMode(FixedModeBus<Bus, false>{bus});
    }
}

// The template bodies are in this source file, so a new bus needs its own lines here to link.
template void executeInstruction(TvcBus);
template void executeInstruction(BareBus);

template void executeUnprefixedOpcode(FaithfulTvcBus, int);
template void executeUnprefixedOpcode(FullZ80TvcBus, int);
template void executeUnprefixedOpcode(FaithfulBareBus, int);
template void executeUnprefixedOpcode(FullZ80BareBus, int);
template void executeUnprefixedOpcode(WatchingFaithfulTvcBus, int);
template void executeUnprefixedOpcode(WatchingFullZ80TvcBus, int);

template void executePrefixedBytes(FaithfulTvcBus);
template void executePrefixedBytes(FullZ80TvcBus);
template void executePrefixedBytes(FaithfulBareBus);
template void executePrefixedBytes(FullZ80BareBus);
template void executePrefixedBytes(WatchingFaithfulTvcBus);
template void executePrefixedBytes(WatchingFullZ80TvcBus);

}  // namespace k8
