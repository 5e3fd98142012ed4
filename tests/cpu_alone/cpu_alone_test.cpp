// The CPU on a bus of the test's own: 64 KB of RAM and a log of port writes. Every executor is
// compiled here for that bus (cpu_for_bus.h), with nothing of the machine in reach, and runs a
// short program through each prefix group in both CPU modes.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "cpu/cpu_for_bus.h"
#include "cpu/opcode_timing.h"

namespace k8 {

struct PortWrite {
    int32_t port = 0;
    int32_t value = 0;
    bool operator==(const PortWrite&) const = default;
};

struct FlatMachine {
    CpuState cpu;
    std::array<uint8_t, 0x10000> memory{};
    std::vector<PortWrite> writes;
    bool fullZ80 = false;
    int reports = 0;
};

struct FlatBus {
    FlatMachine& m;

    CpuState& cpu() const { return m.cpu; }
    int read(int32_t address) const { return m.memory[address & 0xFFFF]; }
    void write(int32_t address, int value) const {
        m.memory[address & 0xFFFF] = static_cast<uint8_t>(value);
    }
    int in(int port) const { return port & 0xFF; }
    void out(int port, int value) const { m.writes.push_back({port, value}); }
    void storeOutiLatch(int, int) const {}
    void reportUnemulated() const { ++m.reports; }
    void wrapPc() const { m.cpu.pc &= 0xFFFF; }
    bool fullZ80() const { return m.fullZ80; }
    bool noHalt() const { return false; }
    bool interruptRequested() const { return false; }
};
static_assert(CpuBus<FlatBus>);

K8_CPU_FOR_BUS(FlatBus)

namespace {

constexpr int kStart = 0x0100;

// Copies four bytes with LDIR, adds two of them through IX and IY, rotates one in memory
// (DD CB), sets a bit (CB), writes A to port 0x10 and halts.
const std::vector<uint8_t> kProgram = {
    0x21, 0x00, 0x80,        // LD HL,8000h
    0x11, 0x00, 0x90,        // LD DE,9000h
    0x01, 0x04, 0x00,        // LD BC,4
    0xED, 0xB0,              // LDIR
    0xDD, 0x21, 0x00, 0x90,  // LD IX,9000h
    0xFD, 0x21, 0x00, 0x90,  // LD IY,9000h
    0xDD, 0x7E, 0x02,        // LD A,(IX+2)
    0xFD, 0x86, 0x03,        // ADD A,(IY+3)
    0xDD, 0xCB, 0x01, 0x06,  // RLC (IX+1)
    0xCB, 0xFF,              // SET 7,A
    0xD3, 0x10,              // OUT (10h),A
    0x76,                    // HALT
};

// The T-states of the program as the timing table gives them: LDIR repeats three times.
int programTStates() {
    const auto t = [](Prefix group, int op) { return timingOf(group, op).tStates; };
    return t(Prefix::None, 0x21) + t(Prefix::None, 0x11) + t(Prefix::None, 0x01) +
           3 * t(Prefix::ED, 0xB0) + timingOf(Prefix::ED, 0xB0).notTaken() + t(Prefix::DD, 0x21) +
           t(Prefix::FD, 0x21) + t(Prefix::DD, 0x7E) + t(Prefix::FD, 0x86) + t(Prefix::DDCB, 0x06) +
           t(Prefix::CB, 0xFF) + t(Prefix::None, 0xD3) + t(Prefix::None, 0x76);
}

struct Outcome {
    int tStates = 0;
    int instructions = 0;
};

// One instruction at a time until the HALT has run.
Outcome runProgram(FlatMachine& m) {
    for (std::size_t k = 0; k < kProgram.size(); ++k) {
        m.memory[kStart + k] = kProgram[k];
    }
    const uint8_t source[] = {0x11, 0x81, 0x33, 0x44};
    for (int k = 0; k < 4; ++k) {
        m.memory[0x8000 + k] = source[k];
    }
    m.cpu.pc = kStart;
    m.cpu.r = 0;
    Outcome outcome;
    while (!m.cpu.halted && outcome.instructions < 100) {
        m.cpu.cycles = 0;
        executeInstruction(FlatBus{m});
        outcome.tStates += m.cpu.cycles;
        ++outcome.instructions;
    }
    return outcome;
}

TEST(CpuAlone, RunsEveryPrefixGroupOnABusOfItsOwn) {
    for (bool fullZ80 : {false, true}) {
        FlatMachine m;
        m.fullZ80 = fullZ80;
        const Outcome outcome = runProgram(m);
        const char* mode = fullZ80 ? "full Z80" : "faithful";
        EXPECT_EQ(m.reports, 0) << mode;
        EXPECT_EQ(m.memory[0x9000], 0x11) << mode;
        EXPECT_EQ(m.memory[0x9001], 0x03) << mode << ": 81h rotated left with its bit 7";
        EXPECT_EQ(m.memory[0x9003], 0x44) << mode;
        EXPECT_EQ(m.cpu.a, 0x80 | (0x33 + 0x44)) << mode;
        EXPECT_EQ(pairBC(m.cpu), 0) << mode;
        EXPECT_EQ(outcome.instructions, 15) << mode << ": LDIR runs four times";
        EXPECT_EQ(outcome.tStates, programTStates()) << mode;
        // One R count per unprefixed instruction (5), two per prefixed one (10).
        EXPECT_EQ(m.cpu.r, 5 + 2 * 10) << mode;
        // The faithful CPU puts n alone on the port address, the full Z80 A in the high byte.
        const PortWrite expected{fullZ80 ? (m.cpu.a << 8) | 0x10 : 0x10, m.cpu.a};
        EXPECT_EQ(m.writes, std::vector<PortWrite>{expected}) << mode;
        // The faithful HALT waits on itself; the full Z80 halts past it.
        EXPECT_EQ(m.cpu.pc, kStart + static_cast<int>(kProgram.size()) - (fullZ80 ? 0 : 1)) << mode;
    }
}

}  // namespace
}  // namespace k8
