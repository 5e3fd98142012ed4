/*
 * Logs unemulated opcodes, and plays port scripts: answers for reads, a record of all traffic.
 */
#include "core/buses/bare_machine.h"

#include "core/log/missing_op.h"

namespace k8 {

void reportUnemulatedOpcode(BareMachine& m) {
    addLine(m.unemulatedOpcodes, missingOpcodeLine(m.cpu.prefix, m.cpu.opcode));
}

int scriptedIn(PortScript& script, int port) {
    // Stands once the answers run out: port 0x12FE then reads 0x12.
    int value = (port >> 8) & 0xFF;
    if (script.nextAnswer < script.answers.size()) {
        value = script.answers[script.nextAnswer++] & 0xFF;
    }
    script.traffic.push_back({port, value, false});
    return value;
}

void scriptedOut(PortScript& script, int port, int value) {
    script.traffic.push_back({port, value & 0xFF, true});
}

}  // namespace k8
