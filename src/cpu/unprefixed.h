#pragma once
// The unprefixed instructions: 252 complete Z80 instructions and the four prefix bytes CB, DD,
// ED and FD, which hand the next byte to another executor. A header: the loop that runs
// instructions (run_instructions.h) has this switch inlined as its body.

#include "cpu/bit_instructions.h"
#include "cpu/each_byte.h"
#include "cpu/execute.h"
#include "cpu/executors.h"
#include "cpu/extended_instructions.h"
#include "cpu/halt.h"
#include "cpu/index_instructions.h"
#include "cpu/z80_ops.h"

namespace k8 {

namespace unprefixed {

// The unprefixed instruction `op` completed (timing table, group None): past it, taken, or not
// taken.
template <CpuBus Bus>
inline void finish(Bus bus, RunCounters& run, int op, uint8_t marks = 0) {
    completeOpcode<Prefix::None>(bus, run, op, marks);
}
template <CpuBus Bus>
inline void finishTaken(Bus bus, RunCounters& run, int op) {
    completeTaken<Prefix::None>(bus, run, op);
}
template <CpuBus Bus>
inline void finishNotTaken(Bus bus, RunCounters& run, int op) {
    completeNotTaken<Prefix::None>(bus, run, op);
}

// A prefix byte: PC past it, one R count, then the bytes after it in the same call, through the
// prefix's executor inlined here (no call on the way): after CB and ED that completes the
// instruction; after DD and FD it does too, or consumes the CB of DD CB and FD CB, whose
// executor then runs on.
template <Prefix kPrefix, CpuBus Bus>
inline void consumePrefix(Bus bus, RunCounters& run) {
    CpuState& c = bus.cpu();
    run.pc += 1;
    countFetch(c, run);
    c.prefix = kPrefix;
    c.opcode = fetchAt(bus, run.pc);
    if constexpr (kPrefix == Prefix::CB) {
        // Each CB opcode its own case, the bit executor inlined with the opcode a constant.
        switch (c.opcode) {
#define K8_BIT_INSTRUCTION(n) \
    case n: run.take(executeBitInstruction(bus, run, n)); break;
            K8_EACH_BYTE(K8_BIT_INSTRUCTION)
#undef K8_BIT_INSTRUCTION
        }
    } else if constexpr (kPrefix == Prefix::ED) {
        run.handFetchesTo(c);  // LD A,R reads R, LD R,A writes it
        run.take(executeExtendedInstruction(bus, run));
    } else {
        constexpr bool kIx = kPrefix == Prefix::DD;
        run.take(kIx ? executeIxInstruction(bus, run) : executeIyInstruction(bus, run));
        if (c.prefix != Prefix::None) [[unlikely]] {
            // PC stands on the displacement byte; the opcode is the byte after it.
            foldPc(run.pc);
            c.opcode = static_cast<uint8_t>(bus.read(run.pc + 1));
            run.take(kIx ? executeIxBitInstruction(bus, run) : executeIyBitInstruction(bus, run));
        }
    }
}

template <CpuBus Bus>
inline void jumpIf(Bus bus, RunCounters& run, int op, bool condition) {
    const int target = operandWord(bus, run.pc);
    bus.cpu().memptr = target;
    if (condition) {
        run.pc = target;
        finishTaken(bus, run, op);
    } else {
        finishNotTaken(bus, run, op);
    }
}

template <CpuBus Bus>
inline void callIf(Bus bus, RunCounters& run, int op, bool condition) {
    const int target = operandWord(bus, run.pc);
    bus.cpu().memptr = target;
    if (condition) {
        callTo(bus, run, target);
        finishTaken(bus, run, op);
    } else {
        finishNotTaken(bus, run, op);
    }
}

template <CpuBus Bus>
inline void returnIf(Bus bus, RunCounters& run, int op, bool condition) {
    if (condition) {
        returnFrom(bus, run);
        finishTaken(bus, run, op);
    } else {
        finishNotTaken(bus, run, op);
    }
}

template <CpuBus Bus>
inline void jumpRelativeIf(Bus bus, RunCounters& run, int op, bool condition) {
    if (condition) {
        jumpRelative(bus, run);
        finishTaken(bus, run, op);
    } else {
        finishNotTaken(bus, run, op);
    }
}

template <CpuBus Bus>
inline void restart(Bus bus, RunCounters& run, int op) {
    restartTo(bus, run, op & 0x38);
    finishTaken(bus, run, op);
}

// OUT (n),A and IN A,(n): the port number n alone, or A * 256 + n on the full Z80.
template <CpuBus Bus>
inline int portOfN(Bus bus, int n) {
    return bus.fullZ80() ? (bus.cpu().a << 8) | n : n;
}

// OUT (n),A and IN A,(n). Out of line: with the prefixes the only calls out of
// executeUnprefixed, so that the other instructions need no stack frame.
template <CpuBus Bus>
[[gnu::noinline]] Counters outputA(Bus bus, Counters run) {
    CpuState& c = bus.cpu();
    const int n = operandByte(bus, run.pc);
    writePort(bus, run, portOfN(bus, n), c.a);
    c.memptr = ((n + 1) & 0xFF) | (c.a << 8);
    completeOpcode<Prefix::None>(bus, run, 0xD3);
    return run;
}

template <CpuBus Bus>
[[gnu::noinline]] Counters inputA(Bus bus, Counters run) {
    CpuState& c = bus.cpu();
    const int n = operandByte(bus, run.pc);
    c.memptr = (((c.a << 8) | n) + 1) & 0xFFFF;
    c.a = readPort(bus, run, portOfN(bus, n)) & 0xFF;
    completeOpcode<Prefix::None>(bus, run, 0xDB);
    return run;
}

inline void exchangeAF(CpuState& c) {
    const int32_t a = c.a;
    c.a = c.aAlt;
    c.aAlt = a;
    const Flags f = c.f;
    c.f = c.fAlt;
    c.fAlt = f;
}

inline void exchangeRegisters(CpuState& c) {
    int32_t* main[6] = {&c.b, &c.c, &c.d, &c.e, &c.h, &c.l};
    int32_t* alternate[6] = {&c.bAlt, &c.cAlt, &c.dAlt, &c.eAlt, &c.hAlt, &c.lAlt};
    for (int k = 0; k < 6; ++k) {
        const int32_t v = *main[k];
        *main[k] = *alternate[k];
        *alternate[k] = v;
    }
}

// SCF and CCF. On the full Z80 bits 5 and 3 become those of (Q xor F) or A, Q being the latch
// that the instruction before left (cpu_state.h): after one that wrote F, Q = F and A's bits
// alone show; after one that did not, Q = 0 and A's bits are ORed into the old ones.
template <CpuBus Bus>
inline void setCarry(Bus bus, int carry, int halfCarry) {
    CpuState& c = bus.cpu();
    const int f = (c.f.f5 << 5) | (c.f.f3 << 3);  // of F and Q, only bits 5 and 3 show
    const int q = (c.marks & kMarkFlagsWritten) != 0 ? f : 0;
    c.f.c = static_cast<uint8_t>(carry);
    c.f.h = static_cast<uint8_t>(halfCarry);
    c.f.n = 0;
    setBits5And3(bus, (q ^ f) | c.a);
}

}  // namespace unprefixed

// One unprefixed opcode, PC on it. Inlined into the loop that runs instructions, every shared
// operation with it, so that the commonest path of the CPU makes no call (only OUT (n),A and
// IN A,(n), kept out of line, and the prefixed bytes, another file's, are called).
template <CpuBus Bus>
[[gnu::always_inline]] inline void executeUnprefixed(Bus bus, RunCounters& run, int op) {
    using namespace unprefixed;
    CpuState& c = bus.cpu();
    switch (op) {
#define K8_OPCODE(n) case n:
#define K8_NEXT return
#define K8_NEXT_MAY_END_RUN return
#include "cpu/unprefixed_opcodes.inc"
#undef K8_OPCODE
#undef K8_NEXT
#undef K8_NEXT_MAY_END_RUN
    }
}

}  // namespace k8
