// The rewind ring's cost: whole slices of the machine with the ring on and off, on the free
// firmware running the demo cassette (the picture drawn, the tune played, then waiting for a key)
// and on a program that stores to every sixteenth byte of 48 KB of RAM without end (a change of
// 3,072 separate words each slice, about the most a slice can make the ring keep). Counters:
// the memory the ring holds and the slices it reaches after the run (60 s and more of slices).
//
//   bench_rewind --benchmark_min_time=1500x

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/hardware/memory.h"
#include "core/hardware/reset.h"
#include "core/media/cassette.h"
#include "core/run/emulation.h"
#include "core/run/slice.h"
#include "core/session/rewind.h"

namespace {

std::unique_ptr<k8::Machine> demoMachine() {
    auto m = k8::makeMachine();
    m->directory = K8_BIN_DIR;
    m->settings.floppy = false;
    if (!k8::coldStart(*m).ok) {
        return nullptr;
    }
    k8::enterEmulation(*m);
    k8::SliceHost headless;
    for (int k = 0; k < 10; ++k) {
        k8::runSlice(*m, headless);
    }
    k8::loadCas(*m, "demo.cas");
    for (const int key : {int{'R'}, int{'U'}, int{'N'}, 13}) {
        m->keyInput.press(m->state, key, false);
        k8::runSlice(*m, headless);
        k8::runSlice(*m, headless);
        m->keyInput.release(m->state, key);
        k8::runSlice(*m, headless);
        k8::runSlice(*m, headless);
    }
    return m;
}

std::unique_ptr<k8::Machine> sweepMachine() {
    auto m = k8::makeMachine();
    m->state.latches[0x02] = 0xB0;  // RAM in every page
    k8::refreshPaging(*m);
    const int program[] = {
        0x21, 0x00, 0x40, 0x11, 0x10, 0x00,   // LD HL,0x4000 / LD DE,16
        0x77, 0x19, 0xD2, 0x06, 0x10,         // loop: LD (HL),A / ADD HL,DE / JP NC,loop
        0x26, 0x40, 0x3C, 0xC3, 0x06, 0x10};  // LD H,0x40 / INC A / JP loop
    for (int k = 0; k < static_cast<int>(std::size(program)); ++k) {
        k8::writeWrapped(*m, 0x1000 + k, program[k]);
    }
    m->state.cpu.pc = 0x1000;
    k8::enterEmulation(*m);
    return m;
}

void slices(benchmark::State& state, std::unique_ptr<k8::Machine> machine, bool rewind) {
    if (!machine) {
        state.SkipWithError("the firmware is not in the build directory");
        return;
    }
    k8::Machine& m = *machine;
    m.rewind.setEnabled(rewind);
    k8::SliceHost headless;
    for (auto _ : state) {
        k8::runSlice(m, headless);
    }
    state.counters["ring_MB"] = static_cast<double>(m.rewind.bytesHeld()) / (1 << 20);
    state.counters["reach_slices"] = k8::rewindReach(m);
}

void BM_DemoSliceRingOff(benchmark::State& state) {
    slices(state, demoMachine(), false);
}
void BM_DemoSliceRingOn(benchmark::State& state) {
    slices(state, demoMachine(), true);
}
void BM_SweepSliceRingOff(benchmark::State& state) {
    slices(state, sweepMachine(), false);
}
void BM_SweepSliceRingOn(benchmark::State& state) {
    slices(state, sweepMachine(), true);
}

BENCHMARK(BM_DemoSliceRingOff)->Unit(benchmark::kMicrosecond)->Iterations(1500);
BENCHMARK(BM_DemoSliceRingOn)->Unit(benchmark::kMicrosecond)->Iterations(1500);
BENCHMARK(BM_SweepSliceRingOff)->Unit(benchmark::kMicrosecond)->Iterations(1500);
BENCHMARK(BM_SweepSliceRingOn)->Unit(benchmark::kMicrosecond)->Iterations(1500);

}  // namespace

BENCHMARK_MAIN();
