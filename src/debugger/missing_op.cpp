/*
 * Builds one text line identifying an opcode by prefix and hex code, decimal value and mnemonic.
 */
#include "debugger/missing_op.h"

#include "debugger/mnemonics.h"

namespace k8 {

std::string missingOpcodeLine(Prefix prefix, int opcode) {
    return "OPCODE: " + std::string(prefixText(prefix)) + hex2(opcode) + " [" +
           std::to_string(opcode) + "] " + mnemonicOf(embeddedMnemonicTable(), opcode, prefix);
}

}  // namespace k8
