// The emulation pass runs instructions in runs up to the next event (the slice end, the end of a
// frame period, an instruction that ends the run) and waits at a HALT in one step. Whatever the
// program, a pass must leave exactly the machine that instruction-by-instruction steps leave:
// every register, R, the T-state counts, the frame counter, the sound samples placed by port
// writes, and the message log.

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "core/run/emulation.h"
#include "core/session/state_image.h"
#include "support/machines.h"

namespace k8 {
namespace {

struct Program {
    const char* name;
    std::vector<int> main;     // at 0x1000, where PC starts
    std::vector<int> handler;  // at 0x0038 (IM 1)
    bool noHalt;
    int32_t startPc = 0x1000;
    std::vector<int> atTop = {};  // at 0xFFFC
};

const Program kPrograms[] = {
    // EI; HALT; INC B; JR to the HALT, and EI; RET at 0x0038: the CPU waits at the HALT for
    // every frame interrupt.
    {"HaltsForEveryFrameInterrupt", {0xFB, 0x76, 0x04, 0x18, 0xFC}, {0xFB, 0xC9}, false},
    // The same with NOHALT on: the faithful HALT moves on at once.
    {"HaltsWithNoHalt", {0xFB, 0x76, 0x04, 0x18, 0xFC}, {0xFB, 0xC9}, true},
    // DI; HALT; JR to the HALT: the full Z80 sleeps for ever, the faithful HALT moves on whenever
    // a request is pending.
    {"SleepsWithInterruptsOff", {0xF3, 0x76, 0x18, 0xFD}, {0xC9}, false},
    // EI, then the frame period rewritten again and again through the CRTC (R15 = C, a short
    // period of 17 * C T-states): frame ends come every few hundred T-states, in the middle of
    // runs.
    {"RewritesTheFramePeriod",
     {0xFB, 0x0E, 0x10, 0x3E, 0x0F, 0xD3, 0x70, 0x79, 0xD3, 0x71, 0x0C, 0xCB, 0xE1, 0x18, 0xF4},
     {0xFB, 0xC9},
     false},
    // The interrupt routine writes the volume port as its first instruction, the main loop too:
    // each write places its samples by the slice's T-state count at that instruction.
    {"WritesTheVolumeRightAfterTheEntry",
     {0xFB, 0x3E, 0x3C, 0xD3, 0x06, 0x00, 0x00, 0x3D, 0x18, 0xF9},
     {0xD3, 0x06, 0xFB, 0xC9},
     false},
    // NOP NOP NOP NOP at 0xFFFC and JP 0xFFFC at 0: PC runs past the top of memory again and
    // again ("Overflow:PC!" each time).
    {"RunsOffTheTopOfMemory", {}, {}, true, 0xFFFC, {0x00, 0x00, 0x00, 0x00}},
};

void PrintTo(const Program& program, std::ostream* out) {
    *out << program.name;
}

std::unique_ptr<Machine> machineFor(const Program& program, bool fullZ80) {
    auto m = test::ramMachine();
    m->settings.fullZ80 = fullZ80;
    m->settings.noHalt = program.noHalt;
    m->settings.crtIt = true;  // the requests stay until taken
    auto put = [&m](int address, const std::vector<int>& bytes) {
        for (std::size_t k = 0; k < bytes.size(); ++k) {
            m->state.memory.bytes[readOffset(*m, address + static_cast<int>(k))] =
                static_cast<uint8_t>(bytes[k]);
        }
    };
    put(0x1000, program.main);
    put(0x0038, program.handler);
    put(0xFFFC, program.atTop);
    if (program.startPc == 0xFFFC) {
        put(0x0000, {0xC3, 0xFC, 0xFF});
    }
    test::setStart(*m, {.pc = program.startPc, .sp = 0x8000, .b = 0, .im = 1});
    m->state.cpu.r = 0x7E;  // so that the count wraps within the first slice
    enterEmulation(*m);
    return m;
}

// The pass as a whole, against steps until the slice has ended; then the next slice, from 0.
void compareSlices(const Program& program, bool fullZ80) {
    auto byPass = machineFor(program, fullZ80);
    auto bySteps = machineFor(program, fullZ80);
    for (int slice = 0; slice < 4; ++slice) {
        ASSERT_EQ(runPass(*byPass), PassResult::SliceEnded);
        while (bySteps->state.loop.sliceCycles <= kSliceLength) {
            runStep(*bySteps);
        }
        const MachineState& a = byPass->state;
        const MachineState& b = bySteps->state;
        ASSERT_EQ(a.cpu.pc, b.cpu.pc) << "slice " << slice;
        ASSERT_EQ(a.cpu.r, b.cpu.r) << "slice " << slice;
        ASSERT_EQ(a.cpu.cycles, b.cpu.cycles) << "slice " << slice;
        ASSERT_EQ(a.loop.sliceCycles, b.loop.sliceCycles) << "slice " << slice;
        ASSERT_EQ(a.loop.frameCounter, b.loop.frameCounter) << "slice " << slice;
        ASSERT_EQ(a.loop.totalCycles, b.loop.totalCycles) << "slice " << slice;
        ASSERT_TRUE(std::memcmp(stateBytes(a).data(), stateBytes(b).data(), kStateBytes) == 0)
            << "slice " << slice << ": the states differ";
        ASSERT_EQ(byPass->logs.message.lines, bySteps->logs.message.lines) << "slice " << slice;
        byPass->state.loop.sliceCycles = 0;
        bySteps->state.loop.sliceCycles = 0;
    }
}

class RunToEvent : public ::testing::TestWithParam<Program> {};

TEST_P(RunToEvent, FaithfulPassLeavesWhatStepsLeave) {
    compareSlices(GetParam(), false);
}

TEST_P(RunToEvent, FullZ80PassLeavesWhatStepsLeave) {
    compareSlices(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Programs, RunToEvent, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// The programs do what they are there for: the waits, the interrupts and the overflows happen.
TEST(RunToEvent, TheProgramsReachWhatTheyTest) {
    auto halting = machineFor(kPrograms[0], true);
    ASSERT_EQ(runPass(*halting), PassResult::SliceEnded);
    EXPECT_GE(halting->state.cpu.b, 1) << "frame interrupts took the CPU past its HALT";

    auto sleeping = machineFor(kPrograms[2], true);
    ASSERT_EQ(runPass(*sleeping), PassResult::SliceEnded);
    EXPECT_TRUE(sleeping->state.cpu.halted);
    EXPECT_EQ(sleeping->state.cpu.pc, 0x1002);

    auto overflowing = machineFor(kPrograms[5], false);
    ASSERT_EQ(runPass(*overflowing), PassResult::SliceEnded);
    ASSERT_FALSE(overflowing->logs.message.lines.empty());
    EXPECT_EQ(overflowing->logs.message.lines.back(), "Overflow:PC!");
}

}  // namespace
}  // namespace k8
