// The bare machine as the CPU sees it through BareBus: flat memory modulo 65536, port reads that
// answer the high byte of the address, writes and the OUTI store that go nowhere, and the report
// of an unemulated opcode in its own log.

#include <gtest/gtest.h>

#include "cpu/z80_ops.h"
#include "support/machines.h"

namespace k8::test {
namespace {

TEST(BareMachine, MemoryIsFlatAndWrapsModulo65536) {
    auto m = bareMachine();
    const BareBus bus{*m};
    for (int address : {0x0000, 0x4000, 0x8000, 0xC000, 0xFFFF}) {
        bus.write(address, address >> 8);
        EXPECT_EQ(m->memory[address], address >> 8);
    }
    bus.write(0x10002, 0x5A);
    EXPECT_EQ(m->memory[0x0002], 0x5A);
    EXPECT_EQ(bus.read(-1), 0xFF) << "the byte at 0xFFFF";
}

TEST(BareMachine, PortsReadTheHighAddressByteAndIgnoreWrites) {
    auto m = bareMachine();
    const BareBus bus{*m};
    EXPECT_EQ(bus.in(0x1258), 0x12);
    EXPECT_EQ(bus.in(0x00FE), 0x00);
    const auto before = m->memory;
    bus.out(0x33, 7);
    bus.storeOutiLatch(0x02, 0x00);
    EXPECT_EQ(m->memory, before);
    EXPECT_TRUE(m->unemulatedOpcodes.lines.empty());
}

TEST(BareMachine, InputInstructionReadsTheHighByteOfThePortAddress) {
    auto m = bareMachine(true);
    m->cpu.a = 0x47;
    poke(*m, 0x0100, {0xDB, 0x12});  // IN A,(0x12): the full Z80 forms A * 256 + n
    m->cpu.pc = 0x0100;
    EXPECT_EQ(step(*m), 11);
    EXPECT_EQ(m->cpu.a, 0x47);
}

TEST(BareMachine, AnUnemulatedOpcodeIsReportedInItsOwnLog) {
    auto m = bareMachine();
    poke(*m, 0x0100, {0xED, 0x77, 0x3C});
    m->cpu.pc = 0x0100;
    EXPECT_EQ(step(*m), 2);
    ASSERT_EQ(m->unemulatedOpcodes.lines.size(), 1u);
    EXPECT_EQ(m->unemulatedOpcodes.lines.back(), "OPCODE: ED77 [119] NO VALID!");
    EXPECT_EQ(m->cpu.pc, 0x0102);
}

}  // namespace
}  // namespace k8::test
