#include "cpm_exerciser.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "core/buses/bare_machine.h"
#include "core/host/files.h"
#include "core/log/mnemonics.h"
#include "cpu/execute.h"
#include "cpu/run_instructions.h"
#include "cpu/z80_ops.h"

namespace k8::runner {

namespace {

constexpr int kProgramStart = 0x0100;
constexpr int kBdosEntry = 0x0005;
constexpr int kMemoryTop = 0xFE00;

// The BDOS calls: 2 and 9 print, and the RET at 0x0005 then returns to the caller; 0 (system
// reset) is a warm boot and ends the run. Returns false for the warm boot.
bool serveBdos(const BareMachine& m, std::ostream& out) {
    const CpuState& c = m.cpu;
    if (c.c == 0) {
        return false;
    }
    if (c.c == 2) {
        out.put(static_cast<char>(c.e));
    } else if (c.c == 9) {
        for (int address = pairDE(c), count = 0; count < 0x10000; ++address, ++count) {
            const int ch = m.memory[address & 0xFFFF];
            if (ch == '$') {
                break;
            }
            out.put(static_cast<char>(ch));
        }
    }
    out.flush();
    return true;
}

// The run stops after an instruction that leaves PC at 0..5, so that the program's loop can serve
// a call at the BDOS entry (before the RET there runs) and see a warm boot at 0 (0x10000, past
// the top of memory, ends the run anyway). It counts the instructions too.
struct CpmCalls {
    int64_t instructions = 0;
    void before(int64_t) { ++instructions; }
    bool stops(int64_t pc) const { return pc <= kBdosEntry; }
};

// A run's T-states are counted up to this between two looks at the program (no overflow).
constexpr int32_t kLongestRun = 1 << 30;

struct CpmRun {
    int64_t instructions = 0;
    int64_t tStates = 0;
    bool halted = false;  // a full Z80 HALT: nothing on this machine can end its wait
};

template <CpuBus Bus>
CpmRun runProgram(Bus bus, std::ostream& out) {
    CpuState& c = bus.cpu();
    CpmRun run;
    CpmCalls calls;
    for (;;) {
        if (c.pc == kBdosEntry && !serveBdos(bus.m, out)) [[unlikely]] {
            break;
        }
        foldPc(c.pc);
        c.cycles = 0;
        c.runLimit = kLongestRun;
        runInstructions(bus, calls);
        run.tStates += c.cycles;
        if ((c.pc & 0xFFFF) == 0) [[unlikely]] {
            break;
        }
        if (bus.fullZ80() && c.halted) [[unlikely]] {
            run.halted = true;
            break;
        }
    }
    run.instructions = calls.instructions;
    return run;
}

}  // namespace

int runCpmExerciser(const std::string& comFile, bool fullZ80, std::ostream& out,
                    std::ostream& err) {
    // Only the bytes that fit below the BDOS are ever used: no more is read, whatever the file.
    std::vector<uint8_t> program(kMemoryTop - kProgramStart);
    std::error_code error;
    const std::optional<ReadableFile> file = ReadableFile::open(comFile, Links::Follow, error);
    std::size_t got = 0;
    if (!file || !file->readAt(0, program.data(), program.size(), got, error)) {
        err << "cannot read " << comFile << ": " << error.message() << "\n";
        return 1;
    }
    program.resize(got);

    auto machine = std::make_unique<BareMachine>();
    BareMachine& m = *machine;
    m.fullZ80 = fullZ80;
    for (std::size_t k = 0; k < program.size() && kProgramStart + k < kMemoryTop; ++k) {
        m.memory[kProgramStart + k] = program[k];
    }
    m.memory[kBdosEntry] = 0xC9;
    m.memory[kBdosEntry + 1] = kMemoryTop & 0xFF;
    m.memory[kBdosEntry + 2] = kMemoryTop >> 8;

    CpuState& c = m.cpu;
    c.pc = kProgramStart;
    c.sp = kMemoryTop;
    pushWord(BareBus{m}, 0x0000);

    const auto started = std::chrono::steady_clock::now();
    const CpmRun run =
        fullZ80 ? runProgram(FullZ80BareBus{{m}}, out) : runProgram(FaithfulBareBus{{m}}, out);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    if (run.halted) {
        err << "HALT at " << hexWord((m.cpu.pc - 1) & 0xFFFF)
            << " with no interrupt to end it: the run stops there\n";
    }
    err << "Z80 instructions: " << run.instructions << "\n"
        << "T-states: " << run.tStates << "\n"
        << "wall time: " << seconds << " s";
    if (seconds > 0) {
        err << " (" << static_cast<double>(run.tStates) / seconds / 1e6 << " emulated MHz)";
    }
    err << "\n";
    return 0;
}

}  // namespace k8::runner
