// readBlock: the CPU's view of a run of addresses, as readWrapped gives it byte by byte, across
// page boundaries and past 0xFFFF.

#include <gtest/gtest.h>

#include <vector>

#include "core/hardware/memory.h"
#include "support/machines.h"

namespace k8 {
namespace {

TEST(ReadBlock, GivesTheCpuViewAcrossPagesAndPastTheTop) {
    auto m = test::ramMachine();
    test::poke(*m, 0x3FFE, {0x11, 0x22, 0x33, 0x44});
    test::poke(*m, 0xFFFE, {0x55, 0x66});
    test::poke(*m, 0x0000, {0x77, 0x88});
    std::vector<uint8_t> block(4, 0);
    readBlock(*m, 0x3FFE, block.size(), block.data());
    EXPECT_EQ(block, (std::vector<uint8_t>{0x11, 0x22, 0x33, 0x44}));
    readBlock(*m, 0xFFFE, block.size(), block.data());
    EXPECT_EQ(block, (std::vector<uint8_t>{0x55, 0x66, 0x77, 0x88}));

    // Every byte of the image different from its neighbours, and the paging of the running
    // system (port 0x02 = 0x70: page 0 RAM, page 3 the system ROM): the whole view, from an
    // address that is no page boundary, is what readWrapped gives byte by byte.
    for (std::size_t k = 0; k < m->state.memory.bytes.size(); ++k) {
        m->state.memory.bytes[k] = static_cast<uint8_t>(k ^ (k >> 8) ^ (k >> 16));
    }
    m->state.latches[0x02] = 0x70;
    refreshPaging(*m);
    std::vector<uint8_t> whole(0x10000, 0);
    readBlock(*m, 0x19EF, whole.size(), whole.data());
    for (int k = 0; k < 0x10000; ++k) {
        ASSERT_EQ(whole[k], readWrapped(*m, 0x19EF + k)) << "address " << ((0x19EF + k) & 0xFFFF);
    }
}

}  // namespace
}  // namespace k8
