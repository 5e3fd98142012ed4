/*
 * Formats an unemulated opcode into the bare machine's own log.
 */
#include "core/bare_machine.h"

#include "debugger/missing_op.h"

namespace k8 {

void reportUnemulatedOpcode(BareMachine& m) {
    addLine(m.unemulatedOpcodes, missingOpcodeLine(m.cpu.prefix, m.cpu.opcode));
}

}  // namespace k8
