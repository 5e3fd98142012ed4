#pragma once
// The four-byte DD CB d op and FD CB d op instructions, shared by xxDDCB (XY = IX) and xxFDCB
// (XY = IY). On entry PC stands on d and the opcode is the byte after it.
//
// The faithful CPU emulates the documented forms only (operand code 6: rotates, shifts, BIT,
// RES, SET on the byte at XY + d, SLL excluded). The full Z80 runs every opcode: SLL, BIT with
// any operand code (all alike), and the forms that also copy the result into a register.

#include "cpu/z80_ops.h"

namespace k8 {

template <CpuBus Bus>
inline void indexedBitInstruction(Bus bus, int xy) {
    CpuState& c = bus.cpu();
    const int op = c.opcode;
    const int code = op & 7;
    const int row = (op >> 3) & 7;
    c.displacement = static_cast<int8_t>(bus.read(c.pc));

    if (!bus.fullZ80() && (code != 6 || op == 0x36)) {
        c.pc += 1;   // onto the opcode byte, so the report passes over all four bytes
        passOverUnemulated(bus);
        return;
    }
    const int address = (xy + c.displacement) & 0xFFFF;
    c.memptr = address;
    const int v = bus.read(address);
    int result = 0;
    switch (op >> 6) {
        case 0: result = rotateRow(bus, row, v); break;
        case 1:
            bitTest(bus, v, row);
            setUndocumented(bus, address >> 8);
            c.pc += 2;
            complete(c, 20);
            return;
        case 2: result = resBit(v, row); break;
        default: result = setBit(v, row); break;
    }
    bus.write(address, result);
    if (code != 6) {
        reg8(c, code) = result;
    }
    c.pc += 2;
    complete(c, 23);
}

}  // namespace k8
