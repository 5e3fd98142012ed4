#pragma once
// The instructions after a DD or FD prefix, shared by xxDD (XY = IX) and xxFD (XY = IY): the
// documented forms that use XY in place of HL and (XY + d) in place of (HL), and the CB byte
// that leads on to the indexed bit group.
//
// The faithful CPU reports every other opcode through missingOp, and carries three (five, with
// the two open forms) undocumented forms after DD only. The full Z80 hands every other opcode
// to indexedFullZ80 (indexed_full.cpp).

#include "cpu/z80_ops.h"

namespace k8 {

// Full Z80: the IXH/IXL/IYH/IYL forms, and the opcodes without an indexed form, which run as
// unprefixed instructions after a 4 T-state prefix.
template <CpuBus Bus>
void indexedFullZ80(Bus bus, int32_t& xy);

// The undocumented DD forms that the faithful CPU carries as they were coded.
template <CpuBus Bus>
inline void faithfulDDForm(Bus bus) {
    CpuState& c = bus.cpu();
    switch (c.opcode) {
        case 0x5C: c.e = c.ix >> 8; c.pc += 1; complete(c, 19); return;   // LD E,IXH
        case 0x7C: c.a = c.ix >> 8; c.pc += 1; complete(c, 19); return;   // LD A,IXH
        case 0x62: c.ix = (c.d << 8) | (c.ix & 0xFF); c.pc += 1; complete(c, 19); return;   // LD IXH,D
        // LD IXH,n as coded: nothing is loaded and the operand then runs as an instruction.
        case 0x26: c.pc += 1; complete(c, 4); return;
        // LD IXL,A as coded: A goes to L.
        default: c.l = c.a; c.pc += 1; complete(c, 7); return;
    }
}

template <CpuBus Bus>
inline void indexedInstruction(Bus bus, int32_t& xy, bool afterDD) {
    CpuState& c = bus.cpu();
    const int op = c.opcode;
    c.displacement = static_cast<int8_t>(bus.read(c.pc + 1));
    // (XY + d): also the full Z80's MEMPTR.
    const auto indexedAddress = [&c, &xy] {
        c.memptr = (xy + c.displacement) & 0xFFFF;
        return c.memptr;
    };

    switch (op) {
        case 0x09: xy = add16(bus, xy, pairBC(c)); c.pc += 1; complete(c, 15); return;
        case 0x19: xy = add16(bus, xy, pairDE(c)); c.pc += 1; complete(c, 15); return;
        case 0x29: xy = add16(bus, xy, xy); c.pc += 1; complete(c, 15); return;
        case 0x39: xy = add16(bus, xy, c.sp); c.pc += 1; complete(c, 15); return;
        case 0x21: xy = operandWord(bus); c.pc += 3; complete(c, 14); return;
        case 0x22: {
            const int nn = operandWord(bus);
            bus.write(nn, xy & 0xFF);
            bus.write(nn + 1, xy >> 8);
            c.memptr = (nn + 1) & 0xFFFF;
            c.pc += 3;
            complete(c, 20);
            return;
        }
        case 0x2A: {
            const int nn = operandWord(bus);
            xy = bus.read(nn) | (bus.read(nn + 1) << 8);
            c.memptr = (nn + 1) & 0xFFFF;
            c.pc += 3;
            complete(c, 20);
            return;
        }
        case 0x23: xy = (xy + 1) & 0xFFFF; c.pc += 1; complete(c, 10); return;
        case 0x2B: xy = (xy - 1) & 0xFFFF; c.pc += 1; complete(c, 10); return;
        case 0x34: {
            const int address = indexedAddress();
            bus.write(address, inc8(bus, bus.read(address)));
            c.pc += 2;
            complete(c, 23);
            return;
        }
        case 0x35: {
            const int address = indexedAddress();
            bus.write(address, dec8(bus, bus.read(address)));
            c.pc += 2;
            complete(c, 23);
            return;
        }
        case 0x36: {
            const int address = indexedAddress();
            bus.write(address, bus.read(c.pc + 2));
            c.pc += 3;
            complete(c, 19);
            return;
        }
        case 0x46: case 0x4E: case 0x56: case 0x5E: case 0x66: case 0x6E: case 0x7E:
            reg8(c, (op >> 3) & 7) = bus.read(indexedAddress());
            c.pc += 2;
            complete(c, 19);
            return;
        case 0x70: case 0x71: case 0x72: case 0x73: case 0x74: case 0x75: case 0x77:
            bus.write(indexedAddress(), reg8(c, op & 7));
            c.pc += 2;
            complete(c, 19);
            return;
        case 0x86: case 0x8E: case 0x96: case 0x9E: case 0xA6: case 0xAE: case 0xB6: case 0xBE:
            aluRow(bus, (op >> 3) & 7, bus.read(indexedAddress()));
            c.pc += 2;
            complete(c, 19);
            return;
        case 0xE1: xy = popWord(bus); c.pc += 1; complete(c, 14); return;
        case 0xE5: pushWord(bus, xy); c.pc += 1; complete(c, 15); return;
        case 0xE3: {
            const int low = bus.read(c.sp);
            const int high = bus.read(c.sp + 1);
            bus.write(c.sp, xy & 0xFF);
            bus.write(c.sp + 1, xy >> 8);
            xy = (high << 8) | low;
            c.memptr = xy;
            c.pc += 1;
            complete(c, 23);
            return;
        }
        case 0xE9: c.pc = xy; complete(c, 8); return;
        case 0xF9: c.sp = xy; c.pc += 1; complete(c, 10); return;
        case 0xCB:
            // PC onto d; the indexed bit group counts the T-states and the second R fetch.
            c.pc += 1;
            c.prefix = afterDD ? Prefix::DDCB : Prefix::FDCB;
            return;
        case 0x26: case 0x5C: case 0x62: case 0x6F: case 0x7C:
            if (afterDD && !bus.fullZ80()) {
                faithfulDDForm(bus);
                return;
            }
            break;
        default:
            break;
    }
    if (bus.fullZ80()) {
        indexedFullZ80(bus, xy);
    } else {
        passOverUnemulated(bus);
    }
}

}  // namespace k8
