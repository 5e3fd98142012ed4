#pragma once
// The CPU's entry: one whole instruction, fetched and dispatched.
//
// Fetch. The byte at PC is read into cpu.opcode through the bus and handed to the executor of the
// current prefix state. PC is folded into 0..0xFFFF first (foldPc): the executors advance PC by
// plain addition, so an instruction or a prefix byte at the top of memory leaves it at 0x10000
// or a little above. For DDCB and FDCB, PC stands on the displacement byte and the opcode is the
// byte after it.
//
// Prefix state (cpu.prefix). None between instructions: executeInstruction is only entered
// there. A prefix byte in the unprefixed executor (CB, DD, ED, FD) moves PC past it, sets the
// state and hands the next byte to the prefix's executor (consumePrefix, unprefixed.h); CB after
// DD or FD moves PC onto the displacement and sets DDCB or FDCB, and the indexed bit executor
// runs on. Each executor completes the instruction and empties the state, so every prefix byte
// and the final opcode run in one call, and a snapshot, a reset or the debugger never see a
// state other than None.
//
// Executors (executors.h): executeUnprefixed, executeBitInstruction (CB),
// executeExtendedInstruction (ED), executeIxInstruction (DD), executeIyInstruction (FD),
// executeIxBitInstruction (DDCB), executeIyBitInstruction (FDCB). Each is a switch on the opcode
// over the shared operations of z80_ops.h, and each is compiled for each bus (cpu_for_bus.h).
//
// T-states. cpu.cycles is zeroed by the caller (the emulation pass, the exerciser) before the
// instruction; the executor that completes it adds the whole count, prefix bytes included (a
// prefix byte alone adds nothing). The emulation pass adds the 11 of an interrupt accepted before
// the instruction (core/run/interrupts.h) to the same count.
//
// R. The low seven bits of R count opcode fetches, bit 7 stays (countFetch): one for every
// completed instruction and one for each prefix byte that the unprefixed executor consumes; the
// CB after DD or FD counts none. An unprefixed instruction counts 1, every prefixed one 2. The
// counts are kept apart from r while the CPU runs and folded into it before it returns
// (cpu_state.h).
//
// Halted. A full Z80 that has run a HALT is halted (cpu.halted): every call here is then an
// internal no-operation (waitAtHalt, halt.h) until an interrupt or NMI ends it.
//
// Marks. On the full Z80 every instruction, as it completes, stores in cpu.marks what it leaves
// for the next one (cpu_state.h): whether it wrote F (the Q latch of SCF and CCF), EI, LD A,I or
// LD A,R (for its interrupt boundary). A halted step and an interrupt entry leave none.
//
// PC and T-states. Inside a run they live in the loop's locals (Counters, cpu_state.h), handed to
// the prefixed executors and back by value; cpu.pc and cpu.cycles are brought up to date before
// every port access and when the run ends.
//
// The two CPU modes (bus.fullZ80()) part in a few places only, each a plain test of the mode:
//   - opcodes that the faithful CPU passes over (passOverUnemulated) are run by the full Z80:
//     SLL, the IXH/IXL/IYH/IYL forms, the indexed bit forms that copy into a register, the ED
//     mirrors and block I/O, and the prefix alone before an opcode without an indexed form;
//   - bits 5 and 3 of F and the decimal adjust (z80_ops.h);
//   - the port address: the faithful CPU passes n or C alone, the full Z80 A or B in the high
//     byte; OUTI into the latch (faithful) or through the port layer (full);
//   - HALT, the EI delay, RETI, the five unofficial DD forms of the faithful CPU;
//   - the Q latch of SCF and CCF, the flags of a repeating block instruction;
//   - interrupt acceptance and the NMI (the machine's, core/run/interrupts.h).
//
// executeInstruction below runs one instruction for the callers that go one at a time (the
// instruction tests, the debugger's steps); the loops that run many (the emulation pass, the
// exerciser) use runInstructions (run_instructions.h), with the mode fixed at compile time.

#include "cpu/executors.h"

namespace k8 {

// PC back into 0..0xFFFF before a fetch. One test on the common path: PC is stored back only
// when it left the range.
template <class Address>
inline void foldPc(Address& pc) {
    if (static_cast<uint32_t>(pc) > 0xFFFF) [[unlikely]] {
        pc &= 0xFFFF;
    }
}

// The byte at pc, pc folded first.
template <CpuBus Bus>
inline uint8_t fetchAt(Bus bus, int64_t& pc) {
    foldPc(pc);
    return static_cast<uint8_t>(bus.read(pc));
}

// One whole instruction in the machine's CPU mode, PC folded first (or one step of a halted full
// Z80's wait). cpu.cycles goes on from what the caller left in it; R is up to date afterwards.
// Compiled for each bus by cpu_for_bus.h (the body: prefixed_bytes.h).
template <CpuBus Bus>
void executeInstruction(Bus bus);

}  // namespace k8
