// CPU speed, in both CPU modes (faithful and full Z80):
//  - Exerciser: the long CP/M workload (cpm_workload.asm: ALU work, loads, 16-bit arithmetic,
//    block moves, jumps, calls, returns) and the broad instruction mix (instruction_mix.asm:
//    every group of documented instructions), each run once per iteration on a bare machine, in
//    runs of instructions as the exerciser mode (kestrel8fd-run --cpm) runs it;
//  - WholeMachineSlice: the same workload on the whole TVC machine through the emulation pass
//    (paging, frame counter, slice ends), unpaced and with nothing drawn, a slice per iteration;
//  - IdleAtPrompt: the free firmware at its prompt after the cold start, the CPU waiting in HALT
//    for the frame interrupts, one emulated second (25 slices) per iteration;
// and the whole machine running through memory full of opcodes that the faithful CPU reports.
// Counters per iteration, the same on every host: Z80_instructions (the exerciser only; the
// emulation pass does not count them) and T_states. Rates: MIPS (Z80 instructions per second),
// emulated_MHz (T-states per second / 10^6) and x_real_time (emulated_MHz / 3.125).
//
//   bench_cpu --benchmark_min_time=2

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/buses/bare_machine.h"
#include "core/buses/tvc_bus.h"
#include "core/hardware/memory.h"
#include "core/hardware/reset.h"
#include "core/run/slice.h"
#include "cpu/execute.h"
#include "cpu/run_instructions.h"
#include "cpu/z80_ops.h"

