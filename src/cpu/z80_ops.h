#pragma once
// The shared operations of the Z80: arithmetic, logic, shifts, bit tests, decimal adjust, stack
// traffic and jumps, used by all seven executors.
//
// Every operation works on bus.cpu() and sets only the flags its instruction sets; the others keep
// their values. The two CPU modes differ here in two ways only:
//  - bits 5 and 3 of F (cells f5 and f3): the faithful CPU never changes them by arithmetic,
//    the full Z80 sets them as the silicon does (setBits5And3);
//  - the decimal adjust: the faithful CPU follows its own table (kDaaTable), gap included, the
//    full Z80 the complete rule.
// MEMPTR (the internal WZ register) is kept up to date in both modes; only the full Z80 lets it
// show (in the bits 5 and 3 of BIT n,(HL)). Every instruction that writes F says so as it
// completes (kMarkFlagsWritten), for the Q latch that the full Z80's SCF and CCF read.

#include <bit>

#include "cpu/bus.h"
#include "cpu/opcode_timing.h"
#include "cpu/parity_table.h"

namespace k8 {

// --- register pairs and small helpers -----------------------------------------------------

inline int pairBC(const CpuState& c) {
    return (c.b << 8) | c.c;
}
inline int pairDE(const CpuState& c) {
    return (c.d << 8) | c.e;
}
inline int pairHL(const CpuState& c) {
    return (c.h << 8) | c.l;
}
inline void setBC(CpuState& c, int v) {
    c.b = (v >> 8) & 0xFF;
    c.c = v & 0xFF;
}
inline void setDE(CpuState& c, int v) {
    c.d = (v >> 8) & 0xFF;
    c.e = v & 0xFF;
}
inline void setHL(CpuState& c, int v) {
    c.h = (v >> 8) & 0xFF;
    c.l = v & 0xFF;
}

// The 8-bit registers by the 3-bit code in an opcode: 0 B, 1 C, 2 D, 3 E, 4 H, 5 L, 7 A (code 6
// stands for the byte in memory and has no register).
inline constexpr int32_t CpuState::*kRegisterByCode[8] = {&CpuState::b, &CpuState::c, &CpuState::d,
                                                          &CpuState::e, &CpuState::h, &CpuState::l,
                                                          &CpuState::a, &CpuState::a};
inline int32_t& reg8(CpuState& c, int code) {
    return c.*kRegisterByCode[code];
}

// What an instruction leaves for the next one (cpu_state.h), stored as it completes, in both
// modes: the marks are part of the machine's state, which recordings and rewinds compare.
template <CpuBus Bus>
inline void leaveMarks(Bus bus, uint8_t marks) {
    bus.cpu().marks = marks;
}

// Ends an instruction: its T-states, one R count, the prefix state emptied, and the marks it
// leaves: kMarkFlagsWritten for every instruction that wrote F, none for most.
// The unprefixed executor leaves the prefix state alone: it is empty there already (or was
// emptied by the DD/FD executor that handed the opcode over), and the commonest path of the CPU
// saves the store.
template <Prefix kGroup, CpuBus Bus, class Run>
inline void complete(Bus bus, Run& run, int tStates, uint8_t marks = 0) {
    CpuState& c = bus.cpu();
    run.cycles += tStates;
    countFetch(c, run);
    if constexpr (kGroup != Prefix::None) {
        c.prefix = Prefix::None;
    }
    leaveMarks(bus, marks);
}

// The bytes of an instruction that PC has passed when the executor of its group takes the
// opcode: the prefixes, and for DDCB and FDCB the CB as well (PC stands on the displacement).
constexpr int bytesBeforeOpcode(Prefix group) {
    switch (group) {
        case Prefix::None: return 0;
        case Prefix::DDCB:
        case Prefix::FDCB: return 2;
        default: return 1;
    }
}

// Ends a sequential instruction, group kGroup's opcode `op`: PC past it and its T-states, both
// from the timing table (with op a constant of the caller's switch, both are constants here).
template <Prefix kGroup, CpuBus Bus, class Run>
inline void completeOpcode(Bus bus, Run& run, int op, uint8_t marks = 0) {
    const OpcodeTiming& t = timingOf(kGroup, op);
    run.pc += t.length - bytesBeforeOpcode(kGroup);
    complete<kGroup>(bus, run, t.tStates, marks);
}

// Ends an instruction whose jump, call, return or repeat happened: PC is where the instruction
// put it; the T-states of the taken case.
template <Prefix kGroup, CpuBus Bus, class Run>
inline void completeTaken(Bus bus, Run& run, int op, uint8_t marks = 0) {
    complete<kGroup>(bus, run, timingOf(kGroup, op).tStates, marks);
}

// Ends a conditional instruction whose jump, call, return or repeat did not happen: PC past it,
// the T-states of that case.
template <Prefix kGroup, CpuBus Bus, class Run>
inline void completeNotTaken(Bus bus, Run& run, int op, uint8_t marks = 0) {
    const OpcodeTiming& t = timingOf(kGroup, op);
    run.pc += t.length - bytesBeforeOpcode(kGroup);
    complete<kGroup>(bus, run, t.notTaken(), marks);
}

// An opcode that the faithful CPU does not emulate: reported through the bus, then completed as
// a one-byte, 2 T-state no-operation (PC + 1, one R count, the prefix state emptied), so that the
// next byte starts a new instruction. Plain addition like every executor: a PC left at 0x10000
// is folded and reported by the emulation pass.
template <Prefix kGroup, CpuBus Bus>
inline void passOverUnemulated(Bus bus, Counters& run) {
    bus.reportUnemulated();
    run.pc += 1;
    complete<kGroup>(bus, run, 2);
}

// A port access: the counters are written into the CpuState first, so that the port layer (the
// T-state of a write) and the bus see them.
inline void showCounters(CpuState& c, const Counters& run) {
    c.pc = static_cast<int32_t>(run.pc);
    c.cycles = static_cast<int32_t>(run.cycles);
}
template <CpuBus Bus>
inline int readPort(Bus bus, const Counters& run, int port) {
    showCounters(bus.cpu(), run);
    return bus.in(port);
}
template <CpuBus Bus>
inline void writePort(Bus bus, const Counters& run, int port, int value) {
    showCounters(bus.cpu(), run);
    bus.out(port, value);
}

// The byte and the word that follow the opcode at pc.
template <CpuBus Bus>
inline int operandByte(Bus bus, int64_t pc) {
    return bus.read(pc + 1);
}
template <CpuBus Bus>
inline int operandWord(Bus bus, int64_t pc) {
    return bus.read(pc + 1) | (bus.read(pc + 2) << 8);
}

// Bits 5 and 3 of F from v, in the full Z80 mode only.
template <CpuBus Bus>
inline void setBits5And3(Bus bus, int v) {
    if (bus.fullZ80()) {
        bus.cpu().f.f5 = (v >> 5) & 1;
        bus.cpu().f.f3 = (v >> 3) & 1;
    }
}

// S and Z of an 8-bit result.
inline void setSignZero(Flags& f, int r) {
    f.s = static_cast<uint8_t>(r >> 7);
    f.z = r == 0;
}

// --- the flags as one word -----------------------------------------------------------------
//
// The eight cells of Flags are eight consecutive bytes, S first. An operation that sets most of
// them builds all eight as one 64-bit word, one byte a cell (0 or 1), and stores it at once:
// S, Z and the parity of a result come from tables, the rest from a few bit operations.

inline constexpr int kCellS = 0, kCellZ = 1, kCellF5 = 2, kCellH = 3, kCellF3 = 4, kCellPV = 5,
                     kCellN = 6, kCellC = 7;

// A cell holding v (0 or 1) in the word.
inline constexpr uint64_t cell(int which, uint64_t v) {
    return v << (8 * which);
}

inline constexpr uint64_t kCellsF5F3 = cell(kCellF5, 1) | cell(kCellF3, 1);
inline constexpr uint64_t kCellCarry = cell(kCellC, 1);

struct FlagWordTables {
    uint64_t signZero[256];        // S and Z of a result
    uint64_t signZeroParity[256];  // S, Z and P/V = parity
    uint64_t bits5And3[256];       // F5 and F3 from bits 5 and 3 of a value
    // H, P/V = overflow and C of an 8-bit addition or subtraction, by bits 8-4 of
    // a ^ v ^ result (result with its carry or borrow in bit 8): H is bit 4, C bit 8, and the
    // overflow the carry into bit 7 (bit 7) unlike the carry out of it (bit 8).
    uint64_t carries[32];
    // S, Z, H and P/V of INC and DEC by their result (N = 0 and N = 1).
    uint64_t incremented[256];
    uint64_t decremented[256];
};

inline constexpr FlagWordTables kFlagWords = [] {
    FlagWordTables t{};
    for (int v = 0; v < 256; ++v) {
        const uint64_t sz = cell(kCellS, (v >> 7) & 1) | cell(kCellZ, v == 0 ? 1 : 0);
        t.signZero[v] = sz;
        t.signZeroParity[v] = sz | cell(kCellPV, parityTable[v]);
        t.bits5And3[v] = cell(kCellF5, (v >> 5) & 1) | cell(kCellF3, (v >> 3) & 1);
        t.incremented[v] =
            sz | cell(kCellH, (v & 0x0F) == 0 ? 1 : 0) | cell(kCellPV, v == 0x80 ? 1 : 0);
        t.decremented[v] = sz | cell(kCellH, (v & 0x0F) == 0x0F ? 1 : 0) |
                           cell(kCellPV, v == 0x7F ? 1 : 0) | cell(kCellN, 1);
    }
    for (int x = 0; x < 32; ++x) {
        const uint64_t carry = (x >> 4) & 1;
        t.carries[x] =
            cell(kCellH, x & 1) | cell(kCellPV, ((x >> 3) & 1) ^ carry) | cell(kCellC, carry);
    }
    return t;
}();

static_assert(sizeof(Flags) == 8, "the flag word covers the eight cells exactly");

inline uint64_t flagWord(const Flags& f) {
    return std::bit_cast<uint64_t>(f);
}
inline void storeFlagWord(Flags& f, uint64_t w) {
    f = std::bit_cast<Flags>(w);
}

// F5 and F3 of the word: from v on the full Z80, kept from F on the faithful CPU.
template <CpuBus Bus>
inline uint64_t bits5And3Of(Bus bus, int v) {
    if (bus.fullZ80()) {
        return kFlagWords.bits5And3[v & 0xFF];
    }
    return flagWord(bus.cpu().f) & kCellsF5F3;
}

// S, Z, P/V = parity, H, N = 0 and C (and bits 5 and 3): the logic, shift and rotate pattern.
template <CpuBus Bus>
inline void setLogicFlagsAndCarry(Bus bus, int r, int halfCarry, int carry) {
    storeFlagWord(bus.cpu().f, kFlagWords.signZeroParity[r] | bits5And3Of(bus, r) |
                                   cell(kCellH, static_cast<uint64_t>(halfCarry)) |
                                   cell(kCellC, static_cast<uint64_t>(carry)));
}

// The same with C kept.
template <CpuBus Bus>
inline void setLogicFlags(Bus bus, int r, int halfCarry) {
    setLogicFlagsAndCarry(bus, r, halfCarry, bus.cpu().f.c);
}

// --- 8-bit arithmetic and logic -------------------------------------------------------------

// A + v + carry with all the addition flags; returns the result, A unchanged.
template <CpuBus Bus>
inline int addFlags(Bus bus, int v, int carry) {
    const unsigned a = static_cast<unsigned>(bus.cpu().a);
    const unsigned sum = a + static_cast<unsigned>(v + carry);
    const int r = static_cast<int>(sum & 0xFF);
    storeFlagWord(bus.cpu().f, kFlagWords.signZero[r] | bits5And3Of(bus, r) |
                                   kFlagWords.carries[(a ^ static_cast<unsigned>(v) ^ sum) >> 4]);
    return r;
}

// A - v - borrow with all the subtraction flags, bits 5 and 3 from v (bitsFromOperand: CP) or
// from the result; returns the result.
template <CpuBus Bus>
inline int subFlags(Bus bus, int v, int borrow, bool bitsFromOperand) {
    // Unsigned, so that the borrow shows in bit 8 and the table index needs no sign extension.
    const unsigned a = static_cast<unsigned>(bus.cpu().a);
    const unsigned diff = a - static_cast<unsigned>(v + borrow);
    const int r = static_cast<int>(diff & 0xFF);
    storeFlagWord(bus.cpu().f,
                  kFlagWords.signZero[r] | bits5And3Of(bus, bitsFromOperand ? v : r) |
                      kFlagWords.carries[((a ^ static_cast<unsigned>(v) ^ diff) >> 4) & 0x1F] |
                      cell(kCellN, 1));
    return r;
}

template <CpuBus Bus>
inline void add8(Bus bus, int v) {
    bus.cpu().a = addFlags(bus, v, 0);
}
template <CpuBus Bus>
inline void adc8(Bus bus, int v) {
    bus.cpu().a = addFlags(bus, v, bus.cpu().f.c);
}

template <CpuBus Bus>
inline void sub8(Bus bus, int v) {
    bus.cpu().a = subFlags(bus, v, 0, false);
}

template <CpuBus Bus>
inline void sbc8(Bus bus, int v) {
    bus.cpu().a = subFlags(bus, v, bus.cpu().f.c, false);
}

// CP: the flags of SUB; on the full Z80 bits 5 and 3 come from the operand, not the result.
template <CpuBus Bus>
inline void cp8(Bus bus, int v) {
    subFlags(bus, v, 0, true);
}

template <CpuBus Bus>
inline void and8(Bus bus, int v) {
    bus.cpu().a &= v;
    setLogicFlagsAndCarry(bus, bus.cpu().a, 1, 0);
}

template <CpuBus Bus>
inline void xor8(Bus bus, int v) {
    bus.cpu().a ^= v;
    setLogicFlagsAndCarry(bus, bus.cpu().a, 0, 0);
}

template <CpuBus Bus>
inline void or8(Bus bus, int v) {
    bus.cpu().a |= v;
    setLogicFlagsAndCarry(bus, bus.cpu().a, 0, 0);
}

// INC and DEC: every flag but C.
template <CpuBus Bus>
inline int inc8(Bus bus, int v) {
    Flags& f = bus.cpu().f;
    const int r = (v + 1) & 0xFF;
    storeFlagWord(f, kFlagWords.incremented[r] | bits5And3Of(bus, r) | (flagWord(f) & kCellCarry));
    return r;
}

template <CpuBus Bus>
inline int dec8(Bus bus, int v) {
    Flags& f = bus.cpu().f;
    const int r = (v - 1) & 0xFF;
    storeFlagWord(f, kFlagWords.decremented[r] | bits5And3Of(bus, r) | (flagWord(f) & kCellCarry));
    return r;
}

// The operation of row 0-7 of the 0x80-0xBF block: ADD ADC SUB SBC AND XOR OR CP.
template <CpuBus Bus>
inline void aluRow(Bus bus, int row, int v) {
    switch (row) {
        case 0: add8(bus, v); return;
        case 1: adc8(bus, v); return;
        case 2: sub8(bus, v); return;
        case 3: sbc8(bus, v); return;
        case 4: and8(bus, v); return;
        case 5: xor8(bus, v); return;
        case 6: or8(bus, v); return;
        default: cp8(bus, v); return;
    }
}

// --- 16-bit arithmetic ------------------------------------------------------------------------

// ADD rr,v for rr = HL (as a formed pair), IX or IY.
template <CpuBus Bus>
inline int add16(Bus bus, int rr, int v) {
    Flags& f = bus.cpu().f;
    const int sum = rr + v;
    f.h = static_cast<uint8_t>(((rr & 0x0FFF) + (v & 0x0FFF)) >> 12);
    f.n = 0;
    f.c = static_cast<uint8_t>(sum >> 16);
    bus.cpu().memptr = (rr + 1) & 0xFFFF;
    setBits5And3(bus, sum >> 8);
    return sum & 0xFFFF;
}

template <CpuBus Bus>
inline void adc16(Bus bus, int v) {
    CpuState& c = bus.cpu();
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
    setBits5And3(bus, r >> 8);
    setHL(c, r);
}

template <CpuBus Bus>
inline void sbc16(Bus bus, int v) {
    CpuState& c = bus.cpu();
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
    setBits5And3(bus, r >> 8);
    setHL(c, r);
}

// --- rotates, shifts and bits -----------------------------------------------------------------

template <CpuBus Bus>
inline int shiftResult(Bus bus, int r, int carryOut) {
    setLogicFlagsAndCarry(bus, r, 0, carryOut);
    return r;
}

template <CpuBus Bus>
inline int rlc8(Bus bus, int v) {
    return shiftResult(bus, ((v << 1) | (v >> 7)) & 0xFF, v >> 7);
}
template <CpuBus Bus>
inline int rrc8(Bus bus, int v) {
    return shiftResult(bus, (v >> 1) | ((v & 1) << 7), v & 1);
}
template <CpuBus Bus>
inline int rl8(Bus bus, int v) {
    return shiftResult(bus, ((v << 1) | bus.cpu().f.c) & 0xFF, v >> 7);
}
template <CpuBus Bus>
inline int rr8(Bus bus, int v) {
    return shiftResult(bus, (v >> 1) | (bus.cpu().f.c << 7), v & 1);
}
template <CpuBus Bus>
inline int sla8(Bus bus, int v) {
    return shiftResult(bus, (v << 1) & 0xFF, v >> 7);
}
template <CpuBus Bus>
inline int sra8(Bus bus, int v) {
    return shiftResult(bus, (v >> 1) | (v & 0x80), v & 1);
}
template <CpuBus Bus>
inline int srl8(Bus bus, int v) {
    return shiftResult(bus, v >> 1, v & 1);
}
// SLL, the unofficial shift that feeds a 1 into bit 0 (full Z80 mode only).
template <CpuBus Bus>
inline int sll8(Bus bus, int v) {
    return shiftResult(bus, ((v << 1) | 1) & 0xFF, v >> 7);
}

// The rotate of the CB group selected by bits 5-3 of the opcode (row 6 is SLL).
template <CpuBus Bus>
inline int rotateRow(Bus bus, int row, int v) {
    switch (row) {
        case 0: return rlc8(bus, v);
        case 1: return rrc8(bus, v);
        case 2: return rl8(bus, v);
        case 3: return rr8(bus, v);
        case 4: return sla8(bus, v);
        case 5: return sra8(bus, v);
        case 6: return sll8(bus, v);
        default: return srl8(bus, v);
    }
}

// BIT b,v. Bits 5 and 3 come from v here; the memory forms then take them from MEMPTR.
template <CpuBus Bus>
inline void bitTest(Bus bus, int v, int b) {
    Flags& f = bus.cpu().f;
    const bool set = (v & (1 << b)) != 0;
    f.z = !set;
    f.pv = !set;
    f.s = b == 7 && set;
    f.h = 1;
    f.n = 0;
    setBits5And3(bus, v);
}

inline int setBit(int v, int b) {
    return v | (1 << b);
}
inline int resBit(int v, int b) {
    return v & ~(1 << b);
}

// The accumulator rotates RLCA, RRCA, RLA, RRA: C, H = 0, N = 0; S, Z and P/V stay.
template <CpuBus Bus>
inline void rotateAccumulator(Bus bus, int r, int carryOut) {
    bus.cpu().a = r;
    bus.cpu().f.c = static_cast<uint8_t>(carryOut);
    bus.cpu().f.h = 0;
    bus.cpu().f.n = 0;
    setBits5And3(bus, r);
}

// --- decimal adjust -----------------------------------------------------------------------

// One row of the faithful CPU's DAA table: N, C, the ranges of A's upper and lower digit, H, what
// is added to A and the new C.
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
template <CpuBus Bus>
inline void decimalAdjustByTable(Bus bus) {
    CpuState& c = bus.cpu();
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
template <CpuBus Bus>
inline void decimalAdjustFull(Bus bus) {
    CpuState& c = bus.cpu();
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
    setBits5And3(bus, c.a);
}

template <CpuBus Bus>
inline void decimalAdjust(Bus bus) {
    if (bus.fullZ80()) {
        decimalAdjustFull(bus);
    } else {
        decimalAdjustByTable(bus);
    }
}

// --- RRD, RLD and IN r,(C) ------------------------------------------------------------------

template <CpuBus Bus>
inline void digitRight(Bus bus) {
    CpuState& c = bus.cpu();
    const int hl = pairHL(c);
    const int t = bus.read(hl);
    bus.write(hl, ((c.a << 4) | (t >> 4)) & 0xFF);
    c.a = (c.a & 0xF0) | (t & 0x0F);
    setLogicFlags(bus, c.a, 0);
    c.memptr = (hl + 1) & 0xFFFF;
}

template <CpuBus Bus>
inline void digitLeft(Bus bus) {
    CpuState& c = bus.cpu();
    const int hl = pairHL(c);
    const int t = bus.read(hl);
    bus.write(hl, ((t << 4) | (c.a & 0x0F)) & 0xFF);
    c.a = (c.a & 0xF0) | (t >> 4);
    setLogicFlags(bus, c.a, 0);
    c.memptr = (hl + 1) & 0xFFFF;
}

// The port address that IN r,(C), OUT (C),r and the block I/O give the port layer: C alone on
// the faithful CPU, B * 256 + C on the full Z80.
template <CpuBus Bus>
inline int portOfC(Bus bus) {
    return bus.fullZ80() ? pairBC(bus.cpu()) : bus.cpu().c;
}

template <CpuBus Bus>
inline int inPortC(Bus bus, const Counters& run) {
    const int v = readPort(bus, run, portOfC(bus)) & 0xFF;
    setLogicFlags(bus, v, 0);
    bus.cpu().memptr = (pairBC(bus.cpu()) + 1) & 0xFFFF;
    return v;
}

// --- stack and jumps --------------------------------------------------------------------------

template <CpuBus Bus>
inline void pushWord(Bus bus, int v) {
    CpuState& c = bus.cpu();
    c.sp = (c.sp - 1) & 0xFFFF;
    bus.write(c.sp, (v >> 8) & 0xFF);
    c.sp = (c.sp - 1) & 0xFFFF;
    bus.write(c.sp, v & 0xFF);
}

template <CpuBus Bus>
inline int popWord(Bus bus) {
    CpuState& c = bus.cpu();
    const int low = bus.read(c.sp);
    c.sp = (c.sp + 1) & 0xFFFF;
    const int high = bus.read(c.sp);
    c.sp = (c.sp + 1) & 0xFFFF;
    return (high << 8) | low;
}

// CALL: the address after the 3-byte instruction pushed, PC = target.
template <CpuBus Bus>
inline void callTo(Bus bus, Counters& run, int target) {
    pushWord(bus, (run.pc + 3) & 0xFFFF);
    run.pc = target;
    bus.cpu().memptr = target;
}

template <CpuBus Bus>
inline void restartTo(Bus bus, Counters& run, int p) {
    pushWord(bus, (run.pc + 1) & 0xFFFF);
    run.pc = p;
    bus.cpu().memptr = p;
}

template <CpuBus Bus>
inline void returnFrom(Bus bus, Counters& run) {
    run.pc = popWord(bus);
    bus.cpu().memptr = run.pc;
}

// PC = PC + 2 + d. A target below 0 is taken modulo 65536; one above 0xFFFF is left for the
// emulation loop to fold and report.
template <CpuBus Bus>
inline void jumpRelative(Bus bus, Counters& run) {
    const int d = static_cast<int8_t>(bus.read(run.pc + 1));
    run.pc = run.pc + 2 + d;
    if (run.pc < 0) {
        run.pc += 0x10000;
    }
    bus.cpu().memptr = run.pc & 0xFFFF;
}

}  // namespace k8
