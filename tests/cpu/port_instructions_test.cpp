// The port instructions through C and OUTI, whose port traffic and flags the Z80 vectors do not
// show: IN r,(C) sets the flags of the byte for every register and gives the port layer C alone,
// OUT (C),r writes every register, and OUTI stores into the latch of port C without the port's
// effects, yet a paging latch that it changes shows in the very next memory access.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/hardware/memory.h"
#include "cpu/execute.h"
#include "cpu/z80_ops.h"
#include "support/machines.h"

namespace k8::test {
namespace {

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
                CpuState& c = cpuOf(*m);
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
    setBC(cpuOf(*m), 0x5A44);
    poke(*m, kOrigin, {0xED, 0x78});
    cpuOf(*m).pc = kOrigin;
    step(*m);
    EXPECT_EQ(cpuOf(*m).a, 0x00);
}

TEST(FaithfulPorts, OutputThroughCWritesEveryRegister) {
    const int opcodes[] = {0x41, 0x49, 0x51, 0x59, 0x61, 0x69, 0x79};
    for (int op : opcodes) {
        auto m = makeMachine();
        refreshPaging(*m);
        CpuState& c = cpuOf(*m);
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
            CpuState& c = cpuOf(*m);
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

TEST(Outi, APagingLatchItStoresTakesEffectAtOnce) {
    auto m = makeMachine();
    m->state.latches[0x02] = 0xB0;  // RAM in every page
    refreshPaging(*m);
    m->state.memory.bytes[0x2000] = 0x00;   // the byte OUTI sends: page 0 back to SYS
    m->state.memory.bytes[0x0000] = 0x99;   // U0
    m->state.memory.bytes[0x18000] = 0x42;  // SYS
    m->state.memory.bytes[0x1000] = 0xED;
    m->state.memory.bytes[0x1001] = 0xA3;
    cpuOf(*m).pc = 0x1000;
    cpuOf(*m).h = 0x20;
    cpuOf(*m).l = 0x00;
    cpuOf(*m).c = 0x02;
    cpuOf(*m).b = 1;
    executeInstruction(TvcBus{*m});
    EXPECT_EQ(m->state.latches[0x02], 0);
    EXPECT_EQ(readWrapped(*m, 0x0000), 0x42) << "page 0 shows the system ROM again";
    EXPECT_EQ(cpuOf(*m).b, 0);
    EXPECT_EQ(cpuOf(*m).f.z, 1);
}

}  // namespace
}  // namespace k8::test
