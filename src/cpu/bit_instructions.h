#pragma once
// The bit group: rotates and shifts, BIT, RES and SET.
//   CB op         (executeBitInstruction) on a register or on the byte at HL;
//   DD CB d op    (executeIxBitInstruction) on the byte at IX + d;
//   FD CB d op    (executeIyBitInstruction) on the byte at IY + d.
// The operand is the opcode's low three bits (0 B, 1 C, 2 D, 3 E, 4 H, 5 L, 6 the byte in
// memory, 7 A), the row bits 5-3 (the rotate, or the bit number).
//
// The faithful CPU passes over SLL (CB 30-37) and, in the indexed forms, every opcode but the
// official ones with operand code 6. The full Z80 runs them all: SLL, BIT with any operand code
// (all alike), and the indexed forms that also copy the result into a register.

#include "cpu/executors.h"
#include "cpu/z80_ops.h"

namespace k8 {

namespace bit_group {

// The rotates and shifts (opcodes 0x00-0x3F) write F; RES and SET leave it.
inline uint8_t marksOfRow(int op) {
    return op < 0x40 ? kMarkFlagsWritten : 0;
}

// DD CB d op and FD CB d op: on entry PC stands on d and the opcode is the byte after it.
template <Prefix kGroup, CpuBus Bus>
inline Counters indexedBitInstruction(Bus bus, Counters run, int xy) {
    CpuState& c = bus.cpu();
    const int op = c.opcode;
    const int code = op & 7;
    const int row = (op >> 3) & 7;
    c.displacement = static_cast<int8_t>(bus.read(run.pc));

    if (!bus.fullZ80() && (code != 6 || op == 0x36)) {
        run.pc += 1;  // onto the opcode byte, so that passing over it leaves all four bytes behind
        passOverUnemulated<kGroup>(bus, run);
        return run;
    }
    const int address = (xy + c.displacement) & 0xFFFF;
    c.memptr = address;
    const int v = bus.read(address);
    int result = 0;
    switch (op >> 6) {
        case 0: result = rotateRow(bus, row, v); break;
        case 1:
            bitTest(bus, v, row);
            setBits5And3(bus, address >> 8);
            completeOpcode<kGroup>(bus, run, op, kMarkFlagsWritten);
            return run;
        case 2: result = resBit(v, row); break;
        default: result = setBit(v, row); break;
    }
    bus.write(address, result);
    if (code != 6) {
        reg8(c, code) = result;
    }
    completeOpcode<kGroup>(bus, run, op, marksOfRow(op));
    return run;
}

}  // namespace bit_group

// CB op, op being cpu.opcode. Inlined into the loop's CB handler (unprefixed.h), each opcode a
// case of its own there: with op a constant, its decoding folds away.
template <CpuBus Bus>
[[gnu::always_inline]] inline Counters executeBitInstruction(Bus bus, Counters run, int op) {
    using namespace bit_group;
    CpuState& c = bus.cpu();
    const int code = op & 7;
    const int row = (op >> 3) & 7;

    if (op >= 0x30 && op <= 0x37 && !bus.fullZ80()) {
        passOverUnemulated<Prefix::CB>(bus, run);  // SLL, unofficial
        return run;
    }
    const int hl = pairHL(c);
    const int v = code == 6 ? bus.read(hl) : reg8(c, code);
    int result = 0;
    switch (op >> 6) {
        case 0: result = rotateRow(bus, row, v); break;
        case 1:
            bitTest(bus, v, row);
            if (code == 6) {
                // BIT n,(HL) shows MEMPTR's high byte in bits 5 and 3.
                setBits5And3(bus, c.memptr >> 8);
            }
            completeOpcode<Prefix::CB>(bus, run, op, kMarkFlagsWritten);
            return run;
        case 2: result = resBit(v, row); break;
        default: result = setBit(v, row); break;
    }
    if (code == 6) {
        bus.write(hl, result);
    } else {
        reg8(c, code) = result;
    }
    completeOpcode<Prefix::CB>(bus, run, op, marksOfRow(op));
    return run;
}

template <CpuBus Bus>
Counters executeIxBitInstruction(Bus bus, Counters run) {
    using namespace bit_group;
    return indexedBitInstruction<Prefix::DDCB>(bus, run, bus.cpu().ix);
}

template <CpuBus Bus>
Counters executeIyBitInstruction(Bus bus, Counters run) {
    using namespace bit_group;
    return indexedBitInstruction<Prefix::FDCB>(bus, run, bus.cpu().iy);
}

}  // namespace k8
