// OUTI stores into the port latch without the port's effects, yet a paging latch that it changes
// must show in the very next memory access, as any paging change does.

#include <gtest/gtest.h>

#include "core/memory.h"
#include "cpu/execute.h"

namespace k8 {
namespace {

TEST(Outi, APagingLatchItStoresTakesEffectAtOnce) {
    auto m = makeMachine();
    m->latches[0x02] = 0xB0;   // RAM in every page
    refreshPaging(*m);
    m->memory.bytes[0x2000] = 0x00;   // the byte OUTI sends: page 0 back to SYS
    m->memory.bytes[0x0000] = 0x99;   // U0
    m->memory.bytes[0x18000] = 0x42;  // SYS
    m->memory.bytes[0x1000] = 0xED;
    m->memory.bytes[0x1001] = 0xA3;
    m->cpu.pc = 0x1000;
    m->cpu.h = 0x20;
    m->cpu.l = 0x00;
    m->cpu.c = 0x02;
    m->cpu.b = 1;
    executeInstruction(*m);
    EXPECT_EQ(m->latches[0x02], 0);
    EXPECT_EQ(readWrapped(*m, 0x0000), 0x42) << "page 0 shows the system ROM again";
    EXPECT_EQ(m->cpu.b, 0);
    EXPECT_EQ(m->cpu.f.z, 1);
}

}  // namespace
}  // namespace k8
