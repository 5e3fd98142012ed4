// Every opcode of every prefix state run on its own, in both CPU modes, against the opcode facts:
// the faithful CPU passes over exactly the opcodes the facts mark as not faithful (and the full
// Z80 over none), and each opcode takes the T-states and the length its facts give.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cpu/opcode_facts.h"
#include "support/machines.h"

namespace k8::test {
namespace {

// The bytes before the opcode of each prefix state (DDCB and FDCB: the CB and d too).
std::vector<int> bytesBefore(Prefix group) {
    switch (group) {
        case Prefix::None: return {};
        case Prefix::CB: return {0xCB};
        case Prefix::ED: return {0xED};
        case Prefix::DD: return {0xDD};
        case Prefix::FD: return {0xFD};
        case Prefix::DDCB: return {0xDD, 0xCB, 0x01};
        case Prefix::FDCB: return {0xFD, 0xCB, 0x01};
    }
    return {};
}

struct OpcodeRun {
    bool reported;
    int tStates;
    int length;  // how far PC moved
};

// One step of the opcode after its prefix bytes, with operands of 0 and registers that keep every
// access on harmless addresses.
OpcodeRun runOpcode(bool fullZ80, Prefix group, int op) {
    auto m = bareMachine(fullZ80);
    std::vector<int> bytes = bytesBefore(group);
    bytes.push_back(op);
    int address = kOrigin;
    for (int byte : bytes) {
        poke(*m, address++, {byte});
    }
    m->cpu.pc = kOrigin;
    m->cpu.sp = 0x9000;
    m->cpu.ix = m->cpu.iy = 0x8000;
    m->noHalt = true;
    const int tStates = step(*m);
    return {!m->unemulatedOpcodes.lines.empty(), tStates, m->cpu.pc - kOrigin};
}

std::string nameOf(const OpcodeFact& fact) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(fact.opcode));
    return std::string(prefixText(fact.group)) + digits + " " + fact.mnemonic;
}

const std::vector<Prefix> kGroups = {Prefix::None, Prefix::CB,   Prefix::ED,  Prefix::DD,
                                     Prefix::FD,   Prefix::DDCB, Prefix::FDCB};

// T-states and length as the facts of an instruction give them.
void expectTimingOf(const OpcodeFact& fact, const OpcodeRun& run, int extraTStates, int extraLength,
                    const std::string& name) {
    if (fact.tStatesOtherwise == 0) {
        EXPECT_EQ(run.tStates, fact.tStates + extraTStates) << name;
    } else {
        EXPECT_TRUE(run.tStates == fact.tStates + extraTStates ||
                    run.tStates == fact.tStatesOtherwise + extraTStates)
            << name << ": " << run.tStates << " T-states";
    }
    if (!fact.mayJump) {
        EXPECT_EQ(run.length, fact.length + extraLength) << name;
    }
}

TEST(EmulatedSets, FaithfulCpuPassesOverExactlyTheOpcodesTheFactsMarkNotFaithful) {
    for (Prefix group : kGroups) {
        for (int op = 0; op < 256; ++op) {
            const OpcodeFact& fact = opcodeFact(group, op);
            if (fact.kind == OpcodeKind::Prefix) {
                continue;  // leads on to another prefix state, run there
            }
            EXPECT_EQ(runOpcode(false, group, op).reported, !fact.faithful) << nameOf(fact);
        }
    }
}

TEST(EmulatedSets, UnprefixedOpcodesAreNeverReported) {
    for (int op = 0; op < 256; ++op) {
        const OpcodeFact& fact = opcodeFact(Prefix::None, op);
        EXPECT_TRUE(fact.faithful) << nameOf(fact);
        if (fact.kind != OpcodeKind::Prefix) {
            EXPECT_FALSE(runOpcode(false, Prefix::None, op).reported) << nameOf(fact);
        }
    }
}

TEST(EmulatedSets, FullZ80ReportsNothing) {
    for (Prefix group : kGroups) {
        for (int op = 0; op < 256; ++op) {
            EXPECT_FALSE(runOpcode(true, group, op).reported) << nameOf(opcodeFact(group, op));
        }
    }
}

// The forms after DD that the faithful CPU runs with T-states and a length of its own.
struct FaithfulDeparture {
    int op;
    int tStates;
    int length;
};

TEST(OpcodeTiming, FaithfulCpuTakesTheFactsTStatesAndLengths) {
    const FaithfulDeparture departures[] = {
        {0x26, 4, 2},   // LD IXH,n: nothing loaded, the operand runs as an instruction
        {0x5C, 19, 2},  // LD E,IXH
        {0x62, 19, 2},  // LD IXH,D
        {0x6F, 7, 2},   // LD IXL,A: A goes to L
        {0x7C, 19, 2},  // LD A,IXH
    };
    for (Prefix group : kGroups) {
        for (int op = 0; op < 256; ++op) {
            const OpcodeFact& fact = opcodeFact(group, op);
            if (fact.kind == OpcodeKind::Prefix) {
                continue;
            }
            const OpcodeRun run = runOpcode(false, group, op);
            const std::string name = nameOf(fact);
            if (!fact.faithful) {
                EXPECT_EQ(run.tStates, 2) << name;
                EXPECT_EQ(run.length, static_cast<int>(bytesBefore(group).size()) + 1) << name;
                continue;
            }
            const FaithfulDeparture* departure = nullptr;
            for (const FaithfulDeparture& d : departures) {
                if (group == Prefix::DD && d.op == op) {
                    departure = &d;
                }
            }
            if (departure != nullptr) {
                EXPECT_EQ(run.tStates, departure->tStates) << name;
                EXPECT_EQ(run.length, departure->length) << name;
            } else {
                expectTimingOf(fact, run, 0, 0, name);
            }
        }
    }
}

TEST(OpcodeTiming, FullZ80TakesTheFactsTStatesAndLengths) {
    for (Prefix group : kGroups) {
        for (int op = 0; op < 256; ++op) {
            const OpcodeFact& fact = opcodeFact(group, op);
            const std::string name = nameOf(fact);
            const OpcodeRun run = runOpcode(true, group, op);
            switch (fact.kind) {
                case OpcodeKind::Prefix: break;
                case OpcodeKind::Instruction:
                case OpcodeKind::NoOperation: expectTimingOf(fact, run, 0, 0, name); break;
                case OpcodeKind::PrefixAlone:
                    if (op == 0xDD || op == 0xED || op == 0xFD) {
                        // A further prefix byte starts the next step.
                        EXPECT_EQ(run.tStates, 4) << name;
                        EXPECT_EQ(run.length, 1) << name;
                    } else {
                        expectTimingOf(opcodeFact(Prefix::None, op), run, 4, 1, name);
                    }
                    break;
            }
        }
    }
}

}  // namespace
}  // namespace k8::test
