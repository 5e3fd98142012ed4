#pragma once
// The ED group: port instructions through C, 16-bit arithmetic with carry, 16-bit loads through
// memory, NEG, the interrupt instructions, the I and R transfers, RRD and RLD, and the block
// instructions (one iteration per loop step).

#include "cpu/executors.h"
#include "cpu/z80_ops.h"

namespace k8 {

namespace ed_group {

// A block instruction's end of iteration (every one writes F): when it repeats PC goes back onto
// the ED byte (so the loop fetches the instruction again in its next step), else past it. An ED
// byte at 0xFFFF has had PC folded to 0 for its opcode; going back lands on 0xFFFF. An iteration
// that repeats also leaves MEMPTR on the byte after the ED and, on the full Z80, bits 5 and 3 of F
// from PC's high byte (bits 13 and 11 of the instruction's address) in place of the single-step
// rule; the last iteration keeps that rule.
template <CpuBus Bus>
inline void blockStep(Bus bus, Counters& run, int op, bool repeats) {
    CpuState& c = bus.cpu();
    if (repeats) {
        run.pc = (run.pc - 1) & 0xFFFF;
        c.memptr = (run.pc + 1) & 0xFFFF;
        setBits5And3(bus, run.pc >> 8);
        completeTaken<Prefix::ED>(bus, run, op, kMarkFlagsWritten);
    } else {
        completeNotTaken<Prefix::ED>(bus, run, op, kMarkFlagsWritten);
    }
}

// The single-step rule of bits 5 and 3 for the block loads and compares: bit 3 from bit 3 of n,
// bit 5 from bit 1 (full Z80 only).
template <CpuBus Bus>
inline void setBlockBits5And3(Bus bus, int n) {
    const int bits = n & 0xFF;
    setBits5And3(bus, ((bits << 4) & 0x20) | (bits & 0x08));
}

// LDI, LDD, LDIR, LDDR (step +1 or -1).
template <CpuBus Bus>
void blockLoad(Bus bus, Counters& run, int op, int step, bool repeating) {
    CpuState& c = bus.cpu();
    const int hl = pairHL(c);
    const int de = pairDE(c);
    const int bc = (pairBC(c) - 1) & 0xFFFF;
    const int v = bus.read(hl);
    bus.write(de, v);
    setHL(c, hl + step);
    setDE(c, de + step);
    setBC(c, bc);
    c.f.h = 0;
    c.f.n = 0;
    c.f.pv = bc != 0;
    setBlockBits5And3(bus, v + c.a);
    blockStep(bus, run, op, repeating && bc != 0);
}

// CPI, CPD, CPIR, CPDR: S, Z and H of A - (HL), N = 1, C kept.
template <CpuBus Bus>
void blockCompare(Bus bus, Counters& run, int op, int step, bool repeating) {
    CpuState& c = bus.cpu();
    const int hl = pairHL(c);
    const int bc = (pairBC(c) - 1) & 0xFFFF;
    const int v = bus.read(hl);
    const int r = (c.a - v) & 0xFF;
    setSignZero(c.f, r);
    c.f.h = (c.a & 0x0F) < (v & 0x0F);
    c.f.n = 1;
    c.f.pv = bc != 0;
    setHL(c, hl + step);
    setBC(c, bc);
    c.memptr = (c.memptr + step) & 0xFFFF;
    setBlockBits5And3(bus, r - c.f.h);
    blockStep(bus, run, op, repeating && bc != 0 && r != 0);
}

// The flags of the full Z80's block I/O: from the byte moved, the new B and the sum k of the
// byte and the low byte of the other counter (C after INI/IND, L after OUTI/OUTD).
template <CpuBus Bus>
void blockIoFlags(Bus bus, int v, int k) {
    CpuState& c = bus.cpu();
    setSignZero(c.f, c.b);
    setBits5And3(bus, c.b);
    c.f.n = static_cast<uint8_t>(v >> 7);
    c.f.h = k > 0xFF;
    c.f.c = k > 0xFF;
    c.f.pv = parityTable[(k & 7) ^ c.b];
}

// A repeating INIR, INDR, OTIR or OTDR iteration changes H and P/V of the single-step rule: the
// silicon goes on computing with B while it winds PC back. v is the byte moved, B the value
// after the decrement, C the carry of the single-step rule.
template <CpuBus Bus>
void repeatingIoFlags(Bus bus, int v) {
    CpuState& c = bus.cpu();
    const int b = c.b;
    int parity = 0;
    if (c.f.c == 0) {
        parity = parityTable[b & 7];
        c.f.h = 0;
    } else if ((v & 0x80) != 0) {
        parity = parityTable[(b - 1) & 7];
        c.f.h = (b & 0x0F) == 0x00;
    } else {
        parity = parityTable[(b + 1) & 7];
        c.f.h = (b & 0x0F) == 0x0F;
    }
    c.f.pv ^= parity ^ 1;
}

// The end of a block I/O iteration: it repeats while B is not 0.
template <CpuBus Bus>
void blockIoStep(Bus bus, Counters& run, int op, int v, bool repeating) {
    const bool repeats = repeating && bus.cpu().b != 0;
    if (repeats) {
        repeatingIoFlags(bus, v);
    }
    blockStep(bus, run, op, repeats);
}

// INI, IND, INIR, INDR (full Z80 only).
template <CpuBus Bus>
void blockIn(Bus bus, Counters& run, int op, int step, bool repeating) {
    CpuState& c = bus.cpu();
    const int bc = pairBC(c);
    const int v = readPort(bus, run, bc) & 0xFF;
    c.memptr = (bc + step) & 0xFFFF;
    bus.write(pairHL(c), v);
    c.b = (c.b - 1) & 0xFF;
    setHL(c, pairHL(c) + step);
    blockIoFlags(bus, v, v + ((c.c + step) & 0xFF));
    blockIoStep(bus, run, op, v, repeating);
}

// OUTI, OUTD, OTIR, OTDR on the full Z80: through portOut, B decremented before the port
// address is formed.
template <CpuBus Bus>
void blockOut(Bus bus, Counters& run, int op, int step, bool repeating) {
    CpuState& c = bus.cpu();
    const int v = bus.read(pairHL(c));
    c.b = (c.b - 1) & 0xFF;
    const int bc = pairBC(c);
    c.memptr = (bc + step) & 0xFFFF;
    writePort(bus, run, bc, v);
    setHL(c, pairHL(c) + step);
    blockIoFlags(bus, v, v + c.l);
    blockIoStep(bus, run, op, v, repeating);
}

// The faithful OUTI: the byte goes straight into the latch of port C, with none of the port's
// effects; B is decremented by dec8.
template <CpuBus Bus>
void faithfulOuti(Bus bus, Counters& run) {
    CpuState& c = bus.cpu();
    const int hl = pairHL(c);
    bus.storeOutiLatch(c.c, bus.read(hl));
    c.b = dec8(bus, c.b);
    setHL(c, hl + 1);
    completeOpcode<Prefix::ED>(bus, run, 0xA3, kMarkFlagsWritten);
}

// LD A,I and LD A,R: S, Z of A, H = 0, N = 0, P/V = IFF2. Their marks: on the full Z80 an
// interrupt accepted right after one clears P/V again (core/run/interrupts.h).
template <CpuBus Bus>
void loadAWithFlags(Bus bus, int v) {
    CpuState& c = bus.cpu();
    c.a = v;
    setSignZero(c.f, v);
    c.f.h = 0;
    c.f.n = 0;
    c.f.pv = c.iff2 != 0;
    setBits5And3(bus, v);
}
constexpr uint8_t kLoadAMarks = kMarkFlagsWritten | kMarkLoadedIOrR;

template <CpuBus Bus>
void storeWord(Bus bus, Counters& run, int op, int value) {
    const int nn = operandWord(bus, run.pc);
    bus.write(nn, value & 0xFF);
    bus.write(nn + 1, (value >> 8) & 0xFF);
    bus.cpu().memptr = (nn + 1) & 0xFFFF;
    completeOpcode<Prefix::ED>(bus, run, op);
}

template <CpuBus Bus>
int loadWord(Bus bus, Counters& run, int op) {
    const int nn = operandWord(bus, run.pc);
    bus.cpu().memptr = (nn + 1) & 0xFFFF;
    const int value = bus.read(nn) | (bus.read(nn + 1) << 8);
    completeOpcode<Prefix::ED>(bus, run, op);
    return value;
}

// The full Z80's RETN and RETI both copy IFF2 into IFF1; the faithful RETI leaves IFF1 alone.
template <CpuBus Bus>
void returnFromInterrupt(Bus bus, Counters& run, int op, bool copyIff2) {
    if (copyIff2) {
        bus.cpu().iff1 = bus.cpu().iff2;
    }
    returnFrom(bus, run);
    completeTaken<Prefix::ED>(bus, run, op);
    endRun(bus.cpu());  // IFF1 may be set again: a pending request may be taken next
}

}  // namespace ed_group

template <CpuBus Bus>
Counters executeExtendedInstruction(Bus bus, Counters run) {
    using namespace ed_group;
    CpuState& c = bus.cpu();
    const int op = c.opcode;
    const bool full = bus.fullZ80();
    const auto done = [&](uint8_t marks = 0) { completeOpcode<Prefix::ED>(bus, run, op, marks); };
    // One instruction a line, so that the switch reads as the opcode map.
    // clang-format off
    switch (op) {
        case 0x40: case 0x48: case 0x50: case 0x58: case 0x60: case 0x68: case 0x78:
            reg8(c, (op >> 3) & 7) = inPortC(bus, run);
            done(kMarkFlagsWritten);
            return run;
        case 0x41: case 0x49: case 0x51: case 0x59: case 0x61: case 0x69: case 0x79:
            writePort(bus, run, portOfC(bus), reg8(c, (op >> 3) & 7));
            c.memptr = (pairBC(c) + 1) & 0xFFFF;
            done();
            return run;
        case 0x70:   // IN F,(C): the flags only
            if (!full) break;
            inPortC(bus, run);
            done(kMarkFlagsWritten);
            return run;
        case 0x71:   // OUT (C),0
            if (!full) break;
            writePort(bus, run, portOfC(bus), 0);
            c.memptr = (pairBC(c) + 1) & 0xFFFF;
            done();
            return run;
        case 0x42: sbc16(bus, pairBC(c)); done(kMarkFlagsWritten); return run;
        case 0x52: sbc16(bus, pairDE(c)); done(kMarkFlagsWritten); return run;
        case 0x62: sbc16(bus, pairHL(c)); done(kMarkFlagsWritten); return run;
        case 0x72: sbc16(bus, c.sp); done(kMarkFlagsWritten); return run;
        case 0x4A: adc16(bus, pairBC(c)); done(kMarkFlagsWritten); return run;
        case 0x5A: adc16(bus, pairDE(c)); done(kMarkFlagsWritten); return run;
        case 0x6A: adc16(bus, pairHL(c)); done(kMarkFlagsWritten); return run;
        case 0x7A: adc16(bus, c.sp); done(kMarkFlagsWritten); return run;
        case 0x43: storeWord(bus, run, op, pairBC(c)); return run;
        case 0x53: storeWord(bus, run, op, pairDE(c)); return run;
        case 0x63: storeWord(bus, run, op, pairHL(c)); return run;
        case 0x73: storeWord(bus, run, op, c.sp); return run;
        case 0x4B: setBC(c, loadWord(bus, run, op)); return run;
        case 0x5B: setDE(c, loadWord(bus, run, op)); return run;
        case 0x6B: setHL(c, loadWord(bus, run, op)); return run;
        case 0x7B: c.sp = loadWord(bus, run, op); return run;
        case 0x4C: case 0x54: case 0x5C: case 0x64: case 0x6C: case 0x74: case 0x7C:
            if (!full) break;
            [[fallthrough]];
        case 0x44: {   // NEG
            const int v = c.a;
            c.a = 0;
            sub8(bus, v);
            done(kMarkFlagsWritten);
            return run;
        }
        case 0x55: case 0x5D: case 0x65: case 0x6D: case 0x75: case 0x7D:
            if (!full) break;
            [[fallthrough]];
        case 0x45: returnFromInterrupt(bus, run, op, true); return run;   // RETN
        case 0x4D: returnFromInterrupt(bus, run, op, full); return run;   // RETI
        case 0x4E: case 0x66: case 0x6E:
            if (!full) break;
            [[fallthrough]];
        case 0x46: c.im = 0; done(); return run;
        case 0x76:
            if (!full) break;
            [[fallthrough]];
        case 0x56: c.im = 1; done(); return run;
        case 0x7E:
            if (!full) break;
            [[fallthrough]];
        case 0x5E: c.im = 2; done(); return run;
        case 0x47: c.i = c.a; done(); return run;
        case 0x4F:
            done();
            c.r = c.a;   // all eight bits, after this instruction's own count
            c.fetches = 0;
            return run;
        case 0x57: loadAWithFlags(bus, c.i); done(kLoadAMarks); return run;
        case 0x5F:
            done(kLoadAMarks);   // A takes R as it is after both fetches
            loadAWithFlags(bus, registerR(c));
            return run;
        case 0x67: digitRight(bus); done(kMarkFlagsWritten); return run;
        case 0x6F: digitLeft(bus); done(kMarkFlagsWritten); return run;
        case 0xA0: blockLoad(bus, run, op, 1, false); return run;
        case 0xA8: blockLoad(bus, run, op, -1, false); return run;
        case 0xB0: blockLoad(bus, run, op, 1, true); return run;
        case 0xB8: blockLoad(bus, run, op, -1, true); return run;
        case 0xA1: blockCompare(bus, run, op, 1, false); return run;
        case 0xB1: blockCompare(bus, run, op, 1, true); return run;
        case 0xA9: if (!full) break; blockCompare(bus, run, op, -1, false); return run;
        case 0xB9: if (!full) break; blockCompare(bus, run, op, -1, true); return run;
        case 0xA2: if (!full) break; blockIn(bus, run, op, 1, false); return run;
        case 0xAA: if (!full) break; blockIn(bus, run, op, -1, false); return run;
        case 0xB2: if (!full) break; blockIn(bus, run, op, 1, true); return run;
        case 0xBA: if (!full) break; blockIn(bus, run, op, -1, true); return run;
        case 0xA3:
            if (full) {
                blockOut(bus, run, op, 1, false);
            } else {
                faithfulOuti(bus, run);
            }
            return run;
        case 0xAB: if (!full) break; blockOut(bus, run, op, -1, false); return run;
        case 0xB3: if (!full) break; blockOut(bus, run, op, 1, true); return run;
        case 0xBB: if (!full) break; blockOut(bus, run, op, -1, true); return run;
        default: break;
    }
    // clang-format on
    if (full) {
        done();  // an ED opcode with no instruction: a no-operation
    } else {
        passOverUnemulated<Prefix::ED>(bus, run);
    }
    return run;
}

}  // namespace k8
