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

#include "core/buses/bare_machine.h"
#include "core/buses/tvc_bus.h"
#include "core/debug/watching_bus.h"
#include "cpu/executors.h"
#include "cpu/z80_ops.h"

namespace k8 {

namespace {

// The rotates and shifts (opcodes 0x00-0x3F) write F; RES and SET leave it.
inline uint8_t marksOfRow(int op) {
    return op < 0x40 ? kMarkFlagsWritten : 0;
}

// DD CB d op and FD CB d op: on entry PC stands on d and the opcode is the byte after it.
template <CpuBus Bus>
inline void indexedBitInstruction(Bus bus, int xy) {
    CpuState& c = bus.cpu();
    const int op = c.opcode;
    const int code = op & 7;
    const int row = (op >> 3) & 7;
    c.displacement = static_cast<int8_t>(bus.read(c.pc));

    if (!bus.fullZ80() && (code != 6 || op == 0x36)) {
        c.pc += 1;  // onto the opcode byte, so that passing over it leaves all four bytes behind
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
            setBits5And3(bus, address >> 8);
            completeAfter(c, 2, 20, kMarkFlagsWritten);
            return;
        case 2: result = resBit(v, row); break;
        default: result = setBit(v, row); break;
    }
    bus.write(address, result);
    if (code != 6) {
        reg8(c, code) = result;
    }
    completeAfter(c, 2, 23, marksOfRow(op));
}

}  // namespace

template <CpuBus Bus>
void executeBitInstruction(Bus bus) {
    CpuState& c = bus.cpu();
    const int op = c.opcode;
    const int code = op & 7;
    const int row = (op >> 3) & 7;
    int tStates = code == 6 ? 15 : 8;

    if (op >= 0x30 && op <= 0x37 && !bus.fullZ80()) {
        passOverUnemulated(bus);  // SLL, unofficial
        return;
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
                tStates = 12;
            }
            completeAfter(c, 1, tStates, kMarkFlagsWritten);
            return;
        case 2: result = resBit(v, row); break;
        default: result = setBit(v, row); break;
    }
    if (code == 6) {
        bus.write(hl, result);
    } else {
        reg8(c, code) = result;
    }
    completeAfter(c, 1, tStates, marksOfRow(op));
}

template <CpuBus Bus>
void executeIxBitInstruction(Bus bus) {
    indexedBitInstruction(bus, bus.cpu().ix);
}

template <CpuBus Bus>
void executeIyBitInstruction(Bus bus) {
    indexedBitInstruction(bus, bus.cpu().iy);
}

template void executeBitInstruction(FaithfulTvcBus);
template void executeBitInstruction(FullZ80TvcBus);
template void executeBitInstruction(FaithfulBareBus);
template void executeBitInstruction(FullZ80BareBus);
template void executeBitInstruction(WatchingFaithfulTvcBus);
template void executeBitInstruction(WatchingFullZ80TvcBus);
template void executeIxBitInstruction(FaithfulTvcBus);
template void executeIxBitInstruction(FullZ80TvcBus);
template void executeIxBitInstruction(FaithfulBareBus);
template void executeIxBitInstruction(FullZ80BareBus);
template void executeIxBitInstruction(WatchingFaithfulTvcBus);
template void executeIxBitInstruction(WatchingFullZ80TvcBus);
template void executeIyBitInstruction(FaithfulTvcBus);
template void executeIyBitInstruction(FullZ80TvcBus);
template void executeIyBitInstruction(FaithfulBareBus);
template void executeIyBitInstruction(FullZ80BareBus);
template void executeIyBitInstruction(WatchingFaithfulTvcBus);
template void executeIyBitInstruction(WatchingFullZ80TvcBus);

}  // namespace k8
