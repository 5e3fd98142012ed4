#pragma once
// The unprefixed executor out of line (executeUnprefixedOpcode) and one instruction at a time
// (executeInstruction): the bodies of execute.h and executors.h, compiled once per bus
// (cpu_for_bus.h).

#include "cpu/execute.h"
#include "cpu/halt.h"
#include "cpu/run_instructions.h"

namespace k8 {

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
