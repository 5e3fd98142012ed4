// The unprefixed instructions: 252 complete Z80 instructions and the four prefix bytes CB, DD,
// ED and FD, which hand the next byte to another executor.

#include "cpu/executors.h"
#include "cpu/interrupts.h"
#include "cpu/z80_ops.h"

namespace k8 {

namespace {

// A sequential instruction of `length` bytes and `tStates` T-states. The prefix state is already
// empty here (or was emptied by the DD/FD executor that handed the opcode over).
inline void finish(CpuState& c, int length, int tStates) {
    // PC still stands on the opcode until this point, so a caller must read its operands before
    // calling finish. length counts the opcode byte too: LD B,n passes 2. Instructions that have
    // already set PC themselves pass 0.
    c.pc += length;
    c.cycles += tStates;
    // One fetch is counted per call, whatever the length, because operand bytes are not opcode
    // fetches. An executor path must therefore reach finish exactly once.
    countFetch(c);
}

// Steps over a prefix byte and records which executor takes the next one. No T-states are added
// here, because the executor of the second byte charges the whole instruction: a CB rotate of a
// register is charged 8 there, prefix included. The fetch is counted here, so a two-byte opcode
// counts two in total, one for each byte.
inline void consumePrefix(CpuState& c, Prefix prefix) {
    c.pc += 1;
    countFetch(c);
    c.prefix = prefix;
}

// JP cc,nn. The target is read and copied to MEMPTR before the condition is looked at, so an
// untaken jump changes MEMPTR as well. Both outcomes take 10 T-states, as the Z80 reads the two
// address bytes either way.
inline void jumpIf(Machine& m, bool condition) {
    CpuState& c = m.state.cpu;
    const int target = operandWord(m);
    c.memptr = target;
    if (condition) {
        // PC is now final, hence the length 0 below; passing 3 would land three bytes past the
        // target.
        c.pc = target;
        finish(c, 0, 10);
    } else {
        finish(c, 3, 10);
    }
}

// CALL cc,nn. As with jumpIf, the target is read and reaches MEMPTR even when the call is not
// taken. The taken path costs 17 T-states against 10, the difference being the push of the return
// address.
inline void callIf(Machine& m, bool condition) {
    CpuState& c = m.state.cpu;
    const int target = operandWord(m);
    c.memptr = target;
    if (condition) {
        // callTo runs while PC is still on the CALL opcode and leaves PC at the target, so finish
        // must come after it and add no length.
        callTo(m, target);
        finish(c, 0, 17);
    } else {
        finish(c, 3, 10);
    }
}

// RET cc. The condition test makes the taken return one T-state dearer than the plain RET at 0xC9,
// 11 against 10; an untaken one is a single byte and costs 5.
inline void returnIf(Machine& m, bool condition) {
    CpuState& c = m.state.cpu;
    if (condition) {
        returnFrom(m);
        finish(c, 0, 11);
    } else {
        finish(c, 1, 5);
    }
}

// JR cc,e. Unlike jumpIf, the two outcomes differ in time: 12 T-states when the jump is taken, 7
// when only the displacement is passed over. MEMPTR is not touched here on the untaken path.
inline void jumpRelativeIf(Machine& m, bool condition) {
    CpuState& c = m.state.cpu;
    if (condition) {
        jumpRelative(m);
        finish(c, 0, 12);
    } else {
        finish(c, 2, 7);
    }
}

// RST p, a one-byte call. restartTo leaves PC at the fixed address, so only the time and the fetch
// remain to be booked.
inline void restart(Machine& m, int address) {
    restartTo(m, address);
    finish(m.state.cpu, 0, 11);
}

// OUT (n),A and IN A,(n): the port number n alone, or A * 256 + n on the full Z80.
inline int portOfN(const Machine& m, int n) {
    // With A = 0x12 and n = 0x34 this gives 0x1234 on the full Z80 and 0x34 otherwise. A is read
    // at the moment of the call, so IN A,(n) has to form the port before A receives the input.
    return m.settings.fullZ80 ? (m.state.cpu.a << 8) | n : n;
}

// OUT (n),A and IN A,(n). Out of line: the only calls out of xx, so that the other instructions
// need no stack frame.
[[gnu::noinline]] void outputA(Machine& m) {
    CpuState& c = m.state.cpu;
    const int n = operandByte(m);
    portOut(m, portOfN(m, n), c.a);
    // Only the low byte is incremented and A fills the high byte, with no carry between them: A =
    // 0x12 and n = 0xFF give 0x1200, where inputA would give 0x1300.
    c.memptr = ((n + 1) & 0xFF) | (c.a << 8);
    finish(c, 2, 11);
}

// The order matters because A is both the source of the port's high byte and the destination.
// MEMPTR and the port number are formed from the old A, and only then is A replaced. No flags
// change, unlike the ED group's input through C.
[[gnu::noinline]] void inputA(Machine& m) {
    CpuState& c = m.state.cpu;
    const int n = operandByte(m);
    // Here the increment is a full 16-bit one: A = 0x12 and n = 0xFF give 0x1300, and 0xFFFF wraps
    // to 0.
    c.memptr = (((c.a << 8) | n) + 1) & 0xFFFF;
    c.a = portIn(m, portOfN(m, n)) & 0xFF;
    finish(c, 2, 11);
}

// EX AF,AF'. The flags are kept unpacked in a struct, so they are swapped as a whole without being
// packed into a byte, and every field of Flags travels with A.
inline void exchangeAF(CpuState& c) {
    const int32_t a = c.a;
    c.a = c.aAlt;
    c.aAlt = a;
    const Flags f = c.f;
    c.f = c.fAlt;
    c.fAlt = f;
}

inline void exchangeRegisters(CpuState& c) {
    // The two arrays must list the registers in the same order, since entry k of one is swapped
    // with entry k of the other. A and the flags are absent on purpose: EXX leaves them to EX
    // AF,AF'.
    int32_t* main[6] = {&c.b, &c.c, &c.d, &c.e, &c.h, &c.l};
    int32_t* alternate[6] = {&c.bAlt, &c.cAlt, &c.dAlt, &c.eAlt, &c.hAlt, &c.lAlt};
    for (int k = 0; k < 6; ++k) {
        const int32_t v = *main[k];
        *main[k] = *alternate[k];
        *alternate[k] = v;
    }
}

// SCF and CCF. On the full Z80 bits 5 and 3 become A's ORed into the old ones: what the silicon
// gives after an instruction that left the flags alone. (After one that set them, a real NMOS
// Z80 shows A's bits alone; that internal Q latch is not modelled.)
inline void setCarry(Machine& m, int carry, int halfCarry) {
    // f refers to the live flags, so the assignments below take effect at once. The carry and half
    // carry arrive by value, which lets CCF pass the old carry as halfCarry although f.c is
    // overwritten first. S, Z and P/V are left as they were.
    Flags& f = m.state.cpu.f;
    f.c = static_cast<uint8_t>(carry);
    f.h = static_cast<uint8_t>(halfCarry);
    f.n = 0;
    // Only bits 5 and 3 of this value matter. With A = 0x08 and an old flag byte that had bit 5
    // set, the OR has both bits set.
    setUndocumented(m, m.state.cpu.a | packFlagsExact(f));
}

}  // namespace

// Executes the instruction in c.opcode. A case first reads its operands, relative to the opcode
// that PC still points at, then changes registers or memory, and last books length and time
// through finish, directly or inside a helper such as jumpIf. HALT and the prefixes do their own
// bookkeeping. All 256 values have a case, so the switch needs no default.
void xx(Machine& m) {
    CpuState& c = m.state.cpu;
    const int op = c.opcode;
    switch (op) {
        // --- 8-bit loads ---
        case 0x40: finish(c, 1, 4); return;
        // In 0x40 to 0x7F bits 5 to 3 name the destination and bits 2 to 0 the source, numbered B,
        // C, D, E, H, L, (HL), A. So 0x4A, binary 01 001 010, loads C from D. The one exception is
        // 0x76, which would be (HL) to (HL) and is HALT. Loading a register from itself only costs
        // time.
        case 0x41: c.b = c.c; finish(c, 1, 4); return;
        case 0x42: c.b = c.d; finish(c, 1, 4); return;
        case 0x43: c.b = c.e; finish(c, 1, 4); return;
        case 0x44: c.b = c.h; finish(c, 1, 4); return;
        case 0x45: c.b = c.l; finish(c, 1, 4); return;
        case 0x47: c.b = c.a; finish(c, 1, 4); return;
        case 0x48: c.c = c.b; finish(c, 1, 4); return;
        case 0x49: finish(c, 1, 4); return;
        case 0x4A: c.c = c.d; finish(c, 1, 4); return;
        case 0x4B: c.c = c.e; finish(c, 1, 4); return;
        case 0x4C: c.c = c.h; finish(c, 1, 4); return;
        case 0x4D: c.c = c.l; finish(c, 1, 4); return;
        case 0x4F: c.c = c.a; finish(c, 1, 4); return;
        case 0x50: c.d = c.b; finish(c, 1, 4); return;
        case 0x51: c.d = c.c; finish(c, 1, 4); return;
        case 0x52: finish(c, 1, 4); return;
        case 0x53: c.d = c.e; finish(c, 1, 4); return;
        case 0x54: c.d = c.h; finish(c, 1, 4); return;
        case 0x55: c.d = c.l; finish(c, 1, 4); return;
        case 0x57: c.d = c.a; finish(c, 1, 4); return;
        case 0x58: c.e = c.b; finish(c, 1, 4); return;
        case 0x59: c.e = c.c; finish(c, 1, 4); return;
        case 0x5A: c.e = c.d; finish(c, 1, 4); return;
        case 0x5B: finish(c, 1, 4); return;
        case 0x5C: c.e = c.h; finish(c, 1, 4); return;
        case 0x5D: c.e = c.l; finish(c, 1, 4); return;
        case 0x5F: c.e = c.a; finish(c, 1, 4); return;
        case 0x60: c.h = c.b; finish(c, 1, 4); return;
        case 0x61: c.h = c.c; finish(c, 1, 4); return;
        case 0x62: c.h = c.d; finish(c, 1, 4); return;
        case 0x63: c.h = c.e; finish(c, 1, 4); return;
        case 0x64: finish(c, 1, 4); return;
        case 0x65: c.h = c.l; finish(c, 1, 4); return;
        case 0x67: c.h = c.a; finish(c, 1, 4); return;
        case 0x68: c.l = c.b; finish(c, 1, 4); return;
        case 0x69: c.l = c.c; finish(c, 1, 4); return;
        case 0x6A: c.l = c.d; finish(c, 1, 4); return;
        case 0x6B: c.l = c.e; finish(c, 1, 4); return;
        case 0x6C: c.l = c.h; finish(c, 1, 4); return;
        case 0x6D: finish(c, 1, 4); return;
        case 0x6F: c.l = c.a; finish(c, 1, 4); return;
        case 0x78: c.a = c.b; finish(c, 1, 4); return;
        case 0x79: c.a = c.c; finish(c, 1, 4); return;
        case 0x7A: c.a = c.d; finish(c, 1, 4); return;
        case 0x7B: c.a = c.e; finish(c, 1, 4); return;
        case 0x7C: c.a = c.h; finish(c, 1, 4); return;
        case 0x7D: c.a = c.l; finish(c, 1, 4); return;
        case 0x7F: finish(c, 1, 4); return;
        case 0x46: c.b = readWrapped(m, pairHL(c)); finish(c, 1, 7); return;
        case 0x4E: c.c = readWrapped(m, pairHL(c)); finish(c, 1, 7); return;
        case 0x56: c.d = readWrapped(m, pairHL(c)); finish(c, 1, 7); return;
        case 0x5E: c.e = readWrapped(m, pairHL(c)); finish(c, 1, 7); return;
        // The address is formed from the old H before the byte read replaces it, so LD H,(HL)
        // needs no temporary.
        case 0x66: c.h = readWrapped(m, pairHL(c)); finish(c, 1, 7); return;
        case 0x6E: c.l = readWrapped(m, pairHL(c)); finish(c, 1, 7); return;
        case 0x7E: c.a = readWrapped(m, pairHL(c)); finish(c, 1, 7); return;
        case 0x70: writeWrapped(m, pairHL(c), c.b); finish(c, 1, 7); return;
        case 0x71: writeWrapped(m, pairHL(c), c.c); finish(c, 1, 7); return;
        case 0x72: writeWrapped(m, pairHL(c), c.d); finish(c, 1, 7); return;
        case 0x73: writeWrapped(m, pairHL(c), c.e); finish(c, 1, 7); return;
        case 0x74: writeWrapped(m, pairHL(c), c.h); finish(c, 1, 7); return;
        case 0x75: writeWrapped(m, pairHL(c), c.l); finish(c, 1, 7); return;
        case 0x77: writeWrapped(m, pairHL(c), c.a); finish(c, 1, 7); return;
        case 0x06: c.b = operandByte(m); finish(c, 2, 7); return;
        case 0x0E: c.c = operandByte(m); finish(c, 2, 7); return;
        case 0x16: c.d = operandByte(m); finish(c, 2, 7); return;
        case 0x1E: c.e = operandByte(m); finish(c, 2, 7); return;
        case 0x26: c.h = operandByte(m); finish(c, 2, 7); return;
        case 0x2E: c.l = operandByte(m); finish(c, 2, 7); return;
        case 0x3E: c.a = operandByte(m); finish(c, 2, 7); return;
        // LD (HL),n reads the operand byte and writes memory, which is why it takes 10 T-states
        // and not the 7 of the other (HL) loads.
        case 0x36:
            writeWrapped(m, pairHL(c), operandByte(m));
            finish(c, 2, 10);
            return;
        case 0x0A:
            c.a = readWrapped(m, pairBC(c));
            // A load of A through a pair leaves the full address plus one in MEMPTR, so 0x12FF
            // gives 0x1300 and 0xFFFF gives 0.
            c.memptr = (pairBC(c) + 1) & 0xFFFF;
            finish(c, 1, 7);
            return;
        case 0x1A:
            c.a = readWrapped(m, pairDE(c));
            c.memptr = (pairDE(c) + 1) & 0xFFFF;
            finish(c, 1, 7);
            return;
        case 0x02:
            writeWrapped(m, pairBC(c), c.a);
            // A store of A differs from the load above: the low byte is incremented on its own and
            // A becomes the high byte. BC = 0x12FF with A = 0x34 gives 0x3400.
            c.memptr = ((pairBC(c) + 1) & 0xFF) | (c.a << 8);
            finish(c, 1, 7);
            return;
        case 0x12:
            writeWrapped(m, pairDE(c), c.a);
            c.memptr = ((pairDE(c) + 1) & 0xFF) | (c.a << 8);
            finish(c, 1, 7);
            return;
        case 0x32: {
            const int nn = operandWord(m);
            writeWrapped(m, nn, c.a);
            // The same rule as for LD (BC),A: nn = 0x40FF and A = 0x12 give 0x1200, while LD
            // A,(nn) below would give 0x4100.
            c.memptr = ((nn + 1) & 0xFF) | (c.a << 8);
            finish(c, 3, 13);
            return;
        }
        case 0x3A: {
            const int nn = operandWord(m);
            c.a = readWrapped(m, nn);
            c.memptr = (nn + 1) & 0xFFFF;
            finish(c, 3, 13);
            return;
        }

        // --- 16-bit loads and exchanges ---
        case 0x01: setBC(c, operandWord(m)); finish(c, 3, 10); return;
        case 0x11: setDE(c, operandWord(m)); finish(c, 3, 10); return;
        case 0x21: setHL(c, operandWord(m)); finish(c, 3, 10); return;
        case 0x31: c.sp = operandWord(m); finish(c, 3, 10); return;
        // LD (nn),HL stores the low byte first: HL = 0x1234 puts 0x34 at nn and 0x12 at nn + 1.
        // The second address is passed on unmasked, so wrapping past 0xFFFF is left to
        // writeWrapped. The ED 63 form does the same store in 20 T-states.
        case 0x22: {
            const int nn = operandWord(m);
            writeWrapped(m, nn, c.l);
            writeWrapped(m, nn + 1, c.h);
            c.memptr = (nn + 1) & 0xFFFF;
            finish(c, 3, 16);
            return;
        }
        case 0x2A: {
            const int nn = operandWord(m);
            c.l = readWrapped(m, nn);
            c.h = readWrapped(m, nn + 1);
            c.memptr = (nn + 1) & 0xFFFF;
            finish(c, 3, 16);
            return;
        }
        case 0xF9: c.sp = pairHL(c); finish(c, 1, 6); return;
        case 0xC1: setBC(c, popWord(m)); finish(c, 1, 10); return;
        case 0xD1: setDE(c, popWord(m)); finish(c, 1, 10); return;
        case 0xE1: setHL(c, popWord(m)); finish(c, 1, 10); return;
        // POP AF takes A from the high byte and rebuilds the separate flag fields from the low
        // one. It is the mirror of PUSH AF at 0xF5, so both must agree on that layout.
        case 0xF1: {
            const int af = popWord(m);
            c.a = af >> 8;
            unpackFlags(c.f, af & 0xFF);
            finish(c, 1, 10);
            return;
        }
        case 0xC5: pushWord(m, pairBC(c)); finish(c, 1, 11); return;
        case 0xD5: pushWord(m, pairDE(c)); finish(c, 1, 11); return;
        case 0xE5: pushWord(m, pairHL(c)); finish(c, 1, 11); return;
        case 0xF5: {
            // The setting decides which packing of the flags a program can see on the stack; POP
            // AF uses one unpacking for both.
            const int f = m.settings.fullZ80 ? packFlagsExact(c.f) : packFlags(c.f);
            pushWord(m, (c.a << 8) | f);
            finish(c, 1, 11);
            return;
        }
        case 0x08: exchangeAF(c); finish(c, 1, 4); return;
        case 0xD9: exchangeRegisters(c); finish(c, 1, 4); return;
        case 0xEB: {
            // D and E must be saved before H and L overwrite them. Flags are not involved in EX
            // DE,HL.
            const int32_t d = c.d, e = c.e;
            c.d = c.h;
            c.e = c.l;
            c.h = d;
            c.l = e;
            finish(c, 1, 4);
            return;
        }
        // EX (SP),HL reads both stack bytes before writing either and leaves SP where it was. With
        // HL = 0x1234 and the bytes 0x78, 0x56 at SP, HL becomes 0x5678 and the stack holds 0x34,
        // 0x12.
        case 0xE3: {
            const int low = readWrapped(m, c.sp);
            const int high = readWrapped(m, c.sp + 1);
            writeWrapped(m, c.sp, c.l);
            writeWrapped(m, c.sp + 1, c.h);
            c.l = low;
            c.h = high;
            // This must follow the two loads, because MEMPTR takes the new HL, the word that came
            // from the stack.
            c.memptr = pairHL(c);
            finish(c, 1, 19);
            return;
        }

        // --- 8-bit arithmetic and logic ---
        case 0x80: add8(m, c.b); finish(c, 1, 4); return;
        // In 0x80 to 0xBF bits 5 to 3 choose ADD, ADC, SUB, SBC, AND, XOR, OR or CP, and bits 2 to
        // 0 the source in the same numbering as the loads. So 0x93, binary 10 010 011, is SUB E.
        // The helpers work on A and the flags inside the machine state, so nothing is assigned
        // here.
        case 0x81: add8(m, c.c); finish(c, 1, 4); return;
        case 0x82: add8(m, c.d); finish(c, 1, 4); return;
        case 0x83: add8(m, c.e); finish(c, 1, 4); return;
        case 0x84: add8(m, c.h); finish(c, 1, 4); return;
        case 0x85: add8(m, c.l); finish(c, 1, 4); return;
        case 0x87: add8(m, c.a); finish(c, 1, 4); return;
        case 0x88: adc8(m, c.b); finish(c, 1, 4); return;
        case 0x89: adc8(m, c.c); finish(c, 1, 4); return;
        case 0x8A: adc8(m, c.d); finish(c, 1, 4); return;
        case 0x8B: adc8(m, c.e); finish(c, 1, 4); return;
        case 0x8C: adc8(m, c.h); finish(c, 1, 4); return;
        case 0x8D: adc8(m, c.l); finish(c, 1, 4); return;
        case 0x8F: adc8(m, c.a); finish(c, 1, 4); return;
        case 0x90: sub8(m, c.b); finish(c, 1, 4); return;
        case 0x91: sub8(m, c.c); finish(c, 1, 4); return;
        case 0x92: sub8(m, c.d); finish(c, 1, 4); return;
        case 0x93: sub8(m, c.e); finish(c, 1, 4); return;
        case 0x94: sub8(m, c.h); finish(c, 1, 4); return;
        case 0x95: sub8(m, c.l); finish(c, 1, 4); return;
        case 0x97: sub8(m, c.a); finish(c, 1, 4); return;
        case 0x98: sbc8(m, c.b); finish(c, 1, 4); return;
        case 0x99: sbc8(m, c.c); finish(c, 1, 4); return;
        case 0x9A: sbc8(m, c.d); finish(c, 1, 4); return;
        case 0x9B: sbc8(m, c.e); finish(c, 1, 4); return;
        case 0x9C: sbc8(m, c.h); finish(c, 1, 4); return;
        case 0x9D: sbc8(m, c.l); finish(c, 1, 4); return;
        case 0x9F: sbc8(m, c.a); finish(c, 1, 4); return;
        case 0xA0: and8(m, c.b); finish(c, 1, 4); return;
        case 0xA1: and8(m, c.c); finish(c, 1, 4); return;
        case 0xA2: and8(m, c.d); finish(c, 1, 4); return;
        case 0xA3: and8(m, c.e); finish(c, 1, 4); return;
        case 0xA4: and8(m, c.h); finish(c, 1, 4); return;
        case 0xA5: and8(m, c.l); finish(c, 1, 4); return;
        case 0xA7: and8(m, c.a); finish(c, 1, 4); return;
        case 0xA8: xor8(m, c.b); finish(c, 1, 4); return;
        case 0xA9: xor8(m, c.c); finish(c, 1, 4); return;
        case 0xAA: xor8(m, c.d); finish(c, 1, 4); return;
        case 0xAB: xor8(m, c.e); finish(c, 1, 4); return;
        case 0xAC: xor8(m, c.h); finish(c, 1, 4); return;
        case 0xAD: xor8(m, c.l); finish(c, 1, 4); return;
        case 0xAF: xor8(m, c.a); finish(c, 1, 4); return;
        case 0xB0: or8(m, c.b); finish(c, 1, 4); return;
        case 0xB1: or8(m, c.c); finish(c, 1, 4); return;
        case 0xB2: or8(m, c.d); finish(c, 1, 4); return;
        case 0xB3: or8(m, c.e); finish(c, 1, 4); return;
        case 0xB4: or8(m, c.h); finish(c, 1, 4); return;
        case 0xB5: or8(m, c.l); finish(c, 1, 4); return;
        case 0xB7: or8(m, c.a); finish(c, 1, 4); return;
        case 0xB8: cp8(m, c.b); finish(c, 1, 4); return;
        case 0xB9: cp8(m, c.c); finish(c, 1, 4); return;
        case 0xBA: cp8(m, c.d); finish(c, 1, 4); return;
        case 0xBB: cp8(m, c.e); finish(c, 1, 4); return;
        case 0xBC: cp8(m, c.h); finish(c, 1, 4); return;
        case 0xBD: cp8(m, c.l); finish(c, 1, 4); return;
        case 0xBF: cp8(m, c.a); finish(c, 1, 4); return;
        case 0x86: add8(m, readWrapped(m, pairHL(c))); finish(c, 1, 7); return;
        case 0x8E: adc8(m, readWrapped(m, pairHL(c))); finish(c, 1, 7); return;
        case 0x96: sub8(m, readWrapped(m, pairHL(c))); finish(c, 1, 7); return;
        case 0x9E: sbc8(m, readWrapped(m, pairHL(c))); finish(c, 1, 7); return;
        case 0xA6: and8(m, readWrapped(m, pairHL(c))); finish(c, 1, 7); return;
        case 0xAE: xor8(m, readWrapped(m, pairHL(c))); finish(c, 1, 7); return;
        case 0xB6: or8(m, readWrapped(m, pairHL(c))); finish(c, 1, 7); return;
        case 0xBE: cp8(m, readWrapped(m, pairHL(c))); finish(c, 1, 7); return;
        // From 0xC6 on, the same eight operations follow in steps of 8 with an operand byte as
        // their source, which makes them two bytes long.
        case 0xC6: add8(m, operandByte(m)); finish(c, 2, 7); return;
        case 0xCE: adc8(m, operandByte(m)); finish(c, 2, 7); return;
        case 0xD6: sub8(m, operandByte(m)); finish(c, 2, 7); return;
        case 0xDE: sbc8(m, operandByte(m)); finish(c, 2, 7); return;
        case 0xE6: and8(m, operandByte(m)); finish(c, 2, 7); return;
        case 0xEE: xor8(m, operandByte(m)); finish(c, 2, 7); return;
        case 0xF6: or8(m, operandByte(m)); finish(c, 2, 7); return;
        case 0xFE: cp8(m, operandByte(m)); finish(c, 2, 7); return;
        // inc8 and dec8 return the new value, unlike the helpers above, so that the same code
        // serves registers and the byte at HL.
        case 0x04: c.b = inc8(m, c.b); finish(c, 1, 4); return;
        case 0x0C: c.c = inc8(m, c.c); finish(c, 1, 4); return;
        case 0x14: c.d = inc8(m, c.d); finish(c, 1, 4); return;
        case 0x1C: c.e = inc8(m, c.e); finish(c, 1, 4); return;
        case 0x24: c.h = inc8(m, c.h); finish(c, 1, 4); return;
        case 0x2C: c.l = inc8(m, c.l); finish(c, 1, 4); return;
        case 0x3C: c.a = inc8(m, c.a); finish(c, 1, 4); return;
        case 0x05: c.b = dec8(m, c.b); finish(c, 1, 4); return;
        case 0x0D: c.c = dec8(m, c.c); finish(c, 1, 4); return;
        case 0x15: c.d = dec8(m, c.d); finish(c, 1, 4); return;
        case 0x1D: c.e = dec8(m, c.e); finish(c, 1, 4); return;
        case 0x25: c.h = dec8(m, c.h); finish(c, 1, 4); return;
        case 0x2D: c.l = dec8(m, c.l); finish(c, 1, 4); return;
        case 0x3D: c.a = dec8(m, c.a); finish(c, 1, 4); return;
        // INC (HL) is a read, a change and a write back to one address, which explains the 11
        // T-states against 4 for a register.
        case 0x34: {
            const int hl = pairHL(c);
            writeWrapped(m, hl, inc8(m, readWrapped(m, hl)));
            finish(c, 1, 11);
            return;
        }
        case 0x35: {
            const int hl = pairHL(c);
            writeWrapped(m, hl, dec8(m, readWrapped(m, hl)));
            finish(c, 1, 11);
            return;
        }
        case 0x27: decimalAdjust(m); finish(c, 1, 4); return;
        // CPL inverts A, so 0x3C becomes 0xC3. H and N are set and bits 5 and 3 come from the new
        // A, while S, Z, P/V and carry stay as they were.
        case 0x2F:
            c.a ^= 0xFF;
            c.f.h = 1;
            c.f.n = 1;
            setUndocumented(m, c.a);
            finish(c, 1, 4);
            return;
        case 0x37: setCarry(m, 1, 0); finish(c, 1, 4); return;
        // CCF: both arguments are evaluated before setCarry changes anything, so H receives the
        // old carry. A carry of 1 gives C = 0 and H = 1.
        case 0x3F: setCarry(m, !c.f.c, c.f.c); finish(c, 1, 4); return;

        // --- 16-bit arithmetic ---
        case 0x09: setHL(c, add16(m, pairHL(c), pairBC(c))); finish(c, 1, 11); return;
        // ADD HL,rr hands the sum back for setHL to store; the pair is only read, so ADD HL,HL
        // simply doubles HL.
        case 0x19: setHL(c, add16(m, pairHL(c), pairDE(c))); finish(c, 1, 11); return;
        case 0x29: setHL(c, add16(m, pairHL(c), pairHL(c))); finish(c, 1, 11); return;
        case 0x39: setHL(c, add16(m, pairHL(c), c.sp)); finish(c, 1, 11); return;
        // The 16-bit INC and DEC touch no flags. The setters may be handed 0x10000 or -1 at the
        // ends of the range and have to cope with both.
        case 0x03: setBC(c, pairBC(c) + 1); finish(c, 1, 6); return;
        case 0x13: setDE(c, pairDE(c) + 1); finish(c, 1, 6); return;
        case 0x23: setHL(c, pairHL(c) + 1); finish(c, 1, 6); return;
        // SP is stored as one number and has no setter here, so the wrap is done in place: 0xFFFF
        // + 1 becomes 0.
        case 0x33: c.sp = (c.sp + 1) & 0xFFFF; finish(c, 1, 6); return;
        case 0x0B: setBC(c, pairBC(c) - 1); finish(c, 1, 6); return;
        case 0x1B: setDE(c, pairDE(c) - 1); finish(c, 1, 6); return;
        case 0x2B: setHL(c, pairHL(c) - 1); finish(c, 1, 6); return;
        case 0x3B: c.sp = (c.sp - 1) & 0xFFFF; finish(c, 1, 6); return;

        // --- accumulator rotates ---
        case 0x07: rotateAccumulator(m, ((c.a << 1) | (c.a >> 7)) & 0xFF, c.a >> 7); finish(c, 1, 4); return;
        // The second argument is the new A and the third the bit that moves into the carry. For
        // RRCA, A = 0x81 gives 0xC0 with carry 1: bit 0 goes both to bit 7 and to the carry.
        case 0x0F: rotateAccumulator(m, (c.a >> 1) | ((c.a & 1) << 7), c.a & 1); finish(c, 1, 4); return;
        // RLA rotates through the carry, so the old carry enters at bit 0 and the old bit 7
        // leaves: A = 0x80 with carry 0 gives 0x00 and carry 1. The shift needs the mask because A
        // is wider than 8 bits in storage.
        case 0x17: rotateAccumulator(m, ((c.a << 1) | c.f.c) & 0xFF, c.a >> 7); finish(c, 1, 4); return;
        // RRA mirrors this: A = 0x01 with carry 1 gives 0x80 and carry 1. It relies on the carry
        // field being exactly 0 or 1.
        case 0x1F: rotateAccumulator(m, (c.a >> 1) | (c.f.c << 7), c.a & 1); finish(c, 1, 4); return;

        // --- jumps, calls, returns ---
        case 0xC3: c.pc = operandWord(m); c.memptr = c.pc; finish(c, 0, 10); return;
        // Bits 5 to 3 number the conditions NZ, Z, NC, C, PO, PE, P, M, and the conditional calls
        // and returns keep that order. So 0xDA, binary 11 011 010, jumps when the carry is set.
        case 0xC2: jumpIf(m, !c.f.z); return;
        case 0xCA: jumpIf(m, c.f.z); return;
        case 0xD2: jumpIf(m, !c.f.c); return;
        case 0xDA: jumpIf(m, c.f.c); return;
        case 0xE2: jumpIf(m, !c.f.pv); return;
        case 0xEA: jumpIf(m, c.f.pv); return;
        case 0xF2: jumpIf(m, !c.f.s); return;
        case 0xFA: jumpIf(m, c.f.s); return;
        // The Z80 mnemonic is JP (HL), yet no memory is read: HL itself becomes PC, which is why 4
        // T-states are enough.
        case 0xE9: c.pc = pairHL(c); finish(c, 0, 4); return;
        case 0x18: jumpRelative(m); finish(c, 0, 12); return;
        case 0x20: jumpRelativeIf(m, !c.f.z); return;
        case 0x28: jumpRelativeIf(m, c.f.z); return;
        case 0x30: jumpRelativeIf(m, !c.f.c); return;
        case 0x38: jumpRelativeIf(m, c.f.c); return;
        case 0x10:
            // DJNZ counts B down directly and not through dec8, since the instruction must leave
            // the flags alone. Starting from B = 0 the count wraps to 0xFF, so such a loop runs
            // 256 times.
            c.b = (c.b - 1) & 0xFF;
            if (c.b != 0) {
                jumpRelative(m);
                finish(c, 0, 13);
            } else {
                finish(c, 2, 8);
            }
            return;
        case 0xCD: {
            const int target = operandWord(m);
            callTo(m, target);
            finish(c, 0, 17);
            return;
        }
        case 0xC4: callIf(m, !c.f.z); return;
        case 0xCC: callIf(m, c.f.z); return;
        case 0xD4: callIf(m, !c.f.c); return;
        case 0xDC: callIf(m, c.f.c); return;
        case 0xE4: callIf(m, !c.f.pv); return;
        case 0xEC: callIf(m, c.f.pv); return;
        case 0xF4: callIf(m, !c.f.s); return;
        case 0xFC: callIf(m, c.f.s); return;
        // The unconditional RET has no condition to test and takes 10 T-states, so it does not go
        // through returnIf.
        case 0xC9: returnFrom(m); finish(c, 0, 10); return;
        case 0xC0: returnIf(m, !c.f.z); return;
        case 0xC8: returnIf(m, c.f.z); return;
        case 0xD0: returnIf(m, !c.f.c); return;
        case 0xD8: returnIf(m, c.f.c); return;
        case 0xE0: returnIf(m, !c.f.pv); return;
        case 0xE8: returnIf(m, c.f.pv); return;
        case 0xF0: returnIf(m, !c.f.s); return;
        case 0xF8: returnIf(m, c.f.s); return;
        case 0xC7: restart(m, 0x00); return;
        // The address is the opcode with all but bits 5 to 3 cleared: 0xD7 & 0x38 is 0x10.
        case 0xCF: restart(m, 0x08); return;
        case 0xD7: restart(m, 0x10); return;
        case 0xDF: restart(m, 0x18); return;
        case 0xE7: restart(m, 0x20); return;
        case 0xEF: restart(m, 0x28); return;
        case 0xF7: restart(m, 0x30); return;
        case 0xFF: restart(m, 0x38); return;

        // --- ports ---
        case 0xD3: outputA(m); return;
        case 0xDB: inputA(m); return;

        // --- CPU control ---
        case 0x00: finish(c, 1, 4); return;
        // No finish follows, so PC, time and fetch count for HALT are entirely the business of
        // executeHalt.
        case 0x76: executeHalt(m); return;
        // DI clears both flip-flops at once and takes effect without any delay.
        case 0xF3: c.iff1 = 0; c.iff2 = 0; finish(c, 1, 4); return;
        case 0xFB:
            c.iff1 = 1;
            c.iff2 = 1;
            // A real Z80 accepts no maskable interrupt until the instruction after EI has run,
            // which lets a handler end with EI and RET without being interrupted between them.
            // eiDelay records this for the full Z80 alone.
            if (m.settings.fullZ80) {
                c.eiDelay = true;
            }
            finish(c, 1, 4);
            return;

        // --- prefixes ---
        case 0xCB: consumePrefix(c, Prefix::CB); return;
        // A prefix case executes nothing yet: it leaves c.prefix set, and the byte PC now points
        // at is the opcode for the chosen executor.
        case 0xDD: consumePrefix(c, Prefix::DD); return;
        case 0xED: consumePrefix(c, Prefix::ED); return;
        case 0xFD: consumePrefix(c, Prefix::FD); return;
    }
}

}  // namespace k8
