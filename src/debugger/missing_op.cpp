#include "debugger/missing_op.h"

#include <string>

#include "core/machine.h"
#include "debugger/mnemonics.h"

namespace k8 {

void missingOp(Machine& m) {
    CpuState& cpu = m.state.cpu;
    const std::string prefix = prefixText(cpu.prefix);
    addLine(m.logs.message, "OPCODE: " + prefix + hex2(cpu.opcode) + " [" +
                                std::to_string(cpu.opcode) + "] " +
                                mnemonicOf(embeddedMnemonicTable(), cpu.opcode, prefix));
    // Plain addition like every executor: a PC left at 0x10000 is folded and reported by the
    // emulation pass.
    cpu.pc += 1;
    cpu.cycles += 2;
    // One opcode fetch: the low seven bits of R count, bit 7 stays as it is.
    cpu.r = (cpu.r & 0x80) | ((cpu.r + 1) & 0x7F);
    cpu.prefix = Prefix::None;
}

}  // namespace k8
