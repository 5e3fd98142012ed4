// The faithful CPU's flag cells 5 and 3 across every prefixed group (the Z80 vectors leave them
// out of the comparison), and the port instructions through C and OUTI, whose port traffic and
// flags the vectors do not show.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/machines.h"
#include "cpu/z80_ops.h"

namespace k8::test {
namespace {

constexpr int kOrigin = 0x4000;

struct ProgramCase {
    const char* name;
    std::vector<int> bytes;
};

// Two starting states: cells 5 and 3 clear with operands whose results have those bits set, and
// the other way round. Returns the two cells after one instruction.
std::pair<int, int> bitsFiveAndThreeAfter(bool fullZ80, int variant, const ProgramCase& k) {
    auto m = bareMachine(fullZ80);
    CpuState& c = m->cpu;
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
        {"ADD HL,BC", {0x09}},        {"INC (HL)", {0x34}},         {"DEC (HL)", {0x35}},
        {"AND (HL)", {0xA6}},         {"OR n", {0xF6, 0x28}},       {"XOR B", {0xA8}},
        {"SUB n", {0xD6, 0x10}},      {"SBC A,C", {0x99}},          {"ADC A,n", {0xCE, 0x00}},
        {"RRCA", {0x0F}},             {"RRA", {0x1F}},              {"RLCA", {0x07}},
        {"DEC B", {0x05}},            {"AND n", {0xE6, 0x28}},              {"SCF", {0x37}},
        {"RLC A", {0xCB, 0x07}},      {"SRL (HL)", {0xCB, 0x3E}},   {"BIT 5,A", {0xCB, 0x6F}},
        {"BIT 3,(HL)", {0xCB, 0x5E}}, {"NEG", {0xED, 0x44}},        {"ADC HL,BC", {0xED, 0x4A}},
        {"SBC HL,DE", {0xED, 0x52}},  {"IN A,(C)", {0xED, 0x78}},   {"LD A,I", {0xED, 0x57}},
        {"LD A,R", {0xED, 0x5F}},     {"RRD", {0xED, 0x67}},        {"RLD", {0xED, 0x6F}},
        {"LDI", {0xED, 0xA0}},        {"LDDR", {0xED, 0xB8}},       {"CPI", {0xED, 0xA1}},
        {"CPIR", {0xED, 0xB1}},       {"OUTI", {0xED, 0xA3}},       {"ADD IX,BC", {0xDD, 0x09}},
        {"INC (IX+0)", {0xDD, 0x34, 0x00}},  {"DEC (IY+1)", {0xFD, 0x35, 0x01}},
        {"ADD A,(IX+0)", {0xDD, 0x86, 0x00}}, {"CP (IY+0)", {0xFD, 0xBE, 0x00}},
        {"XOR (IX+1)", {0xDD, 0xAE, 0x01}},   {"ADD IY,DE", {0xFD, 0x19}},
        {"RLC (IX+0)", {0xDD, 0xCB, 0x00, 0x06}}, {"BIT 5,(IX+0)", {0xDD, 0xCB, 0x00, 0x6E}},
        {"RR (IY+1)", {0xFD, 0xCB, 0x01, 0x1E}},  {"BIT 3,(IY+0)", {0xFD, 0xCB, 0x00, 0x5E}},
    };
    for (const ProgramCase& k : cases) {
        bool fullChangesThem = false;
        for (int variant : {0, 1}) {
            EXPECT_EQ(bitsFiveAndThreeAfter(false, variant, k), std::make_pair(variant, variant))
                << k.name << " starting with the cells at " << variant;
            fullChangesThem |= bitsFiveAndThreeAfter(true, variant, k) != std::make_pair(variant, variant);
        }
        // The case is only worth something if a CPU that sets the bits would be caught.
        EXPECT_TRUE(fullChangesThem) << k.name << " never sets the bits on the full Z80 either";
    }
}

// IN r,(C): the byte of port C into r, S and Z of it, P/V its parity, H = 0, N = 0, C kept.
struct InputCase {
    int value;
    int s, z, pv;
};

TEST(FaithfulPorts, InputThroughCSetsTheFlagsOfTheByteForEveryRegister) {
    const InputCase values[] = {{0x00, 0, 1, 1}, {0x80, 1, 0, 0}, {0x03, 0, 0, 1}, {0x7F, 0, 0, 0}};
    const int opcodes[] = {0x40, 0x48, 0x50, 0x58, 0x60, 0x68, 0x78};
    for (int carry : {0, 1}) {
        for (const InputCase& k : values) {
            for (int op : opcodes) {
                auto m = makeMachine();
                refreshPaging(*m);
                CpuState& c = m->state.cpu;
                setBC(c, 0x1244);
                m->state.latches[0x44] = static_cast<uint8_t>(k.value);
                c.f = Flags{};
                c.f.c = static_cast<uint8_t>(carry);
                poke(*m, kOrigin, {0xED, op});
                c.pc = kOrigin;
                EXPECT_EQ(step(*m), 12);
                EXPECT_EQ(reg8(c, (op >> 3) & 7), k.value) << "ED " << op;
                EXPECT_EQ(c.f.s, k.s) << "ED " << op << " value " << k.value;
                EXPECT_EQ(c.f.z, k.z) << "ED " << op << " value " << k.value;
                EXPECT_EQ(c.f.pv, k.pv) << "ED " << op << " value " << k.value;
                EXPECT_EQ(c.f.h, 0) << "ED " << op;
                EXPECT_EQ(c.f.n, 0) << "ED " << op;
                EXPECT_EQ(c.f.c, carry) << "ED " << op;
                EXPECT_EQ(c.pc, kOrigin + 2);
            }
        }
    }
}

// On the bare machine a port answers the high byte of the address it is given: C alone has
// none, B * 256 + C would answer B.
TEST(FaithfulPorts, InputThroughCGivesThePortLayerCAlone) {
    auto m = bareMachine();
    setBC(m->cpu, 0x5A44);
    poke(*m, kOrigin, {0xED, 0x78});
    m->cpu.pc = kOrigin;
    step(*m);
    EXPECT_EQ(m->cpu.a, 0x00);
}

TEST(FaithfulPorts, OutputThroughCWritesEveryRegister) {
    const int opcodes[] = {0x41, 0x49, 0x51, 0x59, 0x61, 0x69, 0x79};
    for (int op : opcodes) {
        auto m = makeMachine();
        refreshPaging(*m);
        CpuState& c = m->state.cpu;
        setBC(c, 0x1233);
        setDE(c, 0x4455);
        setHL(c, 0x6677);
        c.a = 0x88;
        const CpuState before = c;
        poke(*m, kOrigin, {0xED, op});
        c.pc = kOrigin;
        EXPECT_EQ(step(*m), 12);
        EXPECT_EQ(m->state.latches[0x33], reg8(c, (op >> 3) & 7)) << "ED " << op;
        EXPECT_EQ(packFlagsExact(c.f), packFlagsExact(before.f)) << "OUT changes no flag";
        EXPECT_EQ(m->state.latches[0x12], 0) << "B is no part of the port number";
    }
}

struct OutiCase {
    int b;
    int bAfter, s, z, h, pv;
};

// OUTI: the byte at HL into the latch of port C, then B = dec8(B) with all of dec8's flags.
TEST(FaithfulOuti, StoresIntoPortCAndDecrementsBWithItsFlags) {
    const OutiCase cases[] = {
        {0x01, 0x00, 0, 1, 0, 0}, {0x80, 0x7F, 0, 0, 1, 1}, {0x00, 0xFF, 1, 0, 1, 0},
        {0x10, 0x0F, 0, 0, 1, 0}, {0x82, 0x81, 1, 0, 0, 0},
    };
    for (int carry : {0, 1}) {
        for (const OutiCase& k : cases) {
            auto m = ramMachine();
            CpuState& c = m->state.cpu;
            poke(*m, 0xFFFF, {0x5D});
            setHL(c, 0xFFFF);
            c.b = k.b;
            c.c = 0x33;
            c.f = Flags{};
            c.f.n = 0;
            c.f.c = static_cast<uint8_t>(carry);
            poke(*m, kOrigin, {0xED, 0xA3});
            c.pc = kOrigin;
            EXPECT_EQ(step(*m), 16);
            EXPECT_EQ(m->state.latches[0x33], 0x5D) << "B " << k.b;
            EXPECT_EQ(c.b, k.bAfter) << "B " << k.b;
            EXPECT_EQ(c.f.s, k.s) << "B " << k.b;
            EXPECT_EQ(c.f.z, k.z) << "B " << k.b;
            EXPECT_EQ(c.f.h, k.h) << "B " << k.b;
            EXPECT_EQ(c.f.pv, k.pv) << "B " << k.b;
            EXPECT_EQ(c.f.n, 1) << "B " << k.b;
            EXPECT_EQ(c.f.c, carry) << "B " << k.b;
            EXPECT_EQ(pairHL(c), 0x0000) << "HL wraps past the top";
            EXPECT_EQ(c.pc, kOrigin + 2);
        }
    }
}

}  // namespace
}  // namespace k8::test
