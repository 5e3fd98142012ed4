// CPU speed: the long CP/M workload (cpm_workload.asm: ALU work, loads, 16-bit arithmetic,
// block moves, jumps, calls, returns) run
//  - on a bare machine, instruction by instruction as the exerciser mode runs it, in both CPU
//    modes, and
//  - on the whole TVC machine through the emulation pass (paging, frame counter, slice ends),
//    unpaced and with nothing drawn;
// and the whole machine running through memory full of opcodes that the faithful CPU reports.
// Counters: Z80 instructions per second (MIPS) and emulated MHz (T-states per second / 10^6).
//
//   bench_cpu --benchmark_min_time=2

#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core/bare_machine.h"
#include "core/memory.h"
#include "core/slice.h"
#include "core/tvc_bus.h"
#include "cpu/execute.h"
#include "cpu/z80_ops.h"

namespace {

std::vector<uint8_t> workload() {
    std::ifstream file(K8_BENCH_WORKLOAD, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

// The workload at 0x0100 with a RET at 0x0005 (the BDOS calls print nothing here) and, at
// 0x0000 where it ends, a jump back to its start, so that it runs for ever.
template <k8::CpuBus Bus>
void loadWorkload(Bus bus) {
    const std::vector<uint8_t> program = workload();
    for (std::size_t k = 0; k < program.size(); ++k) {
        bus.write(0x0100 + static_cast<int>(k), program[k]);
    }
    const int stub[] = {0xC3, 0x00, 0x01, 0x00, 0x00, 0xC9};
    for (int k = 0; k < 6; ++k) {
        bus.write(k, stub[k]);
    }
    bus.cpu().pc = 0x0100;
    bus.cpu().sp = 0xFE00;
}

// instructions < 0: not counted (the emulation pass does not count them).
void report(benchmark::State& state, int64_t instructions, int64_t tStates) {
    if (instructions >= 0) {
        state.counters["MIPS"] = benchmark::Counter(static_cast<double>(instructions) / 1e6,
                                                    benchmark::Counter::kIsRate);
    }
    state.counters["emulated_MHz"] =
        benchmark::Counter(static_cast<double>(tStates) / 1e6, benchmark::Counter::kIsRate);
}

// The exerciser mode's loop: one instruction per step on a bare machine.
void exerciserLoop(benchmark::State& state, bool fullZ80) {
    auto machine = std::make_unique<k8::BareMachine>();
    k8::BareMachine& m = *machine;
    m.fullZ80 = fullZ80;
    loadWorkload(k8::BareBus{m});
    k8::CpuState& c = m.cpu;
    int64_t instructions = 0;
    int64_t tStates = 0;
    constexpr int kBatch = 1'000'000;
    for (auto _ : state) {
        for (int k = 0; k < kBatch; ++k) {
            c.cycles = 0;
            k8::executeInstruction(k8::BareBus{m});
            tStates += c.cycles;
            k8::correctAddress(c.pc);
        }
        instructions += kBatch;
    }
    report(state, instructions, tStates);
}

void BM_ExerciserFaithful(benchmark::State& state) {
    exerciserLoop(state, false);
}
void BM_ExerciserFullZ80(benchmark::State& state) {
    exerciserLoop(state, true);
}

// Whole slices of the machine with interrupts off (the frame counter still requests them).
void runSlices(benchmark::State& state, k8::Machine& m) {
    m.state.cpu.iff1 = m.state.cpu.iff2 = 0;
    m.settings.stepByStep = false;
    m.settings.breakpoint = false;
    k8::enterEmulation(m);
    k8::SliceHost headless;
    int64_t tStates = 0;
    for (auto _ : state) {
        const int64_t before = m.state.loop.totalCycles;
        k8::runSlice(m, headless);
        tStates += m.state.loop.totalCycles - before;
    }
    report(state, -1, tStates);
}

// The whole machine: the program in RAM (paging port 0x02 = 0xB0 maps U0-U3), interrupts off
// (the frame counter still requests them), one emulation pass per slice of 125,000 T-states.
void BM_WholeMachineSlice(benchmark::State& state) {
    auto machine = k8::makeMachine();
    k8::Machine& m = *machine;
    m.state.latches[0x02] = 0xB0;
    k8::refreshPaging(m);
    loadWorkload(k8::TvcBus{m});
    runSlices(state, m);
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
    runSlices(state, m);
}

BENCHMARK(BM_ExerciserFaithful)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExerciserFullZ80)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeMachineSlice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnemulatedOpcodes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
