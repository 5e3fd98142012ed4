#include "core/log/missing_op.h"

#include <string_view>

#include "core/log/mnemonics.h"
#include "cpu/opcode_facts.h"

namespace k8 {

// The opcode's facts give its mnemonic by index: the same text as the mnemonic table's lookup of
// the pair (the table is written from them), without a search, so that even memory full of
// unemulated opcodes costs one index per report.
std::string missingOpcodeLine(Prefix prefix, int opcode) {
    const std::string& mnemonic = opcodeFact(prefix, opcode).mnemonic;
    std::string line;
    line.reserve(48);
    line += "OPCODE: ";
    line += prefixText(prefix);
    line += hexByte(opcode);
    line += " [";
    line += std::to_string(opcode);
    line += "] ";
    line += mnemonic.empty() ? std::string_view("NO VALID!") : std::string_view(mnemonic);
    return line;
}

}  // namespace k8
