// The CB group: rotates and shifts, BIT, RES and SET on a register or on the byte at HL.

#include "core/bare_machine.h"
#include "core/tvc_bus.h"
#include "cpu/executors.h"
#include "cpu/z80_ops.h"

namespace k8 {

template <CpuBus Bus>
void xxCB(Bus bus) {
    CpuState& c = bus.cpu();
    const int op = c.opcode;
    const int code = op & 7;   // the operand: a register, or 6 for the byte at HL
    const int row = (op >> 3) & 7;   // the operation, or the bit number
    int tStates = code == 6 ? 15 : 8;

    if (op >= 0x30 && op <= 0x37 && !bus.fullZ80()) {
        passOverUnemulated(bus);   // SLL, undocumented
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
                setUndocumented(bus, c.memptr >> 8);
                tStates = 12;
            }
            c.pc += 1;
            complete(c, tStates);
            return;
        case 2: result = resBit(v, row); break;
        default: result = setBit(v, row); break;
    }
    if (code == 6) {
        bus.write(hl, result);
    } else {
        reg8(c, code) = result;
    }
    c.pc += 1;
    complete(c, tStates);
}

template void xxCB(TvcBus);
template void xxCB(BareBus);

}  // namespace k8
