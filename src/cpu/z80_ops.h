#pragma once
// The shared operations of the Z80: arithmetic, logic, shifts, bit tests, decimal adjust, stack
// traffic and jumps, used by all seven executors.
//
// Every operation works on m.state.cpu and sets only the flags its instruction sets; the others keep
// their values. The two CPU modes differ here in two ways only:
//  - bits 5 and 3 of F (cells f5 and f3): the faithful CPU never changes them by arithmetic,
//    the full Z80 sets them as the silicon does (setUndocumented);
//  - the decimal adjust: the faithful CPU follows its documented table, with its one gap, the
//    full Z80 the complete rule.
// MEMPTR (the internal WZ register) is kept up to date in both modes; only the full Z80 lets it
// show (in the bits 5 and 3 of BIT n,(HL)).

#include "core/machine.h"
#include "core/memory.h"
#include "core/ports.h"
#include "cpu/tables.h"

namespace k8 {

// --- register pairs and small helpers -----------------------------------------------------

inline int pairBC(const CpuState& c) { return (c.b << 8) | c.c; }
inline int pairDE(const CpuState& c) { return (c.d << 8) | c.e; }
inline int pairHL(const CpuState& c) { return (c.h << 8) | c.l; }
inline void setBC(CpuState& c, int v) { c.b = (v >> 8) & 0xFF; c.c = v & 0xFF; }
inline void setDE(CpuState& c, int v) { c.d = (v >> 8) & 0xFF; c.e = v & 0xFF; }
inline void setHL(CpuState& c, int v) { c.h = (v >> 8) & 0xFF; c.l = v & 0xFF; }

// The 8-bit registers by the 3-bit code in an opcode: 0 B, 1 C, 2 D, 3 E, 4 H, 5 L, 7 A (code 6
// stands for the byte in memory and has no register).
inline constexpr int32_t CpuState::*kRegisterByCode[8] = {
    &CpuState::b, &CpuState::c, &CpuState::d, &CpuState::e,
    &CpuState::h, &CpuState::l, &CpuState::a, &CpuState::a};
inline int32_t& reg8(CpuState& c, int code) { return c.*kRegisterByCode[code]; }

// Ends an instruction: its T-states, one R count, the prefix state emptied.
inline void complete(CpuState& c, int tStates) {
    c.cycles += tStates;
    countFetch(c);
    c.prefix = Prefix::None;
}

// The byte and the word that follow the opcode.
inline int operandByte(const Machine& m) { return readWrapped(m, m.state.cpu.pc + 1); }
inline int operandWord(const Machine& m) {
    return readWrapped(m, m.state.cpu.pc + 1) | (readWrapped(m, m.state.cpu.pc + 2) << 8);
}

// Bits 5 and 3 of F from v, in the full Z80 mode only.
inline void setUndocumented(Machine& m, int v) {
    if (m.settings.fullZ80) {
        m.state.cpu.f.f5 = (v >> 5) & 1;
        m.state.cpu.f.f3 = (v >> 3) & 1;
    }
}

// S and Z of an 8-bit result.
inline void setSignZero(Flags& f, int r) {
    f.s = static_cast<uint8_t>(r >> 7);
    f.z = r == 0;
}

// S, Z, P/V = parity, H = 0, N = 0 (and bits 5 and 3): the logic and rotate pattern.
inline void setLogicFlags(Machine& m, int r, int halfCarry) {
    Flags& f = m.state.cpu.f;
    setSignZero(f, r);
    f.h = static_cast<uint8_t>(halfCarry);
    f.pv = parityTable[r];
    f.n = 0;
    setUndocumented(m, r);
}

// --- 8-bit arithmetic and logic -------------------------------------------------------------

// A + v + carry with all the addition flags; returns the result, A unchanged.
inline int addFlags(Machine& m, int v, int carry) {
    Flags& f = m.state.cpu.f;
    const int a = m.state.cpu.a;
    const int sum = a + v + carry;
    const int r = sum & 0xFF;
    setSignZero(f, r);
    f.h = static_cast<uint8_t>(((a & 0x0F) + (v & 0x0F) + carry) >> 4);
    f.pv = static_cast<uint8_t>(((~(a ^ v) & (a ^ r)) >> 7) & 1);
    f.n = 0;
    f.c = static_cast<uint8_t>(sum >> 8);
    setUndocumented(m, r);
    return r;
}

// A - v - borrow with all the subtraction flags except bits 5 and 3; returns the result.
inline int subFlags(Machine& m, int v, int borrow) {
    Flags& f = m.state.cpu.f;
    const int a = m.state.cpu.a;
    const int diff = a - v - borrow;
    const int r = diff & 0xFF;
    setSignZero(f, r);
    f.h = ((a & 0x0F) - (v & 0x0F) - borrow) < 0;
    f.pv = static_cast<uint8_t>((((a ^ v) & (a ^ r)) >> 7) & 1);
    f.n = 1;
    f.c = diff < 0;
    return r;
}

inline void add8(Machine& m, int v) { m.state.cpu.a = addFlags(m, v, 0); }
inline void adc8(Machine& m, int v) { m.state.cpu.a = addFlags(m, v, m.state.cpu.f.c); }

inline void sub8(Machine& m, int v) {
    m.state.cpu.a = subFlags(m, v, 0);
    setUndocumented(m, m.state.cpu.a);
}

inline void sbc8(Machine& m, int v) {
    m.state.cpu.a = subFlags(m, v, m.state.cpu.f.c);
    setUndocumented(m, m.state.cpu.a);
}

// CP: the flags of SUB; on the full Z80 bits 5 and 3 come from the operand, not the result.
inline void cp8(Machine& m, int v) {
    subFlags(m, v, 0);
    setUndocumented(m, v);
}

inline void and8(Machine& m, int v) {
    m.state.cpu.a &= v;
    setLogicFlags(m, m.state.cpu.a, 1);
    m.state.cpu.f.c = 0;
}

inline void xor8(Machine& m, int v) {
    m.state.cpu.a ^= v;
    setLogicFlags(m, m.state.cpu.a, 0);
    m.state.cpu.f.c = 0;
}

inline void or8(Machine& m, int v) {
    m.state.cpu.a |= v;
    setLogicFlags(m, m.state.cpu.a, 0);
    m.state.cpu.f.c = 0;
}

inline int inc8(Machine& m, int v) {
    Flags& f = m.state.cpu.f;
    const int r = (v + 1) & 0xFF;
    setSignZero(f, r);
    f.h = (r & 0x0F) == 0;
    f.pv = v == 0x7F;
    f.n = 0;
    setUndocumented(m, r);
    return r;
}

inline int dec8(Machine& m, int v) {
    Flags& f = m.state.cpu.f;
    const int r = (v - 1) & 0xFF;
    setSignZero(f, r);
    f.h = (r & 0x0F) == 0x0F;
    f.pv = v == 0x80;
    f.n = 1;
    setUndocumented(m, r);
    return r;
}

// The operation of row 0-7 of the 0x80-0xBF block: ADD ADC SUB SBC AND XOR OR CP.
inline void aluRow(Machine& m, int row, int v) {
    switch (row) {
        case 0: add8(m, v); return;
        case 1: adc8(m, v); return;
        case 2: sub8(m, v); return;
        case 3: sbc8(m, v); return;
        case 4: and8(m, v); return;
        case 5: xor8(m, v); return;
        case 6: or8(m, v); return;
        default: cp8(m, v); return;
    }
}

// --- 16-bit arithmetic ------------------------------------------------------------------------

// ADD rr,v for rr = HL (as a formed pair), IX or IY.
inline int add16(Machine& m, int rr, int v) {
    Flags& f = m.state.cpu.f;
    const int sum = rr + v;
    f.h = static_cast<uint8_t>(((rr & 0x0FFF) + (v & 0x0FFF)) >> 12);
    f.n = 0;
    f.c = static_cast<uint8_t>(sum >> 16);
    m.state.cpu.memptr = (rr + 1) & 0xFFFF;
    setUndocumented(m, sum >> 8);
    return sum & 0xFFFF;
}

inline void adc16(Machine& m, int v) {
    CpuState& c = m.state.cpu;
    const int hl = pairHL(c);
    const int carry = c.f.c;
    const int sum = hl + v + carry;
    const int r = sum & 0xFFFF;
    c.f.s = static_cast<uint8_t>(r >> 15);
    c.f.z = r == 0;
    c.f.h = static_cast<uint8_t>(((hl & 0x0FFF) + (v & 0x0FFF) + carry) >> 12);
    c.f.pv = static_cast<uint8_t>(((~(hl ^ v) & (hl ^ r)) >> 15) & 1);
    c.f.n = 0;
    c.f.c = static_cast<uint8_t>(sum >> 16);
    c.memptr = (hl + 1) & 0xFFFF;
    setUndocumented(m, r >> 8);
    setHL(c, r);
}

inline void sbc16(Machine& m, int v) {
    CpuState& c = m.state.cpu;
    const int hl = pairHL(c);
    const int borrow = c.f.c;
    const int diff = hl - v - borrow;
    const int r = diff & 0xFFFF;
    c.f.s = static_cast<uint8_t>(r >> 15);
    c.f.z = r == 0;
    c.f.h = ((hl & 0x0FFF) - (v & 0x0FFF) - borrow) < 0;
    c.f.pv = static_cast<uint8_t>((((hl ^ v) & (hl ^ r)) >> 15) & 1);
    c.f.n = 1;
    c.f.c = diff < 0;
    c.memptr = (hl + 1) & 0xFFFF;
    setUndocumented(m, r >> 8);
    setHL(c, r);
}

// --- rotates, shifts and bits -----------------------------------------------------------------

inline int shiftResult(Machine& m, int r, int carryOut) {
    setLogicFlags(m, r, 0);
    m.state.cpu.f.c = static_cast<uint8_t>(carryOut);
    return r;
}

inline int rlc8(Machine& m, int v) { return shiftResult(m, ((v << 1) | (v >> 7)) & 0xFF, v >> 7); }
inline int rrc8(Machine& m, int v) { return shiftResult(m, (v >> 1) | ((v & 1) << 7), v & 1); }
inline int rl8(Machine& m, int v) { return shiftResult(m, ((v << 1) | m.state.cpu.f.c) & 0xFF, v >> 7); }
inline int rr8(Machine& m, int v) { return shiftResult(m, (v >> 1) | (m.state.cpu.f.c << 7), v & 1); }
inline int sla8(Machine& m, int v) { return shiftResult(m, (v << 1) & 0xFF, v >> 7); }
inline int sra8(Machine& m, int v) { return shiftResult(m, (v >> 1) | (v & 0x80), v & 1); }
inline int srl8(Machine& m, int v) { return shiftResult(m, v >> 1, v & 1); }
// SLL, the undocumented shift that feeds a 1 into bit 0 (full Z80 mode only).
inline int sll8(Machine& m, int v) { return shiftResult(m, ((v << 1) | 1) & 0xFF, v >> 7); }

// The rotate of the CB group selected by bits 5-3 of the opcode (row 6 is SLL).
inline int rotateRow(Machine& m, int row, int v) {
    switch (row) {
        case 0: return rlc8(m, v);
        case 1: return rrc8(m, v);
        case 2: return rl8(m, v);
        case 3: return rr8(m, v);
        case 4: return sla8(m, v);
        case 5: return sra8(m, v);
        case 6: return sll8(m, v);
        default: return srl8(m, v);
    }
}

// BIT b,v. Bits 5 and 3 come from v here; the memory forms then take them from MEMPTR.
inline void bitTest(Machine& m, int v, int b) {
    Flags& f = m.state.cpu.f;
    const bool set = (v & bitMask[b]) != 0;
    f.z = !set;
    f.pv = !set;
    f.s = b == 7 && set;
    f.h = 1;
    f.n = 0;
    setUndocumented(m, v);
}

inline int setBit(int v, int b) { return v | bitMask[b]; }
inline int resBit(int v, int b) { return v & ~bitMask[b]; }

// The accumulator rotates RLCA, RRCA, RLA, RRA: C, H = 0, N = 0; S, Z and P/V stay.
inline void rotateAccumulator(Machine& m, int r, int carryOut) {
    m.state.cpu.a = r;
    m.state.cpu.f.c = static_cast<uint8_t>(carryOut);
    m.state.cpu.f.h = 0;
    m.state.cpu.f.n = 0;
    setUndocumented(m, r);
}

// --- decimal adjust -----------------------------------------------------------------------

// One row of the documented DAA table: N, C, the ranges of A's upper and lower digit, H, what is
// added to A and the new C.
struct DaaRow {
    uint8_t n, c, hiFrom, hiTo, h, loFrom, loTo, added, carryAfter;
};

inline constexpr DaaRow kDaaTable[] = {
    {0, 0, 0x0, 0x9, 0, 0x0, 0x9, 0x00, 0}, {0, 0, 0x0, 0x8, 0, 0xA, 0xF, 0x06, 0},
    {0, 0, 0x0, 0x9, 1, 0x0, 0x3, 0x06, 0}, {0, 0, 0xA, 0xF, 0, 0x0, 0x9, 0x60, 1},
    {0, 0, 0x9, 0xF, 0, 0xA, 0xF, 0x66, 1}, {0, 0, 0xA, 0xF, 1, 0x0, 0x3, 0x66, 1},
    {0, 1, 0x0, 0x2, 0, 0x0, 0x9, 0x60, 1}, {0, 1, 0x0, 0x2, 0, 0xA, 0xF, 0x66, 1},
    {0, 1, 0x0, 0x3, 1, 0x0, 0x3, 0x66, 1}, {1, 0, 0x0, 0x9, 0, 0x0, 0x9, 0x00, 0},
    {1, 0, 0x0, 0x8, 1, 0x6, 0xF, 0xFA, 0}, {1, 1, 0x7, 0xF, 0, 0x0, 0x9, 0xA0, 1},
    {1, 1, 0x6, 0xF, 1, 0x6, 0xF, 0x9A, 1},
};

// The faithful DAA: the first matching row applies; with no matching row A and C stay.
inline void decimalAdjustByTable(Machine& m) {
    CpuState& c = m.state.cpu;
    const int hi = c.a >> 4;
    const int lo = c.a & 0x0F;
    for (const DaaRow& row : kDaaTable) {
        if (row.n == c.f.n && row.c == c.f.c && row.h == c.f.h && hi >= row.hiFrom &&
            hi <= row.hiTo && lo >= row.loFrom && lo <= row.loTo) {
            c.a = (c.a + row.added) & 0xFF;
            c.f.c = row.carryAfter;
            break;
        }
    }
    setSignZero(c.f, c.a);
    c.f.pv = parityTable[c.a];
}

// The full Z80's DAA: every combination of A, C, H and N, H included in the result.
inline void decimalAdjustFull(Machine& m) {
    CpuState& c = m.state.cpu;
    const int a = c.a;
    int correction = 0;
    int carry = c.f.c;
    if (c.f.h || (a & 0x0F) > 9) {
        correction = 0x06;
    }
    if (carry || a > 0x99) {
        correction |= 0x60;
        carry = 1;
    }
    if (c.f.n) {
        c.f.h = c.f.h && (a & 0x0F) < 6;
        c.a = (a - correction) & 0xFF;
    } else {
        c.f.h = (a & 0x0F) > 9;
        c.a = (a + correction) & 0xFF;
    }
    c.f.c = static_cast<uint8_t>(carry);
    setSignZero(c.f, c.a);
    c.f.pv = parityTable[c.a];
    setUndocumented(m, c.a);
}

inline void decimalAdjust(Machine& m) {
    if (m.settings.fullZ80) {
        decimalAdjustFull(m);
    } else {
        decimalAdjustByTable(m);
    }
}

// --- RRD, RLD and IN r,(C) ------------------------------------------------------------------

inline void digitRight(Machine& m) {
    CpuState& c = m.state.cpu;
    const int hl = pairHL(c);
    const int t = readWrapped(m, hl);
    writeWrapped(m, hl, ((c.a << 4) | (t >> 4)) & 0xFF);
    c.a = (c.a & 0xF0) | (t & 0x0F);
    setLogicFlags(m, c.a, 0);
    c.memptr = (hl + 1) & 0xFFFF;
}

inline void digitLeft(Machine& m) {
    CpuState& c = m.state.cpu;
    const int hl = pairHL(c);
    const int t = readWrapped(m, hl);
    writeWrapped(m, hl, ((t << 4) | (c.a & 0x0F)) & 0xFF);
    c.a = (c.a & 0xF0) | (t >> 4);
    setLogicFlags(m, c.a, 0);
    c.memptr = (hl + 1) & 0xFFFF;
}

// The port address that IN r,(C), OUT (C),r and the block I/O give the port layer: C alone on
// the faithful CPU, B * 256 + C on the full Z80.
inline int portOfC(const Machine& m) {
    return m.settings.fullZ80 ? pairBC(m.state.cpu) : m.state.cpu.c;
}

inline int inPortC(Machine& m) {
    const int v = portIn(m, portOfC(m)) & 0xFF;
    setLogicFlags(m, v, 0);
    m.state.cpu.memptr = (pairBC(m.state.cpu) + 1) & 0xFFFF;
    return v;
}

// --- stack and jumps --------------------------------------------------------------------------

inline void pushWord(Machine& m, int v) {
    CpuState& c = m.state.cpu;
    c.sp = (c.sp - 1) & 0xFFFF;
    writeWrapped(m, c.sp, (v >> 8) & 0xFF);
    c.sp = (c.sp - 1) & 0xFFFF;
    writeWrapped(m, c.sp, v & 0xFF);
}

inline int popWord(Machine& m) {
    CpuState& c = m.state.cpu;
    const int low = readWrapped(m, c.sp);
    c.sp = (c.sp + 1) & 0xFFFF;
    const int high = readWrapped(m, c.sp);
    c.sp = (c.sp + 1) & 0xFFFF;
    return (high << 8) | low;
}

inline void callTo(Machine& m, int target) {
    pushWord(m, (m.state.cpu.pc + 3) & 0xFFFF);
    m.state.cpu.pc = target;
    m.state.cpu.memptr = target;
}

inline void restartTo(Machine& m, int p) {
    pushWord(m, (m.state.cpu.pc + 1) & 0xFFFF);
    m.state.cpu.pc = p;
    m.state.cpu.memptr = p;
}

inline void returnFrom(Machine& m) {
    m.state.cpu.pc = popWord(m);
    m.state.cpu.memptr = m.state.cpu.pc;
}

// PC = PC + 2 + d. A target below 0 is taken modulo 65536; one above 0xFFFF is left for the
// emulation loop to fold and report.
inline void jumpRelative(Machine& m) {
    CpuState& c = m.state.cpu;
    const int d = static_cast<int8_t>(readWrapped(m, c.pc + 1));
    c.pc = c.pc + 2 + d;
    if (c.pc < 0) {
        c.pc += 0x10000;
    }
    c.memptr = c.pc & 0xFFFF;
}

}  // namespace k8
