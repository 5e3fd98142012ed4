// Whatever memory holds, the CPU keeps its pace: every instruction ends within the longest
// instruction's time, so a timing slice ends near 125,000 T-states and the emulation pass comes
// back to the front end. A long run of DD/FD prefix bytes must not turn into one endless
// instruction (each redundant prefix is a 4 T-state step of its own).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/hardware/memory.h"
#include "core/run/emulation.h"

namespace k8 {
namespace {

// The longest single step: an interrupt entry (11 T-states) before a 23 T-state instruction.
constexpr int32_t kLongestStep = 11 + 23;

struct FillCase {
    const char* name;
    std::vector<uint8_t> pattern;  // repeated over the 64 KB
    bool fullZ80;
};

void PrintTo(const FillCase& fill, std::ostream* out) {
    *out << fill.name;
}

class SliceEndsWhateverMemoryHolds : public ::testing::TestWithParam<FillCase> {};

TEST_P(SliceEndsWhateverMemoryHolds, WithinOneInstruction) {
    const FillCase& fill = GetParam();
    std::unique_ptr<Machine> m = makeMachine();
    m->state.latches[0x02] = 0xB0;  // RAM in every page: MemoryImage 0..0xFFFF is the CPU's view
    m->settings.fullZ80 = fill.fullZ80;
    refreshPaging(*m);
    for (int address = 0; address < 0x10000; ++address) {
        m->state.memory.bytes[address] = fill.pattern[address % fill.pattern.size()];
    }
    // A plain byte at the very end, so a faulty CPU still ends its prefix chain (after 64 K
    // prefixes) instead of hanging the test.
    m->state.memory.bytes[0xFFFF] = 0x00;
    enterEmulation(*m);

    ASSERT_EQ(runPass(*m), PassResult::SliceEnded);
    EXPECT_LE(m->state.loop.sliceCycles, kSliceLength + kLongestStep);
    EXPECT_LT(m->state.cpu.pc & 0xFFFF, 0xFFFF) << "the slice reached the end of memory in one go";
}

INSTANTIATE_TEST_SUITE_P(
    Prefixes, SliceEndsWhateverMemoryHolds,
    ::testing::Values(FillCase{"DDFaithful", {0xDD}, false}, FillCase{"DDFullZ80", {0xDD}, true},
                      FillCase{"FDFaithful", {0xFD}, false}, FillCase{"FDFullZ80", {0xFD}, true},
                      FillCase{"DDFDFullZ80", {0xDD, 0xFD}, true},
                      FillCase{"EDDDFullZ80", {0xDD, 0xED}, true}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace k8
