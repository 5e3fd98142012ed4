// The faithful CPU at the edges: instructions that end past the top of the address space, word
// operands and indexed addresses that wrap, the displacement byte read by every DD and FD
// instruction, the block instructions' last iterations, and R with bit 7 set.

#include <gtest/gtest.h>

#include <vector>

#include "cpu/z80_ops.h"
#include "support/machines.h"

namespace k8::test {
namespace {

void load(BareMachine& m, int address, const std::vector<int>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        poke(m, address + static_cast<int>(i), {bytes[i]});
    }
    m.cpu.pc = address;
}

struct TopCase {
    const char* name;
    int start;
    std::vector<int> bytes;  // from start on, wrapping past 0xFFFF
    int pcAfter;
    int tStates;
};

// PC advances by plain addition; the emulation pass folds and reports what ends above 0xFFFF.
TEST(FaithfulProgramCounter, InstructionsEndingPastTheTopLeavePcAbove) {
    const TopCase cases[] = {
        {"LD BC,nn", 0xFFFE, {0x01, 0x34, 0x12}, 0x10001, 10},
        {"LD A,n", 0xFFFF, {0x3E, 0x55}, 0x10001, 7},
        {"JR forward", 0xFFFE, {0x18, 0x10}, 0x10010, 12},
        {"DJNZ forward", 0xFFF0, {0x10, 0x7F}, 0x10071, 13},
        {"LD IX,nn", 0xFFFD, {0xDD, 0x21, 0x34, 0x12}, 0x10001, 14},
        {"SET 0,(IX+0)", 0xFFFC, {0xDD, 0xCB, 0x00, 0xC6}, 0x10000, 23},
        {"ED 00 reported", 0xFFFE, {0xED, 0x00}, 0x10000, 2},
        {"DD CB 00 07 reported", 0xFFFC, {0xDD, 0xCB, 0x00, 0x07}, 0x10000, 2},
    };
    for (const TopCase& k : cases) {
        auto m = bareMachine();
        m->cpu.ix = 0x8000;
        m->cpu.b = 2;
        load(*m, k.start, k.bytes);
        EXPECT_EQ(step(*m), k.tStates) << k.name;
        EXPECT_EQ(m->cpu.pc, k.pcAfter) << k.name;
        EXPECT_EQ(m->cpu.prefix, Prefix::None) << k.name;
    }
    auto m = bareMachine();
    load(*m, 0xFFFE, {0x01, 0x34, 0x12});
    step(*m);
    EXPECT_EQ(pairBC(m->cpu), 0x1234) << "the high operand byte comes from 0x0000";
}

struct WordCase {
    const char* name;
    std::vector<int> bytes;
    int stored;  // the word expected at 0xFFFF (low) and 0x0000 (high), or -1 for a load
};

// LD (nn),rr and LD rr,(nn) with nn = 0xFFFF: the high byte goes to or comes from 0x0000.
TEST(FaithfulMemoryOperands, WordsAtTheTopOfTheAddressSpaceWrap) {
    const WordCase stores[] = {
        {"LD (nn),HL", {0x22, 0xFF, 0xFF}, 0x1122},
        {"LD (nn),BC", {0xED, 0x43, 0xFF, 0xFF}, 0x3344},
        {"LD (nn),SP", {0xED, 0x73, 0xFF, 0xFF}, 0x5566},
        {"LD (nn),IX", {0xDD, 0x22, 0xFF, 0xFF}, 0x7788},
        {"LD (nn),IY", {0xFD, 0x22, 0xFF, 0xFF}, 0x99AA},
    };
    for (const WordCase& k : stores) {
        auto m = bareMachine();
        CpuState& c = m->cpu;
        setHL(c, 0x1122);
        setBC(c, 0x3344);
        c.sp = 0x5566;
        c.ix = 0x7788;
        c.iy = 0x99AA;
        load(*m, kOrigin, k.bytes);
        step(*m);
        EXPECT_EQ(peek(*m, 0xFFFF), k.stored & 0xFF) << k.name;
        EXPECT_EQ(peek(*m, 0x0000), k.stored >> 8) << k.name;
    }

    const std::vector<std::vector<int>> loads = {{0x2A, 0xFF, 0xFF},
                                                 {0xED, 0x5B, 0xFF, 0xFF},
                                                 {0xED, 0x7B, 0xFF, 0xFF},
                                                 {0xDD, 0x2A, 0xFF, 0xFF},
                                                 {0xFD, 0x2A, 0xFF, 0xFF}};
    for (const auto& bytes : loads) {
        auto m = bareMachine();
        CpuState& c = m->cpu;
        poke(*m, 0xFFFF, {0xCD});
        poke(*m, 0x0000, {0xAB});
        load(*m, kOrigin, bytes);
        step(*m);
        const int loaded = bytes[0] == 0x2A   ? pairHL(c)
                           : bytes[1] == 0x5B ? pairDE(c)
                           : bytes[1] == 0x7B ? c.sp
                           : bytes[0] == 0xDD ? c.ix
                                              : c.iy;
        EXPECT_EQ(loaded, 0xABCD) << "load " << bytes[0] << " " << bytes[1];
    }
}

TEST(FaithfulMemoryOperands, ExchangeWithTheStackThroughIndexWrapsAtTheTop) {
    for (int prefix : {0xDD, 0xFD}) {
        auto m = bareMachine();
        CpuState& c = m->cpu;
        int32_t& xy = prefix == 0xDD ? c.ix : c.iy;
        xy = 0x1234;
        c.sp = 0xFFFF;
        poke(*m, 0xFFFF, {0xCD});
        poke(*m, 0x0000, {0xAB});
        load(*m, kOrigin, {prefix, 0xE3});
        EXPECT_EQ(step(*m), 23);
        EXPECT_EQ(xy, 0xABCD);
        EXPECT_EQ(peek(*m, 0xFFFF), 0x34);
        EXPECT_EQ(peek(*m, 0x0000), 0x12);
        EXPECT_EQ(c.sp, 0xFFFF);
    }
}

struct IndexedAddressCase {
    const char* name;
    std::vector<int> bytes;
    int base;
    int address;  // where the instruction must store 0x5A (or read it from)
    bool stores;
};

TEST(FaithfulMemoryOperands, IndexedAddressesAreTakenModulo65536) {
    const IndexedAddressCase cases[] = {
        {"LD (IX+127),n past the top", {0xDD, 0x36, 0x7F, 0x5A}, 0xFFF0, 0x006F, true},
        {"LD (IY-128),A below zero", {0xFD, 0x77, 0x80}, 0x0010, 0xFF90, true},
        {"LD B,(IX-1) at the top", {0xDD, 0x46, 0xFF}, 0x0000, 0xFFFF, false},
        {"LD L,(IY+1) past the top", {0xFD, 0x6E, 0x01}, 0xFFFF, 0x0000, false},
    };
    for (const IndexedAddressCase& k : cases) {
        auto m = bareMachine();
        CpuState& c = m->cpu;
        c.ix = c.iy = k.base;
        c.a = 0x5A;
        if (!k.stores) {
            poke(*m, k.address, {0x5A});
        }
        load(*m, kOrigin, k.bytes);
        EXPECT_EQ(step(*m), 19) << k.name;
        if (k.stores) {
            EXPECT_EQ(peek(*m, k.address), 0x5A) << k.name;
        } else {
            EXPECT_EQ(k.bytes[1] == 0x46 ? c.b : c.l, 0x5A) << k.name;
            EXPECT_EQ(k.bytes[0] == 0xDD ? c.ix : c.iy, k.base) << k.name << ": plain H and L";
        }
    }
}

struct DisplacementCase {
    const char* name;
    std::vector<int> bytes;
    int displacement;
};

// Every DD and FD instruction reads the byte after its opcode as a signed displacement before it
// decodes, used or not; the bit group takes d from the byte after CB.
TEST(FaithfulDisplacement, ReadFromTheByteAfterTheOpcodeWhetherUsedOrNot) {
    const DisplacementCase cases[] = {
        {"ADD IX,BC", {0xDD, 0x09, 0x80}, -128},     {"LD IX,nn", {0xDD, 0x21, 0x34, 0x12}, 0x34},
        {"LD A,(IY-2)", {0xFD, 0x7E, 0xFE}, -2},     {"JP (IY)", {0xFD, 0xE9, 0x7F}, 127},
        {"DD 00 reported", {0xDD, 0x00, 0xFF}, -1},  {"SET 0,(IX+5)", {0xDD, 0xCB, 0x05, 0xC6}, 5},
        {"RR (IY-3)", {0xFD, 0xCB, 0xFD, 0x1E}, -3},
    };
    for (const DisplacementCase& k : cases) {
        auto m = bareMachine();
        m->cpu.ix = m->cpu.iy = 0x8000;
        m->cpu.displacement = 99;
        load(*m, kOrigin, k.bytes);
        step(*m);
        EXPECT_EQ(m->cpu.displacement, k.displacement) << k.name;
    }
}

// Steps of a block instruction at kOrigin until it ends; the T-states of each.
std::vector<int> runBlock(BareMachine& m, int opcode) {
    load(m, kOrigin, {0xED, opcode});
    std::vector<int> tStates;
    do {
        tStates.push_back(step(m));
        EXPECT_EQ(m.cpu.prefix, Prefix::None);
        if (m.cpu.pc == kOrigin) {
            EXPECT_EQ(m.cpu.f.pv, 1) << "P/V is 1 while the instruction repeats";
        }
    } while (m.cpu.pc == kOrigin && tStates.size() < 100);
    return tStates;
}

TEST(FaithfulBlockInstructions, CpirThatFindsNothingEndsWithPvClear) {
    auto m = bareMachine();
    CpuState& c = m->cpu;
    poke(*m, 0x8000, {1, 2, 3});
    c.a = 9;
    c.f.c = 1;
    setHL(c, 0x8000);
    setBC(c, 3);
    EXPECT_EQ(runBlock(*m, 0xB1), (std::vector<int>{21, 21, 16}));
    EXPECT_EQ(c.pc, kOrigin + 2);
    EXPECT_EQ(c.f.z, 0);
    EXPECT_EQ(c.f.pv, 0);
    EXPECT_EQ(c.f.n, 1);
    EXPECT_EQ(c.f.c, 1);
    EXPECT_EQ(pairBC(c), 0);
    EXPECT_EQ(pairHL(c), 0x8003);
}

TEST(FaithfulBlockInstructions, CpirThatMatchesTheLastByteEndsWithZeroSetAndPvClear) {
    auto m = bareMachine();
    CpuState& c = m->cpu;
    poke(*m, 0x8000, {1, 2, 3});
    c.a = 3;
    setHL(c, 0x8000);
    setBC(c, 3);
    EXPECT_EQ(runBlock(*m, 0xB1), (std::vector<int>{21, 21, 16}));
    EXPECT_EQ(c.f.z, 1);
    EXPECT_EQ(c.f.pv, 0);
    EXPECT_EQ(pairBC(c), 0);
}

TEST(FaithfulBlockInstructions, LddrCopiesDownwardsOneByteAStep) {
    auto m = bareMachine();
    CpuState& c = m->cpu;
    poke(*m, 0x8000, {0x11, 0x22});
    setHL(c, 0x8001);
    setDE(c, 0x9001);
    setBC(c, 2);
    c.f.h = c.f.n = 1;
    EXPECT_EQ(runBlock(*m, 0xB8), (std::vector<int>{21, 16}));
    EXPECT_EQ(peek(*m, 0x9000), 0x11);
    EXPECT_EQ(peek(*m, 0x9001), 0x22);
    EXPECT_EQ(pairHL(c), 0x7FFF);
    EXPECT_EQ(pairDE(c), 0x8FFF);
    EXPECT_EQ(pairBC(c), 0);
    EXPECT_EQ(c.f.pv + c.f.h + c.f.n, 0);
}

// A repeating block instruction whose ED byte is the last byte of the address space: PC goes
// back onto 0xFFFF, an address like any other between steps.
TEST(FaithfulBlockInstructions, RepeatingFromTheTopGoesBackOntoTheEdByte) {
    auto m = bareMachine();
    CpuState& c = m->cpu;
    poke(*m, 0x8000, {0x11, 0x22});
    setHL(c, 0x8000);
    setDE(c, 0x9000);
    setBC(c, 2);
    load(*m, 0xFFFF, {0xED, 0xB0});
    EXPECT_EQ(step(*m), 21);
    EXPECT_EQ(c.pc, 0xFFFF);
    EXPECT_EQ(step(*m), 16);
    EXPECT_EQ(c.pc, 0x0001);
    EXPECT_EQ(peek(*m, 0x9001), 0x22);
}

TEST(FaithfulRefresh, BitSevenStaysThroughPrefixesAndLoadAFromR) {
    auto m = bareMachine();
    CpuState& c = m->cpu;
    c.r = 0xFF;
    c.iff2 = 1;
    load(*m, kOrigin, {0xED, 0x5F});  // LD A,R: both counts first
    step(*m);
    EXPECT_EQ(c.a, 0x81);
    EXPECT_EQ(c.r, 0x81);
    EXPECT_EQ(c.f.s, 1);
    EXPECT_EQ(c.f.pv, 1) << "P/V = IFF2, as LD A,I";
    EXPECT_EQ(c.f.h + c.f.n, 0);
    c.iff2 = 0;
    load(*m, kOrigin, {0xED, 0x5F});
    step(*m);
    EXPECT_EQ(c.f.pv, 0);

    c.r = 0xFE;
    load(*m, kOrigin, {0xDD, 0xCB, 0x00, 0x07});  // reported: still two counts
    step(*m);
    EXPECT_EQ(c.r, 0x80);
}

}  // namespace
}  // namespace k8::test
