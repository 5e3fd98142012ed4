// The full Z80's DD and FD forms beyond the documented ones: the undocumented halves of IX and
// IY (IXH, IXL, IYH, IYL) wherever H and L stand in an unprefixed instruction, and, for every
// opcode without an indexed form, the prefix as a 4 T-state no-operation after which the opcode
// runs unprefixed (in the same step, unless it is a prefix itself).

#include "core/bare_machine.h"
#include "core/tvc_bus.h"
#include "cpu/executors.h"
#include "cpu/indexed.h"

namespace k8 {

namespace {

// Register code 4 and 5 name XY's high and low byte here; the other codes the usual registers.
int readHalf(CpuState& c, int32_t xy, int code) {
    if (code == 4) {
        return xy >> 8;
    }
    if (code == 5) {
        return xy & 0xFF;
    }
    return reg8(c, code);
}

void writeHalf(CpuState& c, int32_t& xy, int code, int v) {
    if (code == 4) {
        xy = (v << 8) | (xy & 0xFF);
    } else if (code == 5) {
        xy = (xy & 0xFF00) | v;
    } else {
        reg8(c, code) = v;
    }
}

bool namesHalf(int code) { return code == 4 || code == 5; }

}  // namespace

template <CpuBus Bus>
void indexedFullZ80(Bus bus, int32_t& xy) {
    CpuState& c = bus.cpu();
    const int op = c.opcode;
    const int src = op & 7;
    const int dst = (op >> 3) & 7;

    switch (op) {
        case 0x24: case 0x2C:
            writeHalf(c, xy, dst, inc8(bus, readHalf(c, xy, dst)));
            c.pc += 1;
            complete(c, 8);
            return;
        case 0x25: case 0x2D:
            writeHalf(c, xy, dst, dec8(bus, readHalf(c, xy, dst)));
            c.pc += 1;
            complete(c, 8);
            return;
        case 0x26: case 0x2E:
            writeHalf(c, xy, dst, operandByte(bus));
            c.pc += 2;
            complete(c, 11);
            return;
        default:
            break;
    }
    // LD r,r' with XYH or XYL on either side (the memory forms were handled as indexed ones).
    if (op >= 0x40 && op < 0x80 && op != 0x76 && (namesHalf(src) || namesHalf(dst))) {
        writeHalf(c, xy, dst, readHalf(c, xy, src));
        c.pc += 1;
        complete(c, 8);
        return;
    }
    // ADD ... CP with XYH or XYL.
    if (op >= 0x80 && op < 0xC0 && namesHalf(src)) {
        aluRow(bus, dst, readHalf(c, xy, src));
        c.pc += 1;
        complete(c, 8);
        return;
    }
    // No indexed form: the prefix alone, then the opcode as an unprefixed instruction.
    c.cycles += 4;
    c.prefix = Prefix::None;
    if (op == 0xDD || op == 0xED || op == 0xFD) {
        // A further prefix byte starts the next step, so that a run of prefixes (memory full of
        // DD, say) still ends every step after a few T-states.
        return;
    }
    xx(bus);
}

template void indexedFullZ80(TvcBus, int32_t&);
template void indexedFullZ80(BareBus, int32_t&);

}  // namespace k8
