// Loading a cassette file changes the program bytes in RAM and nothing else: no register, no
// latch, no interrupt or loop value, whatever the machine was doing.

#include <gtest/gtest.h>

#include "core/memory.h"
#include "media/cassette.h"
#include "media_test_support.h"

namespace k8 {
namespace {

TEST(CassetteLoad, OnlyTheProgramBytesChange) {
    test::TempDir dir;
    auto m = test::mediaMachine(dir);
    m->state.cpu.pc = 0x1234;
    m->state.cpu.sp = 0x4321;
    m->state.cpu.iff1 = 1;
    m->state.cpu.im = 1;
    m->state.latches[0x02] = 0x70;
    refreshPaging(*m);
    m->state.loop.intRequest = 1;
    m->state.loop.sliceCycles = 5000;
    m->state.loop.framePeriod = 3400;
    std::fill(m->state.memory.bytes.begin(), m->state.memory.bytes.begin() + kMemoryImageSize, 0xEE);

    for (std::size_t program : {std::size_t{1}, std::size_t{0x4000}, std::size_t{0x9000}}) {
        SCOPED_TRACE(testing::Message() << "program bytes " << program);
        const test::SnapshotFields before = test::stateOf(*m);
        const int32_t sliceCycles = m->state.loop.sliceCycles;
        const int32_t framePeriod = m->state.loop.framePeriod;
        std::vector<uint8_t> file = test::patternBytes(kCassetteHeaderSize, 0x5D);
        const std::vector<uint8_t> bytes = test::patternBytes(program, 0x21);
        file.insert(file.end(), bytes.begin(), bytes.end());
        test::writeFile(dir / "prog.cas", file);

        loadCas(*m, "prog.cas");

        test::SnapshotFields expected = before;
        std::copy(bytes.begin(), bytes.end(), expected.memory.begin() + kCassetteStart);
        test::expectSameState(test::stateOf(*m), expected);
        EXPECT_EQ(m->state.loop.sliceCycles, sliceCycles);
        EXPECT_EQ(m->state.loop.framePeriod, framePeriod);
        EXPECT_TRUE(m->notices.queue.empty()) << test::noticeTexts(*m);
        // A long program reaches U1, U2 and U3 at their own CPU addresses.
        if (program > 0x8000) {
            EXPECT_EQ(m->state.memory.bytes[0x8000], bytes[0x8000 - kCassetteStart]);
            EXPECT_EQ(readWrapped(*m, 0x8000), bytes[0x8000 - kCassetteStart]) << "page 2 shows U2";
        }
    }
}

}  // namespace
}  // namespace k8
