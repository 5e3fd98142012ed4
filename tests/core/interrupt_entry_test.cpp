// The interrupt entry on the TVC: the return address pushed through the current paging, the jump
// to 0x0038, the T-states and the refresh count; IFF1, IFF2 and the request flag left alone.

#include <gtest/gtest.h>

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/run/interrupts.h"
#include "support/machines.h"

namespace k8 {
namespace {

TEST(InterruptEntry, PushesPcThroughThePagingAndJumpsTo0038) {
    auto m = test::machineWithoutRoms();
    portOut(*m, 0x02, 0x04);  // page 1 (0x4000-0x7FFF) shows video RAM
    test::setStart(*m, {.pc = 0x1234,
                        .sp = 0x8000,
                        .r = 0x85,
                        .iff1 = 1,
                        .iff2 = 1,
                        .cycles = 4,
                        .intRequest = 1});
    acceptInterrupt(*m);
    EXPECT_EQ(m->state.cpu.sp, 0x7FFE);
    EXPECT_EQ(m->state.memory.bytes[readOffset(*m, 0x7FFF)], 0x12);
    EXPECT_EQ(m->state.memory.bytes[readOffset(*m, 0x7FFE)], 0x34);
    EXPECT_EQ(m->state.memory.bytes[kVid0 + 0x3FFF], 0x12) << "the write went to video RAM";
    EXPECT_EQ(m->state.memory.bytes[0x7FFF], 0) << "not to U1";
    EXPECT_EQ(m->state.cpu.pc, 0x0038);
    EXPECT_EQ(m->state.cpu.cycles, 15);
    EXPECT_EQ(m->state.cpu.r, 0x86);
    EXPECT_EQ(m->state.cpu.iff1, 1);
    EXPECT_EQ(m->state.cpu.iff2, 1);
    EXPECT_EQ(m->state.loop.intRequest, 1);
}

TEST(InterruptEntry, StackPointerWrapsAndRKeepsBit7) {
    auto m = test::machineWithoutRoms();
    portOut(*m, 0x02, 0xB0);  // RAM in every page
    test::setStart(*m, {.pc = 0xBEEF, .sp = 0x0001, .r = 0xFF});
    acceptInterrupt(*m);
    EXPECT_EQ(m->state.cpu.sp, 0xFFFF);
    EXPECT_EQ(m->state.memory.bytes[0x0000], 0xBE);
    EXPECT_EQ(m->state.memory.bytes[0xFFFF], 0xEF);
    EXPECT_EQ(m->state.cpu.r, 0x80);
}

}  // namespace
}  // namespace k8
