#pragma once
// The bytes after a prefix byte (executePrefixedBytes), the unprefixed executor out of line
// (executeUnprefixedOpcode), and one instruction at a time (executeInstruction): the bodies of
// execute.h and executors.h, compiled once per bus (cpu_for_bus.h).

#include "cpu/execute.h"
#include "cpu/halt.h"
#include "cpu/run_instructions.h"

namespace k8 {

template <CpuBus Bus>
Counters executePrefixedBytes(Bus bus, Counters run) {
    CpuState& c = bus.cpu();
    do {
        switch (c.prefix) {
            case Prefix::None: return run;
            case Prefix::CB:
                c.opcode = fetchAt(bus, run.pc);
                run = executeBitInstruction(bus, run);
                break;
            case Prefix::ED:
                c.opcode = fetchAt(bus, run.pc);
                run = executeExtendedInstruction(bus, run);
                break;
            case Prefix::DD:
                c.opcode = fetchAt(bus, run.pc);
                run = executeIxInstruction(bus, run);
                break;
            case Prefix::FD:
                c.opcode = fetchAt(bus, run.pc);
                run = executeIyInstruction(bus, run);
                break;
            // PC stands on the displacement byte; the opcode is the byte after it.
            case Prefix::DDCB:
                foldPc(run.pc);
                c.opcode = static_cast<uint8_t>(bus.read(run.pc + 1));
                run = executeIxBitInstruction(bus, run);
                break;
            case Prefix::FDCB:
                foldPc(run.pc);
                c.opcode = static_cast<uint8_t>(bus.read(run.pc + 1));
                run = executeIyBitInstruction(bus, run);
                break;
        }
    } while (c.prefix != Prefix::None);
    return run;
}

template <CpuBus Bus>
[[gnu::flatten]] Counters executeUnprefixedOpcode(Bus bus, Counters counters, int op) {
    RunCounters run;
    run.take(counters);
    executeUnprefixed(bus, run, op);
    run.handFetchesTo(bus.cpu());
    return run;
}

namespace step_detail {

template <CpuBus Bus>
void executeInMode(Bus bus) {
    CpuState& c = bus.cpu();
    if (bus.fullZ80() && c.halted) {
        waitAtHalt(c, 1);
        return;
    }
    foldPc(c.pc);
    c.runLimit = kRunEnded;
    runInstructions(bus);
}

}  // namespace step_detail

template <CpuBus Bus>
void executeInstruction(Bus bus) {
    if (bus.fullZ80()) {
        step_detail::executeInMode(FixedModeBus<Bus, true>{bus});
    } else {
        step_detail::executeInMode(FixedModeBus<Bus, false>{bus});
    }
}

}  // namespace k8
