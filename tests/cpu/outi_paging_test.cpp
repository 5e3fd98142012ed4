// OUTI stores into the port latch without the port's effects, yet a paging latch that it changes
// must show in the very next memory access, as any paging change does.

#include <gtest/gtest.h>

#include "core/memory.h"
#include "core/tvc_bus.h"
#include "cpu/execute.h"

namespace k8 {
namespace {

TEST(Outi, APagingLatchItStoresTakesEffectAtOnce) {
    auto m = makeMachine();
    m->state.latches[0x02] = 0xB0;   // RAM in every page
    refreshPaging(*m);
    m->state.memory.bytes[0x2000] = 0x00;   // the byte OUTI sends: page 0 back to SYS
    m->state.memory.bytes[0x0000] = 0x99;   // U0
    m->state.memory.bytes[0x18000] = 0x42;  // SYS
    m->state.memory.bytes[0x1000] = 0xED;
    m->state.memory.bytes[0x1001] = 0xA3;
    m->state.cpu.pc = 0x1000;
    m->state.cpu.h = 0x20;
    m->state.cpu.l = 0x00;
    m->state.cpu.c = 0x02;
    m->state.cpu.b = 1;
    executeInstruction(TvcBus{*m});
    EXPECT_EQ(m->state.latches[0x02], 0);
    EXPECT_EQ(readWrapped(*m, 0x0000), 0x42) << "page 0 shows the system ROM again";
    EXPECT_EQ(m->state.cpu.b, 0);
    EXPECT_EQ(m->state.cpu.f.z, 1);
}

}  // namespace
}  // namespace k8