namespace {

constexpr double kTvcClockMHz = 3.125;
constexpr int kProgramStart = 0x0100;
constexpr int kBdosEntry = 0x0005;
constexpr int kMemoryTop = 0xFE00;

std::vector<uint8_t> programFile(const char* path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<uint8_t> workload() {
    return programFile(K8_BENCH_WORKLOAD);
}

// The workload at 0x0100 with a RET at 0x0005 (the BDOS calls print nothing here) and, at
// 0x0000 where it ends, a jump back to its start, so that it runs for ever.
template <k8::CpuBus Bus>
void loadWorkload(Bus bus, const std::vector<uint8_t>& program) {
    for (std::size_t k = 0; k < program.size(); ++k) {
        bus.write(kProgramStart + static_cast<int>(k), program[k]);
    }
    const int stub[] = {0xC3, 0x00, 0x01, 0x00, 0x00, 0xC9};
    for (int k = 0; k < 6; ++k) {
        bus.write(k, stub[k]);
    }
    bus.cpu().pc = kProgramStart;
    bus.cpu().sp = kMemoryTop;
}

// Per iteration: the instructions (none when negative: the emulation pass does not count them)
// and T-states of all iterations, divided by their number; as rates, per second of the timed
// loop.
void report(benchmark::State& state, int64_t instructions, int64_t tStates) {
    const auto perIteration = [&](int64_t total) {
        return benchmark::Counter(static_cast<double>(total), benchmark::Counter::kAvgIterations);
    };
    const auto rate = [](double total) {
        return benchmark::Counter(total, benchmark::Counter::kIsRate);
    };
    if (instructions >= 0) {
        state.counters["Z80_instructions"] = perIteration(instructions);
        state.counters["MIPS"] = rate(static_cast<double>(instructions) / 1e6);
    }
    state.counters["T_states"] = perIteration(tStates);
    state.counters["emulated_MHz"] = rate(static_cast<double>(tStates) / 1e6);
    state.counters["x_real_time"] = rate(static_cast<double>(tStates) / 1e6 / kTvcClockMHz);
}

// Counts the instructions of a run and ends it where the workload returns to 0x0000. (The
// exerciser mode also stops at the BDOS entry to serve the call; here the BDOS is the RET alone.)
struct WorkloadWatch {
    int64_t instructions = 0;
    void before(int64_t) { ++instructions; }
    bool stops(int64_t pc) const { return pc == 0; }
};

// A run's T-states are counted up to this between two looks at PC (no overflow).
constexpr int32_t kLongestRun = 1 << 30;

// The workload from its start with 0x0000 on the stack, in runs of instructions as the exerciser
// mode runs it, until PC reaches 0x0000 (the return to CP/M). Returns its T-states.
template <k8::CpuBus Bus>
int64_t runWorkload(Bus bus, WorkloadWatch& watch) {
    k8::CpuState& c = bus.cpu();
    int64_t tStates = 0;
    do {
        k8::foldPc(c.pc);
        c.cycles = 0;
        c.runLimit = kLongestRun;
        k8::runInstructions(bus, watch);
        tStates += c.cycles;
    } while ((c.pc & 0xFFFF) != 0);
    return tStates;
}

void BM_Exerciser(benchmark::State& state, bool fullZ80, const char* path) {
    const std::vector<uint8_t> program = programFile(path);
    if (program.empty()) {
        state.SkipWithError("the program is not in the build directory");
        return;
    }
    auto machine = std::make_unique<k8::BareMachine>();
    k8::BareMachine& m = *machine;
    WorkloadWatch watch;
    int64_t tStates = 0;
    for (auto _ : state) {
        state.PauseTiming();
        *machine = k8::BareMachine{};
        m.fullZ80 = fullZ80;
        loadWorkload(k8::BareBus{m}, program);
        k8::pushWord(k8::BareBus{m}, 0x0000);
        state.ResumeTiming();
        tStates += fullZ80 ? runWorkload(k8::FullZ80BareBus{{m}}, watch)
                           : runWorkload(k8::FaithfulBareBus{{m}}, watch);
    }
    report(state, watch.instructions, tStates);
}

// Whole slices with nothing shown or played (the default SliceHost), a slice per iteration.
void runSlices(benchmark::State& state, k8::Machine& m, int slicesPerIteration) {
    m.settings.stepByStep = false;
    m.settings.breakpoint = false;
    k8::SliceHost headless;
    int64_t tStates = 0;
    for (auto _ : state) {
        const int64_t before = m.state.loop.totalCycles;
        for (int k = 0; k < slicesPerIteration; ++k) {
            k8::runSlice(m, headless);
        }
        tStates += m.state.loop.totalCycles - before;
    }
    report(state, -1, tStates);
}

// The whole machine: the program in RAM (paging port 0x02 = 0xB0 maps U0-U3), interrupts off
// (the frame counter still requests them), one emulation pass per slice of 125,000 T-states.
void BM_WholeMachineSlice(benchmark::State& state, bool fullZ80) {
    const std::vector<uint8_t> program = workload();
    if (program.empty()) {
        state.SkipWithError("the workload is not in the build directory");
        return;
    }
    auto machine = k8::makeMachine();
    k8::Machine& m = *machine;
    m.settings.fullZ80 = fullZ80;
    m.state.latches[0x02] = 0xB0;
    k8::refreshPaging(m);
    loadWorkload(k8::TvcBus{m}, program);
    m.state.cpu.iff1 = m.state.cpu.iff2 = 0;
    k8::enterEmulation(m);
    runSlices(state, m, 1);
}

// The free firmware cold-started from the build directory and left at its prompt (8 slices
// reach it), then one emulated second of the idle machine per iteration.
void BM_IdleAtPrompt(benchmark::State& state, bool fullZ80) {
    auto machine = k8::makeMachine();
    k8::Machine& m = *machine;
    m.directory = K8_BIN_DIR;
    m.settings.fullZ80 = fullZ80;
    if (!k8::coldStart(m).ok) {
        state.SkipWithError("the firmware is not in the build directory");
        return;
    }
    k8::enterEmulation(m);
    k8::SliceHost headless;
    for (int k = 0; k < 10; ++k) {
        k8::runSlice(m, headless);
    }
    runSlices(state, m, 25);
}

// The whole machine with memory full of ED bytes in the faithful mode: every ED ED is an opcode
// that the CPU does not emulate, reported in the message log and passed over, 62,500 times a
// slice. The report names the opcode by its index in the opcode facts.
void BM_UnemulatedOpcodes(benchmark::State& state) {
    auto machine = k8::makeMachine();
    k8::Machine& m = *machine;
    m.state.latches[0x02] = 0xB0;
    k8::refreshPaging(m);
    for (int address = 0; address < 0x10000; ++address) {
        k8::writeWrapped(m, address, 0xED);
    }
    m.state.cpu.iff1 = m.state.cpu.iff2 = 0;
    k8::enterEmulation(m);
    runSlices(state, m, 1);
}

BENCHMARK_CAPTURE(BM_Exerciser, Faithful, false, K8_BENCH_WORKLOAD)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Exerciser, FullZ80, true, K8_BENCH_WORKLOAD)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Exerciser, MixFaithful, false, K8_BENCH_INSTRUCTION_MIX)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Exerciser, MixFullZ80, true, K8_BENCH_INSTRUCTION_MIX)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeMachineSlice, Faithful, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WholeMachineSlice, FullZ80, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleAtPrompt, Faithful, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleAtPrompt, FullZ80, true)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnemulatedOpcodes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
