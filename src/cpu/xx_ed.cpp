// The ED group: port instructions through C, 16-bit arithmetic with carry, 16-bit loads through
// memory, NEG, the interrupt instructions, the I and R transfers, RRD and RLD, and the block
// instructions (one iteration per loop step).

#include "cpu/executors.h"
#include "cpu/z80_ops.h"
#include "debugger/missing_op.h"

namespace k8 {

namespace {

inline void done(CpuState& c, int length, int tStates) {
    c.pc += length;
    complete(c, tStates);
}

// A block instruction's end of iteration: when it repeats PC goes back onto the ED byte (so the
// loop fetches the instruction again in its next step) with 21 T-states, else past it with 16.
// An ED byte at 0xFFFF has had PC folded to 0 for its opcode; going back lands on 0xFFFF.
inline void blockStep(CpuState& c, bool repeats) {
    if (repeats) {
        c.pc = (c.pc - 1) & 0xFFFF;
        complete(c, 21);
    } else {
        done(c, 1, 16);
    }
}

// LDI, LDD, LDIR, LDDR (step +1 or -1).
void blockLoad(Machine& m, int step, bool repeating) {
    CpuState& c = m.state.cpu;
    const int hl = pairHL(c);
    const int de = pairDE(c);
    const int bc = (pairBC(c) - 1) & 0xFFFF;
    const int v = readWrapped(m, hl);
    writeWrapped(m, de, v);
    setHL(c, hl + step);
    setDE(c, de + step);
    setBC(c, bc);
    c.f.h = 0;
    c.f.n = 0;
    c.f.pv = bc != 0;
    if (m.settings.fullZ80) {
        const int n = v + c.a;
        c.f.f3 = (n >> 3) & 1;
        c.f.f5 = (n >> 1) & 1;
    }
    const bool repeats = repeating && bc != 0;
    if (repeats) {
        c.memptr = c.pc;   // the address after the ED byte
    }
    blockStep(c, repeats);
}

// CPI, CPD, CPIR, CPDR: S, Z and H of A - (HL), N = 1, C kept.
void blockCompare(Machine& m, int step, bool repeating) {
    CpuState& c = m.state.cpu;
    const int hl = pairHL(c);
    const int bc = (pairBC(c) - 1) & 0xFFFF;
    const int v = readWrapped(m, hl);
    const int r = (c.a - v) & 0xFF;
    setSignZero(c.f, r);
    c.f.h = (c.a & 0x0F) < (v & 0x0F);
    c.f.n = 1;
    c.f.pv = bc != 0;
    setHL(c, hl + step);
    setBC(c, bc);
    c.memptr = (c.memptr + step) & 0xFFFF;
    if (m.settings.fullZ80) {
        const int n = r - c.f.h;
        c.f.f3 = (n >> 3) & 1;
        c.f.f5 = (n >> 1) & 1;
    }
    const bool repeats = repeating && bc != 0 && r != 0;
    if (repeats) {
        c.memptr = c.pc;
    }
    blockStep(c, repeats);
}

// The flags of the full Z80's block I/O: from the byte moved, the new B and the sum k of the
// byte and the low byte of the other counter (C after INI/IND, L after OUTI/OUTD).
void blockIoFlags(Machine& m, int v, int k) {
    CpuState& c = m.state.cpu;
    setSignZero(c.f, c.b);
    setUndocumented(m, c.b);
    c.f.n = static_cast<uint8_t>(v >> 7);
    c.f.h = k > 0xFF;
    c.f.c = k > 0xFF;
    c.f.pv = parityTable[(k & 7) ^ c.b];
}

// INI, IND, INIR, INDR (full Z80 only).
void blockIn(Machine& m, int step, bool repeating) {
    CpuState& c = m.state.cpu;
    const int bc = pairBC(c);
    const int v = portIn(m, bc) & 0xFF;
    c.memptr = (bc + step) & 0xFFFF;
    writeWrapped(m, pairHL(c), v);
    c.b = (c.b - 1) & 0xFF;
    setHL(c, pairHL(c) + step);
    blockIoFlags(m, v, v + ((c.c + step) & 0xFF));
    blockStep(c, repeating && c.b != 0);
}

// OUTI, OUTD, OTIR, OTDR on the full Z80: through portOut, B decremented before the port
// address is formed.
void blockOut(Machine& m, int step, bool repeating) {
    CpuState& c = m.state.cpu;
    const int v = readWrapped(m, pairHL(c));
    c.b = (c.b - 1) & 0xFF;
    const int bc = pairBC(c);
    c.memptr = (bc + step) & 0xFFFF;
    portOut(m, bc, v);
    setHL(c, pairHL(c) + step);
    blockIoFlags(m, v, v + c.l);
    blockStep(c, repeating && c.b != 0);
}

// The faithful OUTI: the byte goes straight into the latch of port C, with none of the port's
// effects; B is decremented by dec8.
void faithfulOuti(Machine& m) {
    CpuState& c = m.state.cpu;
    const int hl = pairHL(c);
    m.state.latches[c.c] = static_cast<uint8_t>(readWrapped(m, hl));
    // The store skips the port's effects, but a paging latch still decides what the CPU sees.
    refreshPaging(m);
    c.b = dec8(m, c.b);
    setHL(c, hl + 1);
    done(c, 1, 16);
}

// LD A,I and LD A,R: S, Z of A, H = 0, N = 0, P/V = IFF2.
void loadAWithFlags(Machine& m, int v) {
    CpuState& c = m.state.cpu;
    c.a = v;
    setSignZero(c.f, v);
    c.f.h = 0;
    c.f.n = 0;
    c.f.pv = c.iff2 != 0;
    setUndocumented(m, v);
}

void storeWord(Machine& m, int value) {
    const int nn = operandWord(m);
    writeWrapped(m, nn, value & 0xFF);
    writeWrapped(m, nn + 1, (value >> 8) & 0xFF);
    m.state.cpu.memptr = (nn + 1) & 0xFFFF;
    done(m.state.cpu, 3, 20);
}

int loadWord(Machine& m) {
    const int nn = operandWord(m);
    m.state.cpu.memptr = (nn + 1) & 0xFFFF;
    const int value = readWrapped(m, nn) | (readWrapped(m, nn + 1) << 8);
    done(m.state.cpu, 3, 20);
    return value;
}

// The full Z80's RETN and RETI both copy IFF2 into IFF1; the faithful RETI leaves IFF1 alone.
void returnFromInterrupt(Machine& m, bool copyIff2) {
    if (copyIff2) {
        m.state.cpu.iff1 = m.state.cpu.iff2;
    }
    returnFrom(m);
    complete(m.state.cpu, 14);
}

}  // namespace

void xxED(Machine& m) {
    CpuState& c = m.state.cpu;
    const int op = c.opcode;
    const bool full = m.settings.fullZ80;
    switch (op) {
        case 0x40: case 0x48: case 0x50: case 0x58: case 0x60: case 0x68: case 0x78:
            reg8(c, (op >> 3) & 7) = inPortC(m);
            done(c, 1, 12);
            return;
        case 0x41: case 0x49: case 0x51: case 0x59: case 0x61: case 0x69: case 0x79:
            portOut(m, portOfC(m), reg8(c, (op >> 3) & 7));
            c.memptr = (pairBC(c) + 1) & 0xFFFF;
            done(c, 1, 12);
            return;
        case 0x70:   // IN F,(C): the flags only
            if (!full) break;
            inPortC(m);
            done(c, 1, 12);
            return;
        case 0x71:   // OUT (C),0
            if (!full) break;
            portOut(m, portOfC(m), 0);
            c.memptr = (pairBC(c) + 1) & 0xFFFF;
            done(c, 1, 12);
            return;
        case 0x42: sbc16(m, pairBC(c)); done(c, 1, 15); return;
        case 0x52: sbc16(m, pairDE(c)); done(c, 1, 15); return;
        case 0x62: sbc16(m, pairHL(c)); done(c, 1, 15); return;
        case 0x72: sbc16(m, c.sp); done(c, 1, 15); return;
        case 0x4A: adc16(m, pairBC(c)); done(c, 1, 15); return;
        case 0x5A: adc16(m, pairDE(c)); done(c, 1, 15); return;
        case 0x6A: adc16(m, pairHL(c)); done(c, 1, 15); return;
        case 0x7A: adc16(m, c.sp); done(c, 1, 15); return;
        case 0x43: storeWord(m, pairBC(c)); return;
        case 0x53: storeWord(m, pairDE(c)); return;
        case 0x63: storeWord(m, pairHL(c)); return;
        case 0x73: storeWord(m, c.sp); return;
        case 0x4B: setBC(c, loadWord(m)); return;
        case 0x5B: setDE(c, loadWord(m)); return;
        case 0x6B: setHL(c, loadWord(m)); return;
        case 0x7B: c.sp = loadWord(m); return;
        case 0x4C: case 0x54: case 0x5C: case 0x64: case 0x6C: case 0x74: case 0x7C:
            if (!full) break;
            [[fallthrough]];
        case 0x44: {   // NEG
            const int v = c.a;
            c.a = 0;
            sub8(m, v);
            done(c, 1, 8);
            return;
        }
        case 0x55: case 0x5D: case 0x65: case 0x6D: case 0x75: case 0x7D:
            if (!full) break;
            [[fallthrough]];
        case 0x45: returnFromInterrupt(m, true); return;   // RETN
        case 0x4D: returnFromInterrupt(m, full); return;   // RETI
        case 0x4E: case 0x66: case 0x6E:
            if (!full) break;
            [[fallthrough]];
        case 0x46: c.im = 0; done(c, 1, 8); return;
        case 0x76:
            if (!full) break;
            [[fallthrough]];
        case 0x56: c.im = 1; done(c, 1, 8); return;
        case 0x7E:
            if (!full) break;
            [[fallthrough]];
        case 0x5E: c.im = 2; done(c, 1, 8); return;
        case 0x47: c.i = c.a; done(c, 1, 9); return;
        case 0x4F:
            done(c, 1, 9);
            c.r = c.a;   // all eight bits, after this instruction's own count
            return;
        case 0x57: loadAWithFlags(m, c.i); done(c, 1, 9); return;
        case 0x5F:
            done(c, 1, 9);   // A takes R as it is after both fetches
            loadAWithFlags(m, c.r);
            return;
        case 0x67: digitRight(m); done(c, 1, 18); return;
        case 0x6F: digitLeft(m); done(c, 1, 18); return;
        case 0xA0: blockLoad(m, 1, false); return;
        case 0xA8: blockLoad(m, -1, false); return;
        case 0xB0: blockLoad(m, 1, true); return;
        case 0xB8: blockLoad(m, -1, true); return;
        case 0xA1: blockCompare(m, 1, false); return;
        case 0xB1: blockCompare(m, 1, true); return;
        case 0xA9: if (!full) break; blockCompare(m, -1, false); return;
        case 0xB9: if (!full) break; blockCompare(m, -1, true); return;
        case 0xA2: if (!full) break; blockIn(m, 1, false); return;
        case 0xAA: if (!full) break; blockIn(m, -1, false); return;
        case 0xB2: if (!full) break; blockIn(m, 1, true); return;
        case 0xBA: if (!full) break; blockIn(m, -1, true); return;
        case 0xA3:
            if (full) {
                blockOut(m, 1, false);
            } else {
                faithfulOuti(m);
            }
            return;
        case 0xAB: if (!full) break; blockOut(m, -1, false); return;
        case 0xB3: if (!full) break; blockOut(m, 1, true); return;
        case 0xBB: if (!full) break; blockOut(m, -1, true); return;
        default: break;
    }
    if (full) {
        done(c, 1, 8);   // an ED opcode with no instruction: a no-operation
    } else {
        missingOp(m);
    }
}

}  // namespace k8
