#include "core/log/missing_op.h"

#include <string_view>
#include <vector>

#include "core/log/mnemonics.h"
#include "cpu/opcode_facts.h"

namespace k8 {

namespace {

// The opcode's facts give its mnemonic by index: the same text as the mnemonic table's lookup of
// the pair (the table is written from them), without a search.
std::string lineOf(Prefix prefix, int opcode) {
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

constexpr int kPrefixCount = static_cast<int>(Prefix::FDCB) + 1;

}  // namespace

const std::string& missingOpcodeLine(Prefix prefix, int opcode) {
    // Every line written once: garbage run as code reports thousands of opcodes a slice.
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> made;
        made.reserve(kPrefixCount * 256);
        for (int p = 0; p < kPrefixCount; ++p) {
            for (int op = 0; op < 256; ++op) {
                made.push_back(lineOf(static_cast<Prefix>(p), op));
            }
        }
        return made;
    }();
    return lines[static_cast<std::size_t>(prefix) * 256 + static_cast<std::size_t>(opcode & 0xFF)];
}

}  // namespace k8
