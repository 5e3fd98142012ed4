/*
 * Turns the bytes at an address into one instruction's text. decode follows the prefix bytes to
 * the matching opcode fact and says where operands and displacement lie. disassemble writes
 * opcodes without a usable mnemonic as DB bytes and passes the rest to operandsFilledIn, which
 * swaps the mnemonic's placeholders for values or labels. No state is kept between calls.
 */
#include "core/debug/disassembler.h"

#include "core/hardware/memory.h"
#include "core/log/mnemonics.h"
#include "cpu/opcode_facts.h"

namespace k8 {

namespace {

// The 0 goes in only before a letter: C000 becomes 0C000H, 0102 becomes 0102H. `digits` must be
// upper case and not empty.
std::string withH(std::string digits) {
    if (digits[0] >= 'A' && digits[0] <= 'F') {
        digits.insert(digits.begin(), '0');
    }
    return digits + "H";
}

// A word operand: its label when it has one, else the number.
std::string addressText(int32_t value, const SymbolTable* symbols) {
    if (symbols != nullptr) {
        const std::string label = labelAt(*symbols, value);
        if (!label.empty()) {
            return label;
        }
    }
    return hexWordText(value);
}

// The byte is taken as signed: 0FEH gives -02H, 05H gives +05H. The negation is done in int, so
// 80H gives -80H without overflow.
std::string displacementText(int value) {
    const int8_t signedValue = static_cast<int8_t>(value);
    std::string text(1, signedValue < 0 ? '-' : '+');
    text += hexByteText(signedValue < 0 ? -signedValue : signedValue);
    return text;
}

struct Decoded {
    const OpcodeFact* fact = nullptr;
    int operandsAt = 1;       // index of the first operand byte
    int displacementAt = -1;  // index of the displacement byte, when there is one
};

Decoded decode(const std::array<uint8_t, kLongestInstruction>& b) {
    const OpcodeFact& first = opcodeFact(Prefix::None, b[0]);
    if (first.kind != OpcodeKind::Prefix) {
        return {&first, 1, -1};
    }
    const Prefix group = b[0] == 0xCB   ? Prefix::CB
                         : b[0] == 0xED ? Prefix::ED
                         : b[0] == 0xDD ? Prefix::DD
                                        : Prefix::FD;
    const OpcodeFact& second = opcodeFact(group, b[1]);
    if (second.kind == OpcodeKind::Prefix) {
        // DD CB d op or FD CB d op.
        const Prefix bits = group == Prefix::DD ? Prefix::DDCB : Prefix::FDCB;
        // The displacement stands before the opcode here: in DD CB 05 46 it is b[2] and the opcode
        // b[3]. operandsAt 4 is past the array, so these mnemonics must hold no n, nn or e.
        return {&opcodeFact(bits, b[3]), 4, 2};
    }
    if (second.kind == OpcodeKind::PrefixAlone) {
        return {&second, 1, -1};
    }
    // A displacement pushes the other operands back by one: DD 36 05 10 has d at index 2 and n at
    // index 3.
    const bool indexed = second.mnemonic.find("+d)") != std::string::npos;
    return {&second, indexed ? 3 : 2, indexed ? 2 : -1};
}

bool isLower(char ch) {
    return ch >= 'a' && ch <= 'z';
}

// The mnemonic with its placeholders filled in from the bytes.
std::string operandsFilledIn(const std::string& mnemonic, const Decoded& decoded,
                             const Instruction& instruction, const SymbolTable* symbols) {
    const auto& b = instruction.bytes;
    // Jumps and calls lose the brackets around nn; a load keeps them, since there they mean
    // memory.
    const bool absoluteJump = mnemonic.rfind("JP ", 0) == 0 || mnemonic.rfind("CALL ", 0) == 0;
    std::string text;
    int next = decoded.operandsAt;
    for (std::size_t k = 0; k < mnemonic.size();) {
        if (mnemonic.compare(k, 6, "(PC+e)") == 0) {
            // The offset counts from the end of the two-byte instruction: at 0100H, 0FEH leads
            // back to 0100H. The mask wraps targets past either end of the 64K.
            const int32_t target =
                (instruction.address + 2 + static_cast<int8_t>(b[next])) & 0xFFFF;
            text += addressText(target, symbols);
            k += 6;
            continue;
        }
        if (absoluteJump && mnemonic.compare(k, 4, "(nn)") == 0) {
            text += addressText(b[next] | (b[next + 1] << 8), symbols);
            k += 4;
            continue;
        }
        if (!isLower(mnemonic[k])) {
            // The typographic apostrophe of EX AF,AF' (three bytes of UTF-8) as a plain one.
            if (mnemonic.compare(k, 3, "\u2019") == 0) {
                text += '\'';
                k += 3;
            } else {
                text += mnemonic[k++];
            }
            continue;
        }
        std::size_t end = k;
        while (end < mnemonic.size() && isLower(mnemonic[end])) {
            ++end;
        }
        const std::string word = mnemonic.substr(k, end - k);
        if (word == "nn") {
            text += addressText(b[next] | (b[next + 1] << 8), symbols);
            next += 2;
        } else if (word == "n") {
            text += hexByteText(b[next]);
            next += 1;
        } else if (word == "d" && text.size() > 0 && text.back() == '+') {
            // displacementText brings its own sign, so the plus already copied goes: (IX+d) with
            // 0FEH becomes (IX-02H). `next` stays, as operandsAt is already past the displacement.
            text.pop_back();
            text += displacementText(b[decoded.displacementAt]);
        } else {
            text += word;
        }
        k = end;
    }
    return text;
}

}  // namespace

std::string hexWordText(int32_t value) {
    return withH(hexWord(value & 0xFFFF));
}

std::string hexByteText(int32_t value) {
    return withH(hexByte(value & 0xFF));
}

std::string bytesText(const Instruction& instruction) {
    std::string text;
    for (int k = 0; k < instruction.length; ++k) {
        text += hexByte(instruction.bytes[k]);
    }
    return text;
}

Instruction disassemble(const std::array<uint8_t, kLongestInstruction>& bytes, int32_t address,
                        const SymbolTable* symbols) {
    Instruction instruction;
    instruction.address = address & 0xFFFF;
    instruction.bytes = bytes;
    const Decoded decoded = decode(bytes);
    const OpcodeFact& fact = *decoded.fact;
    if (fact.kind == OpcodeKind::PrefixAlone) {
        instruction.length = 1;
        instruction.text = "DB " + hexByteText(bytes[0]);
        return instruction;
    }
    instruction.length = fact.length;
    if (fact.kind == OpcodeKind::NoOperation || fact.mnemonic.empty()) {
        instruction.text = "DB " + hexByteText(bytes[0]) + "," + hexByteText(bytes[1]);
        return instruction;
    }
    instruction.text = operandsFilledIn(fact.mnemonic, decoded, instruction, symbols);
    return instruction;
}

Instruction disassembleAt(const Machine& m, int32_t address, const SymbolTable* symbols) {
    std::array<uint8_t, kLongestInstruction> bytes{};
    // The length is known only after decoding, so the longest case is read; bytes past `length`
    // stay in the result.
    for (int k = 0; k < kLongestInstruction; ++k) {
        bytes[k] = static_cast<uint8_t>(readWrapped(m, address + k));
    }
    return disassemble(bytes, address, symbols);
}

}  // namespace k8
