#pragma once
// A bare machine for CPU tests: flat 64 KB RAM, no ROM, the program poked in by the test.

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "core/machine.h"
#include "core/memory.h"
#include "cpu/execute.h"

namespace k8::test {

inline std::unique_ptr<Machine> bareMachine(bool fullZ80 = false) {
    auto m = makeMachine();
    m->bare = true;
    m->settings.fullZ80 = fullZ80;
    refreshPaging(*m);
    return m;
}

inline void poke(Machine& m, int address, std::initializer_list<int> bytes) {
    for (int byte : bytes) {
        writeWrapped(m, address++, byte);
    }
}

inline int peek(const Machine& m, int address) { return readWrapped(m, address); }

// One whole instruction as the emulation pass runs it: cycles from 0, then fetch and dispatch.
// Returns the instruction's T-states.
inline int step(Machine& m) {
    m.cpu.cycles = 0;
    executeInstruction(m);
    return m.cpu.cycles;
}

}  // namespace k8::test
