// Volume samples drawn by a TVC program's own OUT to port 0x06: placed by the slice's T-state
// count before the instruction, with the latch already holding the new value, in both builds.

#include <gtest/gtest.h>

#include "core/slice.h"
#include "core/memory.h"
#include "sound/wave.h"
#include "support/test_support.h"

namespace k8 {
namespace {

constexpr int kProgram = 0x1000;

TEST(VolumeSamplesFromTheCpu, AnOutToPort6DrawsAtTheSliceCountBeforeIt) {
    struct Case {
        int32_t sliceCycles;
        int value;
        int first;
        int level;
    };
    const Case cases[] = {
        {0, 0x3C, 0, 248},
        {71, 0x3C, 0, 248},
        {1420, 0x14, 10, 168},
        {124999, 0x3F, 880, 248},   // 880.3: the last place a write in the slice can reach
    };
    test::TempDir dir;
    test::writeTestRomSet(dir.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "SliceCycles " << c.sliceCycles);
        auto m = test::coldMachine(dir.path());
        loadWaveTemplate(*m);
        m->state.latches[0x02] = 0x10;   // RAM U0 in page 0
        refreshPaging(*m);
        m->state.memory.bytes[kProgram] = 0xD3;   // OUT (0x06),A
        m->state.memory.bytes[kProgram + 1] = 0x06;
        m->state.cpu.pc = kProgram;
        m->state.cpu.a = c.value;
        m->state.cpu.iff1 = 0;
        enterEmulation(*m);
        m->state.loop.sliceCycles = c.sliceCycles;
        runStep(*m);
        ASSERT_EQ(m->state.cpu.pc, kProgram + 2);
        EXPECT_EQ(m->state.latches[0x06], c.value);
        EXPECT_EQ(m->state.loop.sliceCycles, c.sliceCycles + 11);
        for (int i = 0; i < kWaveSamples; ++i) {
            const bool drawn = i >= c.first && i < c.first + 16;
            ASSERT_EQ(m->state.wave[kWaveDataOffset + i], drawn ? c.level : 0x80) << "sample " << i;
        }
        // No tone (port 5 is 0): the slice plays exactly these samples, then they are cleared.
        test::SoundRecorder recorder;
        finishSlice(*m, recorder);
        ASSERT_EQ(recorder.blocks.size(), 1u);
        EXPECT_EQ(recorder.blocks[0][c.first], c.level);
        EXPECT_EQ(m->state.wave[kWaveDataOffset + c.first], 0x80);
        EXPECT_EQ(m->state.loop.sliceCycles, 0);
    }
}

}  // namespace
}  // namespace k8
