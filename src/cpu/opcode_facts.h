#pragma once
// What each opcode is, written once: for every prefix state and opcode byte, its mnemonic, the
// length and T-states of its instruction, and whether the faithful CPU emulates it. Three things
// are made from these facts:
//   - the mnemonic table that the programs embed (tools/mnemonic_table writes its text at build
//     time: one line per entry that has a mnemonic);
//   - the report of an opcode that the faithful CPU passes over (missingOpcodeLine), which finds
//     the opcode's entry by its index, in constant time;
//   - the CPU tests, which run every opcode in both CPU modes and compare the executors with the
//     facts.
// The lengths and T-states are those of the timing table (opcode_timing.h), which the executors
// read at compile time: the facts copy them, so each is written once.
//
// An entry of group G and opcode op stands for the bytes of G's prefix state followed by op: for
// DDCB and FDCB, DD or FD, CB, the displacement, then op.

#include <cstdint>
#include <string>

#include "cpu/cpu_state.h"
#include "cpu/opcode_timing.h"

namespace k8 {

enum class OpcodeKind : uint8_t {
    Instruction,  // a Z80 instruction (the starred mnemonics are the unofficial ones)
    Prefix,       // a prefix byte: CB, DD, ED, FD unprefixed, and CB after DD or FD
    NoOperation,  // an ED opcode with no instruction: the full Z80 takes 2 bytes, 8 T-states
    PrefixAlone,  // an opcode after DD or FD with no indexed form: the full Z80 takes the prefix
                  // as a 4 T-state no-operation and then runs the opcode unprefixed
};

struct OpcodeFact {
    Prefix group = Prefix::None;
    uint8_t opcode = 0;
    OpcodeKind kind = OpcodeKind::Instruction;
    // The mnemonic table's text. For a prefix byte, the prefix it starts ("CB" for opcode CB,
    // "DDCB" for CB after DD); empty when the table has no line for the pair.
    std::string mnemonic;
    // An instruction's bytes (prefixes, displacement and operands included) and T-states (the
    // prefixes' included). A conditional instruction takes tStates when its jump, call or return
    // happens or its block step repeats, tStatesOtherwise when not (0: one count only). A prefix
    // byte is 1 byte of 0 T-states: the instruction it starts counts them.
    uint8_t length = 0;
    uint8_t tStates = 0;
    uint8_t tStatesOtherwise = 0;
    // PC may end elsewhere than on the byte after the instruction: a jump, call, return or
    // restart, a HALT that waits, a block instruction that repeats.
    bool mayJump = false;
    // The faithful CPU runs it (a prefix byte: consumes it); it passes over every other opcode
    // as a one-byte, 2 T-state no-operation after a report.
    bool faithful = false;
};

// The entry of a prefix state and an opcode byte (0..255).
const OpcodeFact& opcodeFact(Prefix group, int opcode);

// Every entry, in the order of kOpcodeTimings (opcode_timing.h).
const OpcodeFact* allOpcodeFacts();

}  // namespace k8
