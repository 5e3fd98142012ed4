#pragma once
// The instructions after a DD or FD prefix (executeIxInstruction with XY = IX,
// executeIyInstruction with XY = IY): the official forms that use XY in place of HL and
// (XY + d) in place of (HL), and the CB byte that leads on to the indexed bit group.
//
// The faithful CPU passes over every other opcode, and runs five unofficial forms after DD only
// (faithfulUnofficialDdForm). The full Z80 runs every other opcode too (indexedFullZ80): the
// halves of IX and IY (IXH, IXL, IYH, IYL) wherever H and L stand in an unprefixed instruction,
// and, for an opcode without an indexed form, the prefix as a 4 T-state no-operation after which
// the opcode runs unprefixed (in the same step, unless it is a prefix itself).

#include "cpu/executors.h"
#include "cpu/z80_ops.h"

namespace k8 {

namespace index_group {

// Register code 4 and 5 name XY's high and low byte here; the other codes the usual registers.
inline int readHalf(CpuState& c, int32_t xy, int code) {
    if (code == 4) {
        return xy >> 8;
    }
    if (code == 5) {
        return xy & 0xFF;
    }
    return reg8(c, code);
}

inline void writeHalf(CpuState& c, int32_t& xy, int code, int v) {
    if (code == 4) {
        xy = (v << 8) | (xy & 0xFF);
    } else if (code == 5) {
        xy = (xy & 0xFF00) | v;
    } else {
        reg8(c, code) = v;
    }
}

inline bool namesHalf(int code) {
    return code == 4 || code == 5;
}

// The full Z80's DD or FD before an opcode with no indexed form: a no-operation of its own.
constexpr int kPrefixAloneTStates = 4;

// The full Z80's opcodes after DD or FD beyond the official indexed forms. Out of line: the
// faithful CPU never comes here.
template <Prefix kGroup, CpuBus Bus>
[[gnu::noinline]] Counters indexedFullZ80(Bus bus, Counters run, int32_t& xy) {
    CpuState& c = bus.cpu();
    const int op = c.opcode;
    const int src = op & 7;
    const int dst = (op >> 3) & 7;

    switch (op) {
        case 0x24:
        case 0x2C:
            writeHalf(c, xy, dst, inc8(bus, readHalf(c, xy, dst)));
            completeOpcode<kGroup>(bus, run, op, kMarkFlagsWritten);
            return run;
        case 0x25:
        case 0x2D:
            writeHalf(c, xy, dst, dec8(bus, readHalf(c, xy, dst)));
            completeOpcode<kGroup>(bus, run, op, kMarkFlagsWritten);
            return run;
        case 0x26:
        case 0x2E:
            writeHalf(c, xy, dst, operandByte(bus, run.pc));
            completeOpcode<kGroup>(bus, run, op);
            return run;
        default: break;
    }
    // LD r,r' with XYH or XYL on either side (the memory forms were handled as indexed ones).
    if (op >= 0x40 && op < 0x80 && op != 0x76 && (namesHalf(src) || namesHalf(dst))) {
        writeHalf(c, xy, dst, readHalf(c, xy, src));
        completeOpcode<kGroup>(bus, run, op);
        return run;
    }
    // ADD ... CP with XYH or XYL.
    if (op >= 0x80 && op < 0xC0 && namesHalf(src)) {
        aluRow(bus, dst, readHalf(c, xy, src));
        completeOpcode<kGroup>(bus, run, op, kMarkFlagsWritten);
        return run;
    }
    // No indexed form: the prefix alone, then the opcode as an unprefixed instruction. The
    // prefix's 4 T-states are counted after it, so that a port it writes sees the count before
    // the instruction.
    c.prefix = Prefix::None;
    if (op == 0xDD || op == 0xED || op == 0xFD) {
        // A further prefix byte starts the next step, so that a run of prefixes (memory full of
        // DD, say) still ends every step after a few T-states. The prefix alone wrote no F.
        run.cycles += kPrefixAloneTStates;
        c.marks = 0;
        return run;
    }
    run = executeUnprefixedOpcode(bus, run, op);
    run.cycles += kPrefixAloneTStates;
    return run;
}

// The five unofficial forms that the faithful CPU runs after DD, each in a way of its own: the
// T-states and lengths are this CPU's, not those of the timing table.
template <CpuBus Bus>
inline void faithfulUnofficialDdForm(Bus bus, Counters& run) {
    CpuState& c = bus.cpu();
    const auto completeAs = [&](int length, int tStates) {
        run.pc += length;
        complete<Prefix::DD>(bus, run, tStates);
    };
    switch (c.opcode) {
        case 0x5C:
            c.e = c.ix >> 8;
            completeAs(1, 19);
            return;  // LD E,IXH
        case 0x7C:
            c.a = c.ix >> 8;
            completeAs(1, 19);
            return;  // LD A,IXH
        case 0x62:
            c.ix = (c.d << 8) | (c.ix & 0xFF);
            completeAs(1, 19);
            return;  // LD IXH,D
        // LD IXH,n: nothing is loaded, and the operand then runs as an instruction.
        case 0x26: completeAs(1, 4); return;
        // LD IXL,A: A goes to L, not to IXL.
        default:
            c.l = c.a;
            completeAs(1, 7);
            return;
    }
}

template <Prefix kGroup, CpuBus Bus>
inline Counters indexedInstruction(Bus bus, Counters run, int32_t& xy) {
    CpuState& c = bus.cpu();
    const int op = c.opcode;
    c.displacement = static_cast<int8_t>(bus.read(run.pc + 1));
    // (XY + d): also the full Z80's MEMPTR.
    const auto indexedAddress = [&c, &xy] {
        c.memptr = (xy + c.displacement) & 0xFFFF;
        return c.memptr;
    };
    const auto done = [&](uint8_t marks = 0) { completeOpcode<kGroup>(bus, run, op, marks); };

    // One instruction a line, so that the switch reads as the opcode map.
    // clang-format off
    switch (op) {
        case 0x09: xy = add16(bus, xy, pairBC(c)); done(kMarkFlagsWritten); return run;
        case 0x19: xy = add16(bus, xy, pairDE(c)); done(kMarkFlagsWritten); return run;
        case 0x29: xy = add16(bus, xy, xy); done(kMarkFlagsWritten); return run;
        case 0x39: xy = add16(bus, xy, c.sp); done(kMarkFlagsWritten); return run;
        case 0x21: xy = operandWord(bus, run.pc); done(); return run;
        case 0x22: {
            const int nn = operandWord(bus, run.pc);
            bus.write(nn, xy & 0xFF);
            bus.write(nn + 1, xy >> 8);
            c.memptr = (nn + 1) & 0xFFFF;
            done();
            return run;
        }
        case 0x2A: {
            const int nn = operandWord(bus, run.pc);
            xy = bus.read(nn) | (bus.read(nn + 1) << 8);
            c.memptr = (nn + 1) & 0xFFFF;
            done();
            return run;
        }
        case 0x23: xy = (xy + 1) & 0xFFFF; done(); return run;
        case 0x2B: xy = (xy - 1) & 0xFFFF; done(); return run;
        case 0x34: {
            const int address = indexedAddress();
            bus.write(address, inc8(bus, bus.read(address)));
            done(kMarkFlagsWritten);
            return run;
        }
        case 0x35: {
            const int address = indexedAddress();
            bus.write(address, dec8(bus, bus.read(address)));
            done(kMarkFlagsWritten);
            return run;
        }
        case 0x36: {
            const int address = indexedAddress();
            bus.write(address, bus.read(run.pc + 2));
            done();
            return run;
        }
        case 0x46: case 0x4E: case 0x56: case 0x5E: case 0x66: case 0x6E: case 0x7E:
            reg8(c, (op >> 3) & 7) = bus.read(indexedAddress());
            done();
            return run;
        case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x77:
            bus.write(indexedAddress(), reg8(c, op & 7));
            done();
            return run;
        case 0x86: case 0x8E: case 0x96: case 0x9E: case 0xA6: case 0xAE: case 0xB6: case 0xBE:
            aluRow(bus, (op >> 3) & 7, bus.read(indexedAddress()));
            done(kMarkFlagsWritten);
            return run;
        case 0xE1: xy = popWord(bus); done(); return run;
        case 0xE5: pushWord(bus, xy); done(); return run;
        case 0xE3: {
            const int low = bus.read(c.sp);
            const int high = bus.read(c.sp + 1);
            bus.write(c.sp, xy & 0xFF);
            bus.write(c.sp + 1, xy >> 8);
            xy = (high << 8) | low;
            c.memptr = xy;
            done();
            return run;
        }
        case 0xE9: run.pc = xy; completeTaken<kGroup>(bus, run, op); return run;
        case 0xF9: c.sp = xy; done(); return run;
        case 0xCB:
            // PC onto d; the indexed bit group counts the T-states and the second R fetch.
            run.pc += 1;
            c.prefix = kGroup == Prefix::DD ? Prefix::DDCB : Prefix::FDCB;
            return run;
        case 0x26: case 0x5C: case 0x62: case 0x6F: case 0x7C:
            if (kGroup == Prefix::DD && !bus.fullZ80()) {
                faithfulUnofficialDdForm(bus, run);
                return run;
            }
            break;
        default:
            break;
    }
    // clang-format on
    if (bus.fullZ80()) {
        return indexedFullZ80<kGroup>(bus, run, xy);
    }
    passOverUnemulated<kGroup>(bus, run);
    return run;
}

}  // namespace index_group

template <CpuBus Bus>
Counters executeIxInstruction(Bus bus, Counters run) {
    using namespace index_group;
    return indexedInstruction<Prefix::DD>(bus, run, bus.cpu().ix);
}

template <CpuBus Bus>
Counters executeIyInstruction(Bus bus, Counters run) {
    using namespace index_group;
    return indexedInstruction<Prefix::FD>(bus, run, bus.cpu().iy);
}

}  // namespace k8
