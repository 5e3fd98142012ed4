// The CB group: rotates and shifts, BIT, RES and SET on a register or on the byte at HL.

#include "cpu/executors.h"
#include "cpu/z80_ops.h"
#include "debugger/missing_op.h"

namespace k8 {

void xxCB(Machine& m) {
    CpuState& c = m.state.cpu;
    const int op = c.opcode;
    const int code = op & 7;   // the operand: a register, or 6 for the byte at HL
    const int row = (op >> 3) & 7;   // the operation, or the bit number
    int tStates = code == 6 ? 15 : 8;

    if (op >= 0x30 && op <= 0x37 && !m.settings.fullZ80) {
        missingOp(m);   // SLL, undocumented
        return;
    }
    const int hl = pairHL(c);
    const int v = code == 6 ? readWrapped(m, hl) : reg8(c, code);
    int result = 0;
    switch (op >> 6) {
        case 0: result = rotateRow(m, row, v); break;
        case 1:
            bitTest(m, v, row);
            if (code == 6) {
                // BIT n,(HL) shows MEMPTR's high byte in bits 5 and 3.
                setUndocumented(m, c.memptr >> 8);
                tStates = 12;
            }
            c.pc += 1;
            complete(c, tStates);
            return;
        case 2: result = resBit(v, row); break;
        default: result = setBit(v, row); break;
    }
    if (code == 6) {
        writeWrapped(m, hl, result);
    } else {
        reg8(c, code) = result;
    }
    c.pc += 1;
    complete(c, tStates);
}

}  // namespace k8
