/*
 * Keeps the page table in step with latch writes and logs unemulated opcodes.
 */
#include "core/tvc_bus.h"

#include "debugger/missing_op.h"

namespace k8 {

void storeOutiLatch(Machine& m, int port, int value) {
    // Port 0x102 lands in latch 2.
    m.state.latches[port & 0xFF] = static_cast<uint8_t>(value);
    refreshPaging(m);
}

void reportUnemulatedOpcode(Machine& m) {
    addLine(m.logs.message, missingOpcodeLine(m.state.cpu.prefix, m.state.cpu.opcode));
}

}  // namespace k8
