// Flag rules of single instructions that the shared-operation tests do not reach: the
// accumulator rotates, SCF, CCF and CPL, RRD and RLD, which register pair each 16-bit
// arithmetic opcode takes, and the faithful CPU's flag cells 5 and 3 across every prefixed group
// (the Z80 vectors leave them out of the comparison). Every flag that an instruction does not name
// must keep its value, so each case runs from all flags clear and from all flags set.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "cpu/z80_ops.h"
#include "support/machines.h"

namespace k8::test {
namespace {

// Flags after an instruction: 0 or 1 for a flag it sets, kKept for one it must leave alone.
constexpr int kKept = -1;

struct FlagRule {
    const char* name;
    std::vector<int> bytes;
    int a;
    int carryIn;  // C before, the other flags as the run has them
    int aAfter;
    int s, z, h, pv, n, c;
};

Flags allFlags(int value) {
    const auto v = static_cast<uint8_t>(value);
    return Flags{v, v, v, v, v, v, v, v};
}

void expectFlag(int got, int rule, int before, const char* flag, const FlagRule& k) {
    EXPECT_EQ(got, rule == kKept ? before : rule) << k.name << ": " << flag << " from " << before;
}

TEST(FaithfulFlagRules, AccumulatorInstructionsSetOnlyTheirFlags) {
    const FlagRule rules[] = {
        {"RLCA", {0x07}, 0x81, 0, 0x03, kKept, kKept, 0, kKept, 0, 1},
        {"RRCA", {0x0F}, 0x01, 0, 0x80, kKept, kKept, 0, kKept, 0, 1},
        {"RLA with C", {0x17}, 0x40, 1, 0x81, kKept, kKept, 0, kKept, 0, 0},
        {"RRA with C", {0x1F}, 0x01, 1, 0x80, kKept, kKept, 0, kKept, 0, 1},
        {"SCF", {0x37}, 0x12, 0, 0x12, kKept, kKept, 0, kKept, 0, 1},
        {"CCF from 0", {0x3F}, 0x12, 0, 0x12, kKept, kKept, 0, kKept, 0, 1},
        {"CCF from 1", {0x3F}, 0x12, 1, 0x12, kKept, kKept, 1, kKept, 0, 0},
        {"CPL", {0x2F}, 0x5A, 0, 0xA5, kKept, kKept, 1, kKept, 1, kKept},
    };
    for (int others : {0, 1}) {
        for (const FlagRule& k : rules) {
            auto m = bareMachine();
            CpuState& c = m->cpu;
            c.a = k.a;
            c.f = allFlags(others);
            c.f.c = static_cast<uint8_t>(k.carryIn);
            const Flags before = c.f;
            poke(*m, kOrigin, {k.bytes[0]});
            c.pc = kOrigin;
            EXPECT_EQ(step(*m), 4) << k.name;
            EXPECT_EQ(c.a, k.aAfter) << k.name;
            expectFlag(c.f.s, k.s, before.s, "S", k);
            expectFlag(c.f.z, k.z, before.z, "Z", k);
            expectFlag(c.f.h, k.h, before.h, "H", k);
            expectFlag(c.f.pv, k.pv, before.pv, "P/V", k);
            expectFlag(c.f.n, k.n, before.n, "N", k);
            expectFlag(c.f.c, k.c, before.c, "C", k);
        }
    }
}

struct DigitCase {
    const char* name;
    int opcode;
    int a, memory;
    int aAfter, memoryAfter;
    int s, z, pv;
};

TEST(FaithfulFlagRules, DigitRotatesSetTheFlagsOfAAndKeepCarry) {
    const DigitCase cases[] = {
        {"RRD to zero", 0x67, 0x00, 0x40, 0x00, 0x04, 0, 1, 1},
        {"RRD negative", 0x67, 0x80, 0x21, 0x81, 0x02, 1, 0, 1},
        {"RLD odd parity", 0x6F, 0x10, 0x3A, 0x13, 0xA0, 0, 0, 0},
        {"RLD negative", 0x6F, 0xF0, 0x1C, 0xF1, 0xC0, 1, 0, 0},
    };
    for (int carry : {0, 1}) {
        for (const DigitCase& k : cases) {
            auto m = bareMachine();
            CpuState& c = m->cpu;
            c.a = k.a;
            c.f = allFlags(1);
            c.f.c = static_cast<uint8_t>(carry);
            setHL(c, 0x8000);
            poke(*m, 0x8000, {k.memory});
            poke(*m, kOrigin, {0xED, k.opcode});
            c.pc = kOrigin;
            EXPECT_EQ(step(*m), 18) << k.name;
            EXPECT_EQ(c.a, k.aAfter) << k.name;
            EXPECT_EQ(peek(*m, 0x8000), k.memoryAfter) << k.name;
            EXPECT_EQ(c.f.s, k.s) << k.name;
            EXPECT_EQ(c.f.z, k.z) << k.name;
            EXPECT_EQ(c.f.pv, k.pv) << k.name;
            EXPECT_EQ(c.f.h + c.f.n, 0) << k.name;
            EXPECT_EQ(c.f.c, carry) << k.name;
        }
    }
}

enum class Target { HL, IX, IY };

struct PairCase {
    const char* name;
    std::vector<int> bytes;
    Target target;
    int result;  // with BC 0x1111, DE 0x2222, HL 0x3000, SP 0x0400, IX 0x5000, IY 0x6000, C = 1
    int tStates;
};

// Which pair each opcode adds or subtracts: ADD HL/IX/IY,rr (rr = BC, DE, itself, SP), ADC and
// SBC HL,rr.
TEST(FaithfulFlagRules, SixteenBitArithmeticTakesThePairOfItsOpcode) {
    const PairCase cases[] = {
        {"ADD HL,BC", {0x09}, Target::HL, 0x4111, 11},
        {"ADD HL,DE", {0x19}, Target::HL, 0x5222, 11},
        {"ADD HL,HL", {0x29}, Target::HL, 0x6000, 11},
        {"ADD HL,SP", {0x39}, Target::HL, 0x3400, 11},
        {"ADD IX,BC", {0xDD, 0x09}, Target::IX, 0x6111, 15},
        {"ADD IX,DE", {0xDD, 0x19}, Target::IX, 0x7222, 15},
        {"ADD IX,IX", {0xDD, 0x29}, Target::IX, 0xA000, 15},
        {"ADD IX,SP", {0xDD, 0x39}, Target::IX, 0x5400, 15},
        {"ADD IY,BC", {0xFD, 0x09}, Target::IY, 0x7111, 15},
        {"ADD IY,DE", {0xFD, 0x19}, Target::IY, 0x8222, 15},
        {"ADD IY,IY", {0xFD, 0x29}, Target::IY, 0xC000, 15},
        {"ADD IY,SP", {0xFD, 0x39}, Target::IY, 0x6400, 15},
        {"ADC HL,BC", {0xED, 0x4A}, Target::HL, 0x4112, 15},
        {"ADC HL,DE", {0xED, 0x5A}, Target::HL, 0x5223, 15},
        {"ADC HL,HL", {0xED, 0x6A}, Target::HL, 0x6001, 15},
        {"ADC HL,SP", {0xED, 0x7A}, Target::HL, 0x3401, 15},
        {"SBC HL,BC", {0xED, 0x42}, Target::HL, 0x1EEE, 15},
        {"SBC HL,DE", {0xED, 0x52}, Target::HL, 0x0DDD, 15},
        {"SBC HL,HL", {0xED, 0x62}, Target::HL, 0xFFFF, 15},
        {"SBC HL,SP", {0xED, 0x72}, Target::HL, 0x2BFF, 15},
    };
    for (const PairCase& k : cases) {
        auto m = bareMachine();
        CpuState& c = m->cpu;
        setBC(c, 0x1111);
        setDE(c, 0x2222);
        setHL(c, 0x3000);
        c.sp = 0x0400;
        c.ix = 0x5000;
        c.iy = 0x6000;
        c.f.c = 1;
        for (std::size_t i = 0; i < k.bytes.size(); ++i) {
            poke(*m, kOrigin + static_cast<int>(i), {k.bytes[i]});
        }
        c.pc = kOrigin;
        EXPECT_EQ(step(*m), k.tStates) << k.name;
        const int got = k.target == Target::HL ? pairHL(c) : k.target == Target::IX ? c.ix : c.iy;
        EXPECT_EQ(got, k.result) << k.name;
        if (k.target != Target::HL) {
            EXPECT_EQ(pairHL(c), 0x3000) << k.name << " leaves HL alone";
        }
    }
}

struct ProgramCase {
    const char* name;
    std::vector<int> bytes;
};

// Two starting states: cells 5 and 3 clear with operands whose results have those bits set, and
// the other way round. Returns the two cells after one instruction.
std::pair<int, int> bitsFiveAndThreeAfter(bool fullZ80, int variant, const ProgramCase& k) {
    auto m = bareMachine(fullZ80);
    CpuState& c = cpuOf(*m);
    const int v = variant == 0 ? 0x28 : 0x01;
    for (int code : {0, 1, 7}) {
        reg8(c, code) = v;
    }
    setDE(c, 0x9000);
    setHL(c, 0x8000);
    c.ix = c.iy = 0x8000;
    c.sp = 0x7000;
    c.i = c.r = v;
    c.memptr = variant == 0 ? 0x2828 : 0x0101;
    poke(*m, 0x8000, {v, v});
    c.f.f5 = c.f.f3 = static_cast<uint8_t>(variant);
    for (std::size_t i = 0; i < k.bytes.size(); ++i) {
        poke(*m, kOrigin + static_cast<int>(i), {k.bytes[i]});
    }
    c.pc = kOrigin;
    step(*m);
    return {c.f.f5, c.f.f3};
}

TEST(FaithfulFlagCells, NoInstructionOfAnyGroupChangesBitsFiveAndThree) {
    const ProgramCase cases[] = {
        {"ADD HL,BC", {0x09}},
        {"INC (HL)", {0x34}},
        {"DEC (HL)", {0x35}},
        {"AND (HL)", {0xA6}},
        {"OR n", {0xF6, 0x28}},
        {"XOR B", {0xA8}},
        {"SUB n", {0xD6, 0x10}},
        {"SBC A,C", {0x99}},
        {"ADC A,n", {0xCE, 0x00}},
        {"RRCA", {0x0F}},
        {"RRA", {0x1F}},
        {"RLCA", {0x07}},
        {"DEC B", {0x05}},
        {"AND n", {0xE6, 0x28}},
        {"SCF", {0x37}},
        {"RLC A", {0xCB, 0x07}},
        {"SRL (HL)", {0xCB, 0x3E}},
        {"BIT 5,A", {0xCB, 0x6F}},
        {"BIT 3,(HL)", {0xCB, 0x5E}},
        {"NEG", {0xED, 0x44}},
        {"ADC HL,BC", {0xED, 0x4A}},
        {"SBC HL,DE", {0xED, 0x52}},
        {"IN A,(C)", {0xED, 0x78}},
        {"LD A,I", {0xED, 0x57}},
        {"LD A,R", {0xED, 0x5F}},
        {"RRD", {0xED, 0x67}},
        {"RLD", {0xED, 0x6F}},
        {"LDI", {0xED, 0xA0}},
        {"LDDR", {0xED, 0xB8}},
        {"CPI", {0xED, 0xA1}},
        {"CPIR", {0xED, 0xB1}},
        {"OUTI", {0xED, 0xA3}},
        {"ADD IX,BC", {0xDD, 0x09}},
        {"INC (IX+0)", {0xDD, 0x34, 0x00}},
        {"DEC (IY+1)", {0xFD, 0x35, 0x01}},
        {"ADD A,(IX+0)", {0xDD, 0x86, 0x00}},
        {"CP (IY+0)", {0xFD, 0xBE, 0x00}},
        {"XOR (IX+1)", {0xDD, 0xAE, 0x01}},
        {"ADD IY,DE", {0xFD, 0x19}},
        {"RLC (IX+0)", {0xDD, 0xCB, 0x00, 0x06}},
        {"BIT 5,(IX+0)", {0xDD, 0xCB, 0x00, 0x6E}},
        {"RR (IY+1)", {0xFD, 0xCB, 0x01, 0x1E}},
        {"BIT 3,(IY+0)", {0xFD, 0xCB, 0x00, 0x5E}},
    };
    for (const ProgramCase& k : cases) {
        bool fullChangesThem = false;
        for (int variant : {0, 1}) {
            EXPECT_EQ(bitsFiveAndThreeAfter(false, variant, k), std::make_pair(variant, variant))
                << k.name << " starting with the cells at " << variant;
            fullChangesThem |=
                bitsFiveAndThreeAfter(true, variant, k) != std::make_pair(variant, variant);
        }
        // The case is only worth something if a CPU that sets the bits would be caught.
        EXPECT_TRUE(fullChangesThem) << k.name << " never sets the bits on the full Z80 either";
    }
}

// IN r,(C): the byte of port C into r, S and Z of it, P/V its parity, H = 0, N = 0, C kept.
}  // namespace
}  // namespace k8::test
