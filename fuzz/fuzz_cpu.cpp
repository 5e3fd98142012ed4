// The CPU in both modes on random memory, with random port answers and random interrupts.
//
// A normal (not bare) machine: its port reads answer the latches, so the latches are filled at
// random (seeded by the input) and changed again at random while the program runs. The whole
// MemoryImage (RAM, video RAM, cartridge and ROM areas alike) holds the input tiled, the registers
// and options come from the input, and interrupt requests (and, in the full build, forced ones)
// arrive at random instruction boundaries. After every one of the case's 1,000 instructions the
// registers must hold values the machine can hold. The harness's own code is left out of the
// coverage instrumentation: it is no path of the machine, and its compare tracing only costs time.

#include <cstring>
#include <memory>
#include <string>

#include "core/hardware/memory.h"
#include "core/machine.h"
#include "core/run/emulation.h"
#include "fuzz_support.h"

namespace {

using namespace k8;

constexpr int kInstructions = 1000;

// The checks run after every instruction but are no input path: left out of the coverage
// instrumentation, whose compare tracing made them most of the target's time. cpuInRange tests
// every cell with a few branch-free comparisons; only a case that fails it goes through the
// cells one by one (checkCpu) to say which.
[[clang::no_sanitize("coverage")]] int32_t flagBits(const Flags& f) {
    return f.s | f.z | f.f5 | f.h | f.f3 | f.pv | f.n | f.c;
}

[[clang::no_sanitize("coverage")]] bool cpuInRange(const CpuState& c) {
    const int32_t bytes = c.a | c.b | c.c | c.d | c.e | c.h | c.l | c.aAlt | c.bAlt | c.cAlt |
                          c.dAlt | c.eAlt | c.hAlt | c.lAlt | c.i | c.r;
    // PC and SP may stand one wrap outside 0..0xFFFF: the next access corrects them once.
    const bool wrapsOnce = static_cast<uint64_t>(int64_t{c.pc} + 0x10000) <= 0x2FFFF &&
                           static_cast<uint64_t>(int64_t{c.sp} + 0x10000) <= 0x2FFFF;
    return (bytes & ~0xFF) == 0 && ((c.ix | c.iy) & ~0xFFFF) == 0 && wrapsOnce &&
           ((c.iff1 | c.iff2) & ~1) == 0 && static_cast<uint32_t>(c.im) <= 2 &&
           (flagBits(c.f) | flagBits(c.fAlt)) <= 1 && c.prefix == Prefix::None;
}

[[clang::no_sanitize("coverage")]] void checkRange(const char* name, int32_t value, int32_t low,
                                                   int32_t high) {
    if (value < low || value > high) {
        fuzz::fail(std::string(name) + " = " + std::to_string(value) + " is out of range");
    }
}

[[clang::no_sanitize("coverage")]] void checkCpu(const CpuState& c) {
    if (cpuInRange(c)) {
        return;
    }
    const int32_t* bytes[] = {&c.a,    &c.b,    &c.c,    &c.d,    &c.e,    &c.h,    &c.l, &c.aAlt,
                              &c.bAlt, &c.cAlt, &c.dAlt, &c.eAlt, &c.hAlt, &c.lAlt, &c.i, &c.r};
    for (const int32_t* cell : bytes) {
        checkRange("an 8-bit register", *cell, 0, 0xFF);
    }
    checkRange("IX", c.ix, 0, 0xFFFF);
    checkRange("IY", c.iy, 0, 0xFFFF);
    checkRange("PC", c.pc, -0x10000, 0x1FFFF);
    checkRange("SP", c.sp, -0x10000, 0x1FFFF);
    checkRange("IFF1", c.iff1, 0, 1);
    checkRange("IFF2", c.iff2, 0, 1);
    checkRange("IM", c.im, 0, 2);
    if ((flagBits(c.f) | flagBits(c.fAlt)) > 1) {
        fuzz::fail("a flag cell holds more than 1");
    }
    fuzz::fail("an instruction ended with a prefix pending");
}

void loadRegisters(CpuState& c, fuzz::FuzzInput& input) {
    int32_t* bytes[] = {&c.a,    &c.b,    &c.c,    &c.d,    &c.e,    &c.h,    &c.l, &c.aAlt,
                        &c.bAlt, &c.cAlt, &c.dAlt, &c.eAlt, &c.hAlt, &c.lAlt, &c.i, &c.r};
    for (int32_t* cell : bytes) {
        *cell = input.byte();
    }
    c.ix = input.word();
    c.iy = input.word();
    c.sp = input.word();
    c.pc = input.word();
    const uint8_t state = input.byte();
    c.iff1 = state & 1;
    c.iff2 = (state >> 1) & 1;
    c.im = ((state >> 2) & 3) % 3;
    unpackFlags(c.f, input.byte());
    unpackFlags(c.fAlt, input.byte());
}

}  // namespace

extern "C" [[clang::no_sanitize("coverage")]] int LLVMFuzzerTestOneInput(const uint8_t* data,
                                                                         std::size_t size) {
    static Machine* machine = makeMachine().release();
    Machine& m = *machine;
    fuzz::FuzzInput input(data, size);

    const uint8_t options = input.byte();
    m.settings = Settings{};
    m.settings.fullZ80 = (options & 1) != 0;
    m.settings.crtIt = (options & 2) != 0;
    m.settings.noHalt = (options & 4) != 0;
    m.settings.screenBW = (options & 8) != 0;
    m.settings.floppy = (options & 16) != 0;
    m.state.loop = LoopValues{};
    m.state.loop.framePeriod = 1 + input.word() * 17;
    m.state.cpu = CpuState{};
    loadRegisters(m.state.cpu, input);
    fuzz::Random random{0x9E3779B97F4A7C15ULL ^ input.dword()};
    for (uint8_t& latch : m.state.latches) {
        latch = static_cast<uint8_t>(random.next());
    }
    const std::vector<uint8_t> program = input.rest();
    if (program.empty()) {
        m.state.memory.bytes.fill(0);
    } else {
        fuzz::tile(m.state.memory.bytes, program);
    }
    refreshPaging(m);
    m.logs = DebugLogs{};
    m.notices = Notices{};

    for (int k = 0; k < kInstructions; ++k) {
        const uint32_t roll = random.next();
        if ((roll & 0x1F) == 0) {
            m.state.loop.intRequest = 1;
        }
        if ((roll & 0x1FF00) == 0x100) {
            m.state.loop.forcedIntRequest = 1;
        }
        if ((roll & 0x3F00000) == 0x100000) {
            // A new answer on a port: any latch, and now and then the paging latch of port 0x02.
            const uint32_t port = ((roll >> 26) & 0x3F) == 0 ? 0x02 : random.next() & 0xFF;
            m.state.latches[port] = static_cast<uint8_t>(random.next());
            refreshPaging(m);
        }
        runStep(m);
        checkCpu(m.state.cpu);
        if (m.state.cpu.cycles <= 0) {
            fuzz::fail("an instruction took no T-states");
        }
    }
    return 0;
}
