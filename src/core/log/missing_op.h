#pragma once
// The report of an opcode that the faithful CPU does not emulate. The CPU passes over the opcode
// itself (a one-byte, 2 T-state no-operation); the machine's bus writes this line to its log.

#include <string>

#include "cpu/cpu_state.h"

namespace k8 {

// "OPCODE: " + prefix text + hexByte(opcode) + " [" + opcode in decimal + "] " + the mnemonic of
// the pair, "NO VALID!" when the mnemonic table has no line for it.
const std::string& missingOpcodeLine(Prefix prefix, int opcode);

}  // namespace k8
