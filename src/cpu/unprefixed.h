#pragma once
// The unprefixed instructions: 252 complete Z80 instructions and the four prefix bytes CB, DD,
// ED and FD, which hand the next byte to another executor. A header: the loop that runs
// instructions (run_instructions.h) has this switch inlined as its body.

#include "cpu/execute.h"
#include "cpu/executors.h"
#include "cpu/halt.h"
#include "cpu/z80_ops.h"

namespace k8 {

namespace unprefixed {

// The unprefixed instruction `op` completed (timing table, group None): past it, taken, or not
// taken.
template <CpuBus Bus>
inline void finish(Bus bus, Counters& run, int op, uint8_t marks = 0) {
    completeOpcode<Prefix::None>(bus, run, op, marks);
}
template <CpuBus Bus>
inline void finishTaken(Bus bus, Counters& run, int op) {
    completeTaken<Prefix::None>(bus, run, op);
}
template <CpuBus Bus>
inline void finishNotTaken(Bus bus, Counters& run, int op) {
    completeNotTaken<Prefix::None>(bus, run, op);
}

// A prefix byte: PC past it, one R count, then the bytes after it in the same call: the next
// byte goes straight to the prefix's executor, and executePrefixedBytes takes over only when that
// leaves a prefix state (DD CB and FD CB).
template <CpuBus Bus>
inline void consumePrefix(Bus bus, Counters& run, Prefix prefix,
                          Counters (*executor)(Bus, Counters)) {
    CpuState& c = bus.cpu();
    run.pc += 1;
    countFetch(c);
    c.prefix = prefix;
    c.opcode = fetchAt(bus, run.pc);
    run = executor(bus, run);
    if (c.prefix != Prefix::None) [[unlikely]] {
        run = executePrefixedBytes(bus, run);
    }
}

template <CpuBus Bus>
inline void jumpIf(Bus bus, Counters& run, int op, bool condition) {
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
inline void callIf(Bus bus, Counters& run, int op, bool condition) {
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
inline void returnIf(Bus bus, Counters& run, int op, bool condition) {
    if (condition) {
        returnFrom(bus, run);
        finishTaken(bus, run, op);
    } else {
        finishNotTaken(bus, run, op);
    }
}

template <CpuBus Bus>
inline void jumpRelativeIf(Bus bus, Counters& run, int op, bool condition) {
    if (condition) {
        jumpRelative(bus, run);
        finishTaken(bus, run, op);
    } else {
        finishNotTaken(bus, run, op);
    }
}

template <CpuBus Bus>
inline void restart(Bus bus, Counters& run, int op) {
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
    finish(bus, run, 0xD3);
    return run;
}

template <CpuBus Bus>
[[gnu::noinline]] Counters inputA(Bus bus, Counters run) {
    CpuState& c = bus.cpu();
    const int n = operandByte(bus, run.pc);
    c.memptr = (((c.a << 8) | n) + 1) & 0xFFFF;
    c.a = readPort(bus, run, portOfN(bus, n)) & 0xFF;
    finish(bus, run, 0xDB);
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
[[gnu::always_inline]] inline void executeUnprefixed(Bus bus, Counters& run, int op) {
    using namespace unprefixed;
    CpuState& c = bus.cpu();
    // One instruction a line, so that the switch reads as the opcode map.
    // clang-format off
    switch (op) {
        // --- 8-bit loads ---
        case 0x40: finish(bus, run, op); return;
        case 0x41: c.b = c.c; finish(bus, run, op); return;
        case 0x42: c.b = c.d; finish(bus, run, op); return;
        case 0x43: c.b = c.e; finish(bus, run, op); return;
        case 0x44: c.b = c.h; finish(bus, run, op); return;
        case 0x45: c.b = c.l; finish(bus, run, op); return;
        case 0x47: c.b = c.a; finish(bus, run, op); return;
        case 0x48: c.c = c.b; finish(bus, run, op); return;
        case 0x49: finish(bus, run, op); return;
        case 0x4A: c.c = c.d; finish(bus, run, op); return;
        case 0x4B: c.c = c.e; finish(bus, run, op); return;
        case 0x4C: c.c = c.h; finish(bus, run, op); return;
        case 0x4D: c.c = c.l; finish(bus, run, op); return;
        case 0x4F: c.c = c.a; finish(bus, run, op); return;
        case 0x50: c.d = c.b; finish(bus, run, op); return;
        case 0x51: c.d = c.c; finish(bus, run, op); return;
        case 0x52: finish(bus, run, op); return;
        case 0x53: c.d = c.e; finish(bus, run, op); return;
        case 0x54: c.d = c.h; finish(bus, run, op); return;
        case 0x55: c.d = c.l; finish(bus, run, op); return;
        case 0x57: c.d = c.a; finish(bus, run, op); return;
        case 0x58: c.e = c.b; finish(bus, run, op); return;
        case 0x59: c.e = c.c; finish(bus, run, op); return;
        case 0x5A: c.e = c.d; finish(bus, run, op); return;
        case 0x5B: finish(bus, run, op); return;
        case 0x5C: c.e = c.h; finish(bus, run, op); return;
        case 0x5D: c.e = c.l; finish(bus, run, op); return;
        case 0x5F: c.e = c.a; finish(bus, run, op); return;
        case 0x60: c.h = c.b; finish(bus, run, op); return;
        case 0x61: c.h = c.c; finish(bus, run, op); return;
        case 0x62: c.h = c.d; finish(bus, run, op); return;
        case 0x63: c.h = c.e; finish(bus, run, op); return;
        case 0x64: finish(bus, run, op); return;
        case 0x65: c.h = c.l; finish(bus, run, op); return;
        case 0x67: c.h = c.a; finish(bus, run, op); return;
        case 0x68: c.l = c.b; finish(bus, run, op); return;
        case 0x69: c.l = c.c; finish(bus, run, op); return;
        case 0x6A: c.l = c.d; finish(bus, run, op); return;
        case 0x6B: c.l = c.e; finish(bus, run, op); return;
        case 0x6C: c.l = c.h; finish(bus, run, op); return;
        case 0x6D: finish(bus, run, op); return;
        case 0x6F: c.l = c.a; finish(bus, run, op); return;
        case 0x78: c.a = c.b; finish(bus, run, op); return;
        case 0x79: c.a = c.c; finish(bus, run, op); return;
        case 0x7A: c.a = c.d; finish(bus, run, op); return;
        case 0x7B: c.a = c.e; finish(bus, run, op); return;
        case 0x7C: c.a = c.h; finish(bus, run, op); return;
        case 0x7D: c.a = c.l; finish(bus, run, op); return;
        case 0x7F: finish(bus, run, op); return;
        case 0x46: c.b = bus.read(pairHL(c)); finish(bus, run, op); return;
        case 0x4E: c.c = bus.read(pairHL(c)); finish(bus, run, op); return;
        case 0x56: c.d = bus.read(pairHL(c)); finish(bus, run, op); return;
        case 0x5E: c.e = bus.read(pairHL(c)); finish(bus, run, op); return;
        case 0x66: c.h = bus.read(pairHL(c)); finish(bus, run, op); return;
        case 0x6E: c.l = bus.read(pairHL(c)); finish(bus, run, op); return;
        case 0x7E: c.a = bus.read(pairHL(c)); finish(bus, run, op); return;
        case 0x70: bus.write(pairHL(c), c.b); finish(bus, run, op); return;
        case 0x71: bus.write(pairHL(c), c.c); finish(bus, run, op); return;
        case 0x72: bus.write(pairHL(c), c.d); finish(bus, run, op); return;
        case 0x73: bus.write(pairHL(c), c.e); finish(bus, run, op); return;
        case 0x74: bus.write(pairHL(c), c.h); finish(bus, run, op); return;
        case 0x75: bus.write(pairHL(c), c.l); finish(bus, run, op); return;
        case 0x77: bus.write(pairHL(c), c.a); finish(bus, run, op); return;
        case 0x06: c.b = operandByte(bus, run.pc); finish(bus, run, op); return;
        case 0x0E: c.c = operandByte(bus, run.pc); finish(bus, run, op); return;
        case 0x16: c.d = operandByte(bus, run.pc); finish(bus, run, op); return;
        case 0x1E: c.e = operandByte(bus, run.pc); finish(bus, run, op); return;
        case 0x26: c.h = operandByte(bus, run.pc); finish(bus, run, op); return;
        case 0x2E: c.l = operandByte(bus, run.pc); finish(bus, run, op); return;
        case 0x3E: c.a = operandByte(bus, run.pc); finish(bus, run, op); return;
        case 0x36:
            bus.write(pairHL(c), operandByte(bus, run.pc));
            finish(bus, run, op);
            return;
        case 0x0A:
            c.a = bus.read(pairBC(c));
            c.memptr = (pairBC(c) + 1) & 0xFFFF;
            finish(bus, run, op);
            return;
        case 0x1A:
            c.a = bus.read(pairDE(c));
            c.memptr = (pairDE(c) + 1) & 0xFFFF;
            finish(bus, run, op);
            return;
        case 0x02:
            bus.write(pairBC(c), c.a);
            c.memptr = ((pairBC(c) + 1) & 0xFF) | (c.a << 8);
            finish(bus, run, op);
            return;
        case 0x12:
            bus.write(pairDE(c), c.a);
            c.memptr = ((pairDE(c) + 1) & 0xFF) | (c.a << 8);
            finish(bus, run, op);
            return;
        case 0x32: {
            const int nn = operandWord(bus, run.pc);
            bus.write(nn, c.a);
            c.memptr = ((nn + 1) & 0xFF) | (c.a << 8);
            finish(bus, run, op);
            return;
        }
        case 0x3A: {
            const int nn = operandWord(bus, run.pc);
            c.a = bus.read(nn);
            c.memptr = (nn + 1) & 0xFFFF;
            finish(bus, run, op);
            return;
        }

        // --- 16-bit loads and exchanges ---
        case 0x01: setBC(c, operandWord(bus, run.pc)); finish(bus, run, op); return;
        case 0x11: setDE(c, operandWord(bus, run.pc)); finish(bus, run, op); return;
        case 0x21: setHL(c, operandWord(bus, run.pc)); finish(bus, run, op); return;
        case 0x31: c.sp = operandWord(bus, run.pc); finish(bus, run, op); return;
        case 0x22: {
            const int nn = operandWord(bus, run.pc);
            bus.write(nn, c.l);
            bus.write(nn + 1, c.h);
            c.memptr = (nn + 1) & 0xFFFF;
            finish(bus, run, op);
            return;
        }
        case 0x2A: {
            const int nn = operandWord(bus, run.pc);
            c.l = bus.read(nn);
            c.h = bus.read(nn + 1);
            c.memptr = (nn + 1) & 0xFFFF;
            finish(bus, run, op);
            return;
        }
        case 0xF9: c.sp = pairHL(c); finish(bus, run, op); return;
        case 0xC1: setBC(c, popWord(bus)); finish(bus, run, op); return;
        case 0xD1: setDE(c, popWord(bus)); finish(bus, run, op); return;
        case 0xE1: setHL(c, popWord(bus)); finish(bus, run, op); return;
        case 0xF1: {
            const int af = popWord(bus);
            c.a = af >> 8;
            unpackFlags(c.f, af & 0xFF);
            finish(bus, run, op);
            return;
        }
        case 0xC5: pushWord(bus, pairBC(c)); finish(bus, run, op); return;
        case 0xD5: pushWord(bus, pairDE(c)); finish(bus, run, op); return;
        case 0xE5: pushWord(bus, pairHL(c)); finish(bus, run, op); return;
        case 0xF5: {
            const int f = bus.fullZ80() ? packFlagsExact(c.f) : packFlags(c.f);
            pushWord(bus, (c.a << 8) | f);
            finish(bus, run, op);
            return;
        }
        case 0x08: exchangeAF(c); finish(bus, run, op); return;
        case 0xD9: exchangeRegisters(c); finish(bus, run, op); return;
        case 0xEB: {
            const int32_t d = c.d, e = c.e;
            c.d = c.h;
            c.e = c.l;
            c.h = d;
            c.l = e;
            finish(bus, run, op);
            return;
        }
        case 0xE3: {
            const int low = bus.read(c.sp);
            const int high = bus.read(c.sp + 1);
            bus.write(c.sp, c.l);
            bus.write(c.sp + 1, c.h);
            c.l = low;
            c.h = high;
            c.memptr = pairHL(c);
            finish(bus, run, op);
            return;
        }

        // --- 8-bit arithmetic and logic ---
        case 0x80: add8(bus, c.b); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x81: add8(bus, c.c); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x82: add8(bus, c.d); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x83: add8(bus, c.e); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x84: add8(bus, c.h); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x85: add8(bus, c.l); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x87: add8(bus, c.a); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x88: adc8(bus, c.b); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x89: adc8(bus, c.c); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x8A: adc8(bus, c.d); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x8B: adc8(bus, c.e); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x8C: adc8(bus, c.h); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x8D: adc8(bus, c.l); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x8F: adc8(bus, c.a); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x90: sub8(bus, c.b); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x91: sub8(bus, c.c); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x92: sub8(bus, c.d); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x93: sub8(bus, c.e); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x94: sub8(bus, c.h); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x95: sub8(bus, c.l); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x97: sub8(bus, c.a); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x98: sbc8(bus, c.b); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x99: sbc8(bus, c.c); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x9A: sbc8(bus, c.d); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x9B: sbc8(bus, c.e); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x9C: sbc8(bus, c.h); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x9D: sbc8(bus, c.l); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x9F: sbc8(bus, c.a); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xA0: and8(bus, c.b); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xA1: and8(bus, c.c); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xA2: and8(bus, c.d); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xA3: and8(bus, c.e); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xA4: and8(bus, c.h); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xA5: and8(bus, c.l); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xA7: and8(bus, c.a); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xA8: xor8(bus, c.b); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xA9: xor8(bus, c.c); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xAA: xor8(bus, c.d); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xAB: xor8(bus, c.e); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xAC: xor8(bus, c.h); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xAD: xor8(bus, c.l); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xAF: xor8(bus, c.a); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xB0: or8(bus, c.b); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xB1: or8(bus, c.c); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xB2: or8(bus, c.d); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xB3: or8(bus, c.e); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xB4: or8(bus, c.h); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xB5: or8(bus, c.l); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xB7: or8(bus, c.a); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xB8: cp8(bus, c.b); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xB9: cp8(bus, c.c); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xBA: cp8(bus, c.d); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xBB: cp8(bus, c.e); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xBC: cp8(bus, c.h); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xBD: cp8(bus, c.l); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xBF: cp8(bus, c.a); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x86: add8(bus, bus.read(pairHL(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x8E: adc8(bus, bus.read(pairHL(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x96: sub8(bus, bus.read(pairHL(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x9E: sbc8(bus, bus.read(pairHL(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xA6: and8(bus, bus.read(pairHL(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xAE: xor8(bus, bus.read(pairHL(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xB6: or8(bus, bus.read(pairHL(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xBE: cp8(bus, bus.read(pairHL(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xC6: add8(bus, operandByte(bus, run.pc)); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xCE: adc8(bus, operandByte(bus, run.pc)); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xD6: sub8(bus, operandByte(bus, run.pc)); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xDE: sbc8(bus, operandByte(bus, run.pc)); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xE6: and8(bus, operandByte(bus, run.pc)); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xEE: xor8(bus, operandByte(bus, run.pc)); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xF6: or8(bus, operandByte(bus, run.pc)); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0xFE: cp8(bus, operandByte(bus, run.pc)); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x04: c.b = inc8(bus, c.b); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x0C: c.c = inc8(bus, c.c); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x14: c.d = inc8(bus, c.d); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x1C: c.e = inc8(bus, c.e); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x24: c.h = inc8(bus, c.h); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x2C: c.l = inc8(bus, c.l); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x3C: c.a = inc8(bus, c.a); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x05: c.b = dec8(bus, c.b); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x0D: c.c = dec8(bus, c.c); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x15: c.d = dec8(bus, c.d); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x1D: c.e = dec8(bus, c.e); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x25: c.h = dec8(bus, c.h); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x2D: c.l = dec8(bus, c.l); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x3D: c.a = dec8(bus, c.a); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x34: {
            const int hl = pairHL(c);
            bus.write(hl, inc8(bus, bus.read(hl)));
            finish(bus, run, op, kMarkFlagsWritten);
            return;
        }
        case 0x35: {
            const int hl = pairHL(c);
            bus.write(hl, dec8(bus, bus.read(hl)));
            finish(bus, run, op, kMarkFlagsWritten);
            return;
        }
        case 0x27: decimalAdjust(bus); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x2F:
            c.a ^= 0xFF;
            c.f.h = 1;
            c.f.n = 1;
            setBits5And3(bus, c.a);
            finish(bus, run, op, kMarkFlagsWritten);
            return;
        case 0x37: setCarry(bus, 1, 0); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x3F: setCarry(bus, !c.f.c, c.f.c); finish(bus, run, op, kMarkFlagsWritten); return;

        // --- 16-bit arithmetic ---
        case 0x09: setHL(c, add16(bus, pairHL(c), pairBC(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x19: setHL(c, add16(bus, pairHL(c), pairDE(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x29: setHL(c, add16(bus, pairHL(c), pairHL(c))); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x39: setHL(c, add16(bus, pairHL(c), c.sp)); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x03: setBC(c, pairBC(c) + 1); finish(bus, run, op); return;
        case 0x13: setDE(c, pairDE(c) + 1); finish(bus, run, op); return;
        case 0x23: setHL(c, pairHL(c) + 1); finish(bus, run, op); return;
        case 0x33: c.sp = (c.sp + 1) & 0xFFFF; finish(bus, run, op); return;
        case 0x0B: setBC(c, pairBC(c) - 1); finish(bus, run, op); return;
        case 0x1B: setDE(c, pairDE(c) - 1); finish(bus, run, op); return;
        case 0x2B: setHL(c, pairHL(c) - 1); finish(bus, run, op); return;
        case 0x3B: c.sp = (c.sp - 1) & 0xFFFF; finish(bus, run, op); return;

        // --- accumulator rotates ---
        case 0x07: rotateAccumulator(bus, ((c.a << 1) | (c.a >> 7)) & 0xFF, c.a >> 7); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x0F: rotateAccumulator(bus, (c.a >> 1) | ((c.a & 1) << 7), c.a & 1); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x17: rotateAccumulator(bus, ((c.a << 1) | c.f.c) & 0xFF, c.a >> 7); finish(bus, run, op, kMarkFlagsWritten); return;
        case 0x1F: rotateAccumulator(bus, (c.a >> 1) | (c.f.c << 7), c.a & 1); finish(bus, run, op, kMarkFlagsWritten); return;

        // --- jumps, calls, returns ---
        case 0xC3: run.pc = operandWord(bus, run.pc); c.memptr = run.pc; finishTaken(bus, run, op); return;
        case 0xC2: jumpIf(bus, run, op, !c.f.z); return;
        case 0xCA: jumpIf(bus, run, op, c.f.z); return;
        case 0xD2: jumpIf(bus, run, op, !c.f.c); return;
        case 0xDA: jumpIf(bus, run, op, c.f.c); return;
        case 0xE2: jumpIf(bus, run, op, !c.f.pv); return;
        case 0xEA: jumpIf(bus, run, op, c.f.pv); return;
        case 0xF2: jumpIf(bus, run, op, !c.f.s); return;
        case 0xFA: jumpIf(bus, run, op, c.f.s); return;
        case 0xE9: run.pc = pairHL(c); finishTaken(bus, run, op); return;
        case 0x18: jumpRelative(bus, run); finishTaken(bus, run, op); return;
        case 0x20: jumpRelativeIf(bus, run, op, !c.f.z); return;
        case 0x28: jumpRelativeIf(bus, run, op, c.f.z); return;
        case 0x30: jumpRelativeIf(bus, run, op, !c.f.c); return;
        case 0x38: jumpRelativeIf(bus, run, op, c.f.c); return;
        case 0x10:
            c.b = (c.b - 1) & 0xFF;
            if (c.b != 0) {
                jumpRelative(bus, run);
                finishTaken(bus, run, op);
            } else {
                finishNotTaken(bus, run, op);
            }
            return;
        case 0xCD: {
            const int target = operandWord(bus, run.pc);
            callTo(bus, run, target);
            finishTaken(bus, run, op);
            return;
        }
        case 0xC4: callIf(bus, run, op, !c.f.z); return;
        case 0xCC: callIf(bus, run, op, c.f.z); return;
        case 0xD4: callIf(bus, run, op, !c.f.c); return;
        case 0xDC: callIf(bus, run, op, c.f.c); return;
        case 0xE4: callIf(bus, run, op, !c.f.pv); return;
        case 0xEC: callIf(bus, run, op, c.f.pv); return;
        case 0xF4: callIf(bus, run, op, !c.f.s); return;
        case 0xFC: callIf(bus, run, op, c.f.s); return;
        case 0xC9: returnFrom(bus, run); finishTaken(bus, run, op); return;
        case 0xC0: returnIf(bus, run, op, !c.f.z); return;
        case 0xC8: returnIf(bus, run, op, c.f.z); return;
        case 0xD0: returnIf(bus, run, op, !c.f.c); return;
        case 0xD8: returnIf(bus, run, op, c.f.c); return;
        case 0xE0: returnIf(bus, run, op, !c.f.pv); return;
        case 0xE8: returnIf(bus, run, op, c.f.pv); return;
        case 0xF0: returnIf(bus, run, op, !c.f.s); return;
        case 0xF8: returnIf(bus, run, op, c.f.s); return;
        case 0xC7: restart(bus, run, op); return;
        case 0xCF: restart(bus, run, op); return;
        case 0xD7: restart(bus, run, op); return;
        case 0xDF: restart(bus, run, op); return;
        case 0xE7: restart(bus, run, op); return;
        case 0xEF: restart(bus, run, op); return;
        case 0xF7: restart(bus, run, op); return;
        case 0xFF: restart(bus, run, op); return;

        // --- ports ---
        case 0xD3: run = outputA(bus, run); return;
        case 0xDB: run = inputA(bus, run); return;

        // --- CPU control ---
        case 0x00: finish(bus, run, op); return;
        case 0x76: executeHalt(bus, run); return;
        case 0xF3: c.iff1 = 0; c.iff2 = 0; finish(bus, run, op); return;
        case 0xFB:
            c.iff1 = 1;
            c.iff2 = 1;
            finish(bus, run, op, kMarkEnabledInterrupts);
            endRun(c);  // a pending request may be taken from the boundary after next
            return;

        // --- prefixes ---
        case 0xCB: consumePrefix(bus, run, Prefix::CB, &executeBitInstruction<Bus>); return;
        case 0xDD: consumePrefix(bus, run, Prefix::DD, &executeIxInstruction<Bus>); return;
        case 0xED: consumePrefix(bus, run, Prefix::ED, &executeExtendedInstruction<Bus>); return;
        case 0xFD: consumePrefix(bus, run, Prefix::FD, &executeIyInstruction<Bus>); return;
    }
    // clang-format on
}

}  // namespace k8
