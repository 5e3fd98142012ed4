// The unprefixed instructions: T-states and lengths by family, the condition codes, the register
// wiring of the LD and ALU blocks, HALT with NOHALT and the interrupt request, EI/DI, PUSH/POP AF
// packing, the exchanges, R counting, and the ports addressed by n alone.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "core/hardware/ports.h"
#include "cpu/z80_ops.h"
#include "support/machines.h"

namespace k8::test {
namespace {

// Runs one instruction placed at kOrigin; returns its T-states.
template <class AnyMachine>
int runAt(AnyMachine& m, std::initializer_list<int> bytes) {
    // Only the code at kOrigin and PC are set here. Registers, flags, SP and the rest of memory
    // carry over, so several calls on one machine act as a sequence.
    poke(m, kOrigin, bytes);
    cpuOf(m).pc = kOrigin;
    return step(m);
}

// For a row that doesn't jump, pcAfter is the instruction's length, so one column checks both
// lengths and targets.
struct TimingCase {
    const char* name;
    std::vector<int> bytes;
    int z, c;  // flags before
    int tStates;
    int pcAfter;  // relative to kOrigin, or an absolute target when `jumps`
    bool jumps;
};

// The rows rely on the state set in the loop: HL = 0x8000 is the target of JP (HL), and the word
// 0x5678 at SP is where RET lands. A JR displacement counts from the end of its two bytes, so 0x10
// gives kOrigin + 2 + 0x10 = kOrigin + 0x12, and 0xFE (-2) leads back to kOrigin.
TEST(UnprefixedInstructions, TStatesAndLengthsByFamily) {
    const TimingCase cases[] = {
        {"NOP", {0x00}, 0, 0, 4, 1, false},
        {"LD B,C", {0x41}, 0, 0, 4, 1, false},
        {"LD A,(HL)", {0x7E}, 0, 0, 7, 1, false},
        {"LD (HL),B", {0x70}, 0, 0, 7, 1, false},
        {"LD B,n", {0x06, 0x12}, 0, 0, 7, 2, false},
        {"LD (HL),n", {0x36, 0x12}, 0, 0, 10, 2, false},
        {"LD BC,nn", {0x01, 0x34, 0x12}, 0, 0, 10, 3, false},
        {"LD (BC),A", {0x02}, 0, 0, 7, 1, false},
        {"LD (nn),HL", {0x22, 0x00, 0x90}, 0, 0, 16, 3, false},
        {"LD HL,(nn)", {0x2A, 0x00, 0x90}, 0, 0, 16, 3, false},
        {"LD (nn),A", {0x32, 0x00, 0x90}, 0, 0, 13, 3, false},
        {"LD A,(nn)", {0x3A, 0x00, 0x90}, 0, 0, 13, 3, false},
        {"LD SP,HL", {0xF9}, 0, 0, 6, 1, false},
        {"INC BC", {0x03}, 0, 0, 6, 1, false},
        {"DEC SP", {0x3B}, 0, 0, 6, 1, false},
        {"INC B", {0x04}, 0, 0, 4, 1, false},
        {"INC (HL)", {0x34}, 0, 0, 11, 1, false},
        {"ADD HL,DE", {0x19}, 0, 0, 11, 1, false},
        {"ADD A,B", {0x80}, 0, 0, 4, 1, false},
        {"CP (HL)", {0xBE}, 0, 0, 7, 1, false},
        {"XOR n", {0xEE, 0x0F}, 0, 0, 7, 2, false},
        {"RLCA", {0x07}, 0, 0, 4, 1, false},
        {"DAA", {0x27}, 0, 0, 4, 1, false},
        {"EX AF,AF'", {0x08}, 0, 0, 4, 1, false},
        {"EX (SP),HL", {0xE3}, 0, 0, 19, 1, false},
        {"JR e", {0x18, 0x10}, 0, 0, 12, kOrigin + 0x12, true},
        {"JR NZ taken", {0x20, 0x10}, 0, 0, 12, kOrigin + 0x12, true},
        {"JR NZ not taken", {0x20, 0x10}, 1, 0, 7, 2, false},
        {"JR C taken", {0x38, 0xFE}, 0, 1, 12, kOrigin, true},
        {"JP nn", {0xC3, 0x00, 0x90}, 0, 0, 10, 0x9000, true},
        {"JP Z,nn not taken", {0xCA, 0x00, 0x90}, 0, 0, 10, 3, false},
        {"JP Z,nn taken", {0xCA, 0x00, 0x90}, 1, 0, 10, 0x9000, true},
        {"JP (HL)", {0xE9}, 0, 0, 4, 0x8000, true},
        {"CALL nn", {0xCD, 0x00, 0x90}, 0, 0, 17, 0x9000, true},
        {"CALL NC taken", {0xD4, 0x00, 0x90}, 0, 0, 17, 0x9000, true},
        {"CALL C not taken", {0xDC, 0x00, 0x90}, 0, 0, 10, 3, false},
        {"RET", {0xC9}, 0, 0, 10, 0x5678, true},
        {"RET NZ taken", {0xC0}, 0, 0, 11, 0x5678, true},
        {"RET NZ not taken", {0xC0}, 1, 0, 5, 1, false},
        {"RST 28H", {0xEF}, 0, 0, 11, 0x28, true},
        {"PUSH BC", {0xC5}, 0, 0, 11, 1, false},
        {"POP DE", {0xD1}, 0, 0, 10, 1, false},
        {"OUT (n),A", {0xD3, 0x33}, 0, 0, 11, 2, false},
        {"IN A,(n)", {0xDB, 0x33}, 0, 0, 11, 2, false},
        {"DI", {0xF3}, 0, 0, 4, 1, false},
        {"EI", {0xFB}, 0, 0, 4, 1, false},
    };
    for (const TimingCase& k : cases) {
        // A new machine for each row keeps a write, a push or a changed flag from reaching the
        // next row.
        auto m = makeMachine();
        refreshPaging(*m);
        CpuState& c = cpuOf(*m);
        c.f.z = static_cast<uint8_t>(k.z);
        c.f.c = static_cast<uint8_t>(k.c);
        setHL(c, 0x8000);
        c.sp = 0x7000;
        // The low byte goes first: 0x78 at 0x7000 and 0x56 at 0x7001 are popped as 0x5678.
        poke(*m, 0x7000, {0x78, 0x56});
        for (std::size_t i = 0; i < k.bytes.size(); ++i) {
            writeWrapped(*m, kOrigin + static_cast<int>(i), k.bytes[i]);
        }
        c.pc = kOrigin;
        const int tStates = step(*m);
        EXPECT_EQ(tStates, k.tStates) << k.name;
        EXPECT_EQ(c.pc, k.jumps ? k.pcAfter : kOrigin + k.pcAfter) << k.name;
        // One step must finish the instruction, with no prefix left pending for the next fetch.
        EXPECT_EQ(c.prefix, Prefix::None) << k.name;
    }
}

// B is decremented before it is tested. From 1 it reaches 0 and falls through in 8 T-states; from
// 0 it wraps to 255, which isn't zero, so the jump is taken in 13.
TEST(UnprefixedInstructions, DjnzCountsDownAndLoops) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.b = 1;
    EXPECT_EQ(runAt(*m, {0x10, 0xFE}), 8);
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.pc, kOrigin + 2);
    c.b = 0;
    EXPECT_EQ(runAt(*m, {0x10, 0xFE}), 13);
    EXPECT_EQ(c.b, 255);
    EXPECT_EQ(c.pc, kOrigin);
}

struct ConditionCase {
    int opcode;  // JP cc,nn
    const char* name;
    // A pointer to member lets one loop set whichever flag cell the row names.
    uint8_t Flags::*flag;
    int takenWhen;
};

// JP, CALL, RET and JR leave the flags alone, so the value set once per machine serves all the
// runs that follow on it.
TEST(UnprefixedInstructions, EveryConditionCodeTestsItsFlag) {
    const ConditionCase cases[] = {
        {0xC2, "NZ", &Flags::z, 0}, {0xCA, "Z", &Flags::z, 1},   {0xD2, "NC", &Flags::c, 0},
        {0xDA, "C", &Flags::c, 1},  {0xE2, "PO", &Flags::pv, 0}, {0xEA, "PE", &Flags::pv, 1},
        {0xF2, "P", &Flags::s, 0},  {0xFA, "M", &Flags::s, 1},
    };
    for (const ConditionCase& k : cases) {
        for (int value = 0; value < 2; ++value) {
            // The same condition through JP, CALL and RET (opcode - 2) and, for the first four,
            // JR (0x20 + 8 * row).
            auto m = bareMachine();
            CpuState& c = cpuOf(*m);
            // The other cells stay at their default of 1. When the tested cell is 0 it is the only
            // 0, so a condition wired to another flag would read 1 and branch the wrong way.
            c.f = Flags{};
            c.f.*k.flag = static_cast<uint8_t>(value);
            const bool taken = value == k.takenWhen;
            runAt(*m, {k.opcode, 0x00, 0x90});
            EXPECT_EQ(c.pc, taken ? 0x9000 : kOrigin + 3) << "JP " << k.name << " " << value;
            c.sp = 0x7000;
            runAt(*m, {k.opcode + 2, 0x00, 0x90});
            EXPECT_EQ(c.pc, taken ? 0x9000 : kOrigin + 3) << "CALL " << k.name;
            // RET gets its own target, 0x6000, which can't be confused with the 0x9000 used by JP
            // and CALL.
            poke(*m, 0x7000, {0x00, 0x60});
            // A taken CALL has pushed a return address and left SP at 0x6FFE, while one not taken
            // left it at 0x7000. Setting it again makes RET read the word above in both cases.
            c.sp = 0x7000;
            runAt(*m, {k.opcode - 2});
            EXPECT_EQ(c.pc, taken ? 0x6000 : kOrigin + 1) << "RET " << k.name;
            // NZ, Z, NC and C give rows 0 to 3, so C (0xDA) is row 3 and its JR is 0x20 + 24 =
            // 0x38. From row 4 the formula would leave the JR group: 0x20 + 32 = 0x40 is LD B,B.
            const int row = (k.opcode - 0xC2) / 8;
            if (row < 4) {
                runAt(*m, {0x20 + 8 * row, 0x10});
                EXPECT_EQ(c.pc, taken ? kOrigin + 0x12 : kOrigin + 2) << "JR " << k.name;
            }
        }
    }
}

// Indexed by the 3-bit register code of the opcodes. Code 6 means (HL), not a register, hence the
// dash.
const char* const kRegisterNames = "BCDEHL-A";

// Register values that tell the sources apart in every ALU operation (B C D E H L, -, A).
constexpr int kOperands[8] = {0x13, 0x26, 0x39, 0x4C, 0x5F, 0x62, 0, 0x5A};

// The flags are packed as packFlagsExact gives them. For SUB E, 0x5A - 0x4C = 0x0E with a half
// borrow, so f is H + N = 0x12.
struct AluResult {
    int a;
    int f;
};

// ADD, ADC, SUB, SBC, AND, XOR, OR and CP of A = 0x5A with each register, carry in set: A and F
// afterwards, worked out from the Z80 rules (the faithful CPU leaves bits 5 and 3 as they were).
constexpr AluResult kAluResults[8][8] = {
    {{0x6D, 0x00},
     {0x80, 0x94},
     {0x93, 0x94},
     {0xA6, 0x94},
     {0xB9, 0x94},
     {0xBC, 0x84},
     {},
     {0xB4, 0x94}},  // ADD
    {{0x6E, 0x00},
     {0x81, 0x94},
     {0x94, 0x94},
     {0xA7, 0x94},
     {0xBA, 0x94},
     {0xBD, 0x84},
     {},
     {0xB5, 0x94}},  // ADC
    {{0x47, 0x02},
     {0x34, 0x02},
     {0x21, 0x02},
     {0x0E, 0x12},
     {0xFB, 0x93},
     {0xF8, 0x83},
     {},
     {0x00, 0x42}},  // SUB
    {{0x46, 0x02},
     {0x33, 0x02},
     {0x20, 0x02},
     {0x0D, 0x12},
     {0xFA, 0x93},
     {0xF7, 0x83},
     {},
     {0xFF, 0x93}},  // SBC
    {{0x12, 0x14},
     {0x02, 0x10},
     {0x18, 0x14},
     {0x48, 0x14},
     {0x5A, 0x14},
     {0x42, 0x14},
     {},
     {0x5A, 0x14}},  // AND
    {{0x49, 0x00},
     {0x7C, 0x00},
     {0x63, 0x04},
     {0x16, 0x00},
     {0x05, 0x04},
     {0x38, 0x00},
     {},
     {0x00, 0x44}},  // XOR
    {{0x5B, 0x00},
     {0x7E, 0x04},
     {0x7B, 0x04},
     {0x5E, 0x00},
     {0x5F, 0x04},
     {0x7A, 0x00},
     {},
     {0x5A, 0x04}},  // OR
    {{0x5A, 0x02},
     {0x5A, 0x02},
     {0x5A, 0x02},
     {0x5A, 0x12},
     {0x5A, 0x93},
     {0x5A, 0x83},
     {},
     {0x5A, 0x42}},  // CP
};

// Every LD r,r' and every ALU operation with a register reads and writes the right cells.
TEST(UnprefixedInstructions, RegisterBlocksAreWiredByTheOpcodeBits) {
    // The range holds the LD block (0x40 to 0x7F) and the ALU block (0x80 to 0xBF). Bits 0 to 2
    // name the source in both; bits 3 to 5 name the destination of an LD but the operation of an
    // ALU opcode.
    for (int op = 0x40; op < 0xC0; ++op) {
        const int src = op & 7;
        const int dst = (op >> 3) & 7;
        // Memory operands are left out, and HALT (0x76) goes with them since its source bits are
        // 6. In the ALU block dst == 6 means OR, so it must not be skipped there.
        if (src == 6 || (op < 0x80 && dst == 6)) {
            continue;
        }
        auto m = bareMachine();
        CpuState& c = cpuOf(*m);
        for (int code : {0, 1, 2, 3, 4, 5, 7}) {
            reg8(c, code) = kOperands[code];
        }
        // With carry set, ADC and SBC give other results than ADD and SUB: A + B is 0x6E with the
        // carry and 0x6D without.
        unpackFlags(c.f, 0x01);
        int expected[8];
        std::copy(std::begin(kOperands), std::end(kOperands), expected);
        // An LD changes no flag, so the carry set above must still be there alone.
        int expectedFlags = 0x01;
        if (op < 0x80) {
            expected[dst] = kOperands[src];
        } else {
            // Here dst selects the operation's row. Opcode 0x93 has dst 2 and src 3, which is SUB
            // E: A becomes 0x0E and the flags 0x12. For CP the table holds the old A, 0x5A.
            expected[7] = kAluResults[dst][src].a;
            expectedFlags = kAluResults[dst][src].f;
        }
        runAt(*m, {op});
        // Checking the registers that should not change as well catches a result written to the
        // wrong cell.
        for (int code : {0, 1, 2, 3, 4, 5, 7}) {
            EXPECT_EQ(reg8(c, code), expected[code])
                << "opcode " << op << " register " << kRegisterNames[code];
        }
        EXPECT_EQ(packFlagsExact(c.f), expectedFlags) << "opcode " << op;
    }
}

// A pcAdvance of 0 means PC stays on the HALT, which then runs again at the next step; 1 means it
// has moved past.
struct HaltCase {
    bool noHalt;
    int intRequest;
    int pcAdvance;
};

TEST(UnprefixedInstructions, HaltLeavesOnNohaltOrARequest) {
    const HaltCase cases[] = {{false, 0, 0}, {false, 1, 1}, {true, 0, 1}, {true, 1, 1}};
    for (const HaltCase& k : cases) {
        auto m = bareMachine();
        m->noHalt = k.noHalt;
        m->interruptRequest = k.intRequest != 0;
        // With interrupts disabled, the rows with a request show that the request alone ends the
        // HALT, whether or not it could be accepted.
        cpuOf(*m).iff1 = 0;
        cpuOf(*m).r = 0;
        EXPECT_EQ(runAt(*m, {0x76}), 4);
        EXPECT_EQ(cpuOf(*m).pc, kOrigin + k.pcAdvance)
            << "nohalt " << k.noHalt << " request " << k.intRequest;
        // The HALT costs one opcode fetch whether PC stays or moves on.
        EXPECT_EQ(cpuOf(*m).r, 1);
    }
}

// The loop uses step rather than runAt, because runAt would put PC back on the HALT and hide a
// HALT that had moved on.
TEST(UnprefixedInstructions, HaltRepeatsUntilARequestArrives) {
    auto m = bareMachine();
    m->noHalt = false;
    poke(*m, kOrigin, {0x76, 0x00});
    cpuOf(*m).pc = kOrigin;
    cpuOf(*m).r = 0;
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(step(*m), 4);
        EXPECT_EQ(cpuOf(*m).pc, kOrigin);
        EXPECT_EQ(cpuOf(*m).r, k);
    }
    m->interruptRequest = true;
    // This step runs the HALT once more, sees the request and moves PC to the NOP after it. The
    // request must stay pending.
    step(*m);
    EXPECT_EQ(cpuOf(*m).pc, kOrigin + 1);
    EXPECT_TRUE(m->interruptRequest) << "the HALT accepts nothing itself";
}

// Both flip-flops are read straight after the single step, so a change put off until the next
// instruction would fail.
TEST(UnprefixedInstructions, EnableAndDisableInterruptsAtOnce) {
    auto m = bareMachine();
    runAt(*m, {0xFB});
    EXPECT_EQ(cpuOf(*m).iff1, 1);
    EXPECT_EQ(cpuOf(*m).iff2, 1);
    runAt(*m, {0xF3});
    EXPECT_EQ(cpuOf(*m).iff1, 0);
    EXPECT_EQ(cpuOf(*m).iff2, 0);
}

// The packed byte is 0xFF without 0x20 and 0x08, which is 0xD7. PUSH stores F at the lower
// address, 0x7FFE, and A above it.
TEST(FlagsRegister, PushAfPacksBitsFiveAndThreeAsZero) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.sp = 0x8000;
    c.a = 0x12;
    c.f = Flags{};  // all eight cells 1
    runAt(*m, {0xF5});
    EXPECT_EQ(peek(*m, 0x7FFE), 0xD7);
    EXPECT_EQ(peek(*m, 0x7FFF), 0x12);
    // SP is still 0x7FFE from the push. Popping into BC shows the stored byte itself, without
    // going through the unpacking of POP AF.
    runAt(*m, {0xC1});  // POP BC
    EXPECT_EQ(c.c, 0xD7);
    EXPECT_EQ(c.b, 0x12);
}

// The two bits are lost in the push: the pop only reads back the zeros that were stored.
TEST(FlagsRegister, PushThenPopAfClearsBitsFiveAndThree) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.sp = 0x8000;
    c.f = Flags{};
    runAt(*m, {0xF5});
    runAt(*m, {0xF1});
    EXPECT_EQ(c.f.f5, 0);
    EXPECT_EQ(c.f.f3, 0);
    // With cells of 0 or 1, a sum of 6 means the six remaining flags all came back set.
    EXPECT_EQ(c.f.s + c.f.z + c.f.h + c.f.pv + c.f.n + c.f.c, 6);
}

// The counterpart of the PUSH tests: POP AF does take bits 5 and 3 from memory. The cells start at
// 0, so each 1 must come from the popped 0xFF.
TEST(FlagsRegister, PopAfOfAllOnesSetsEveryCell) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.f = Flags{0, 0, 0, 0, 0, 0, 0, 0};
    c.sp = 0x7000;
    poke(*m, 0x7000, {0xFF, 0x34});
    runAt(*m, {0xF1});
    EXPECT_EQ(c.a, 0x34);
    EXPECT_EQ(packFlagsExact(c.f), 0xFF);
}

// 0x28 and 0xD7 are complements, so each of the eight cells differs between the two sets and one
// left out of the swap would show.
TEST(FlagsRegister, ExchangeAfSwapsAllEightCells) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.a = 0x01;
    c.aAlt = 0x02;
    unpackFlags(c.f, 0x28);
    unpackFlags(c.fAlt, 0xD7);
    runAt(*m, {0x08});
    EXPECT_EQ(c.a, 0x02);
    EXPECT_EQ(c.aAlt, 0x01);
    EXPECT_EQ(packFlagsExact(c.f), 0xD7);
    EXPECT_EQ(packFlagsExact(c.fAlt), 0x28);
}

// Bits 5 and 3 start as 1. The first result, 0xFF + 0x01 = 0x00, has both clear, so a CPU that
// copied them from the result would fail at once.
TEST(FlagsRegister, FaithfulArithmeticNeverTouchesBitsFiveAndThree) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    unpackFlags(c.f, 0x28);
    c.a = 0xFF;
    c.b = 0x01;
    // ADD A,B; CPL; SCF; CCF; DAA; RLA; INC A; CP 0x28
    const std::initializer_list<int> program = {0x80, 0x2F, 0x37, 0x3F, 0x27,
                                                0x17, 0x3C, 0xFE, 0x28};
    poke(*m, kOrigin, program);
    c.pc = kOrigin;
    // Nine bytes make eight steps, since CP 0x28 takes two. PC, A and the flags run on from one
    // instruction to the next.
    for (int k = 0; k < 8; ++k) {
        step(*m);
        EXPECT_EQ(c.f.f5, 1) << "instruction " << k;
        EXPECT_EQ(c.f.f3, 1) << "instruction " << k;
    }
}

// With SP at 0xFFFF the low byte of the word is there and the high byte at 0x0000, so HL receives
// 0xABCD and its old halves 0x34 and 0x12 go to the same two places.
TEST(Exchanges, ExchangeWithTheStackWrapsAtTheTop) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.sp = 0xFFFF;
    setHL(c, 0x1234);
    poke(*m, 0xFFFF, {0xCD});
    poke(*m, 0x0000, {0xAB});
    EXPECT_EQ(runAt(*m, {0xE3}), 19);
    EXPECT_EQ(pairHL(c), 0xABCD);
    EXPECT_EQ(peek(*m, 0xFFFF), 0x34);
    EXPECT_EQ(peek(*m, 0x0000), 0x12);
}

TEST(Exchanges, ExxAndExDeHl) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    setBC(c, 0x0102);
    setDE(c, 0x0304);
    setHL(c, 0x0506);
    c.bAlt = 0x11;
    c.cAlt = 0x12;
    c.dAlt = 0x13;
    c.eAlt = 0x14;
    c.hAlt = 0x15;
    c.lAlt = 0x16;
    runAt(*m, {0xD9});
    EXPECT_EQ(pairBC(c), 0x1112);
    EXPECT_EQ(pairDE(c), 0x1314);
    EXPECT_EQ(pairHL(c), 0x1516);
    EXPECT_EQ(c.bAlt, 0x01);
    EXPECT_EQ(c.lAlt, 0x06);
    // EX DE,HL works on the pairs EXX has just brought in, so 0x1314 and 0x1516 change places.
    runAt(*m, {0xEB});
    EXPECT_EQ(pairDE(c), 0x1516);
    EXPECT_EQ(pairHL(c), 0x1314);
}

// LD R,A sets all eight bits after its own fetches are counted, so R starts at exactly 0x80. The
// 130 NOPs take the low seven bits once round, 130 - 128 = 2, and bit 7 stays set: 0x82.
TEST(RefreshRegister, SevenBitsCountAndBitSevenStays) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.a = 0x80;
    runAt(*m, {0xED, 0x4F});  // LD R,A
    EXPECT_EQ(c.r, 0x80);
    for (int k = 0; k < 130; ++k) {
        runAt(*m, {0x00});
    }
    EXPECT_EQ(c.r, 0x82);
}

// From 0x7F two counts wrap the low seven bits to 0x01. FD CB d op also counts two although it is
// four bytes long, and so do a DD before an opcode that doesn't use it and an ED opcode with no
// defined function.
TEST(RefreshRegister, PrefixedInstructionsCountTwo) {
    const std::vector<std::vector<int>> programs = {
        {0xDD, 0x21, 0x34, 0x12}, {0xCB, 0x07}, {0xED, 0x44},
        {0xFD, 0xCB, 0x02, 0xC6}, {0xDD, 0x00}, {0xED, 0x00}};
    for (const auto& program : programs) {
        auto m = bareMachine();
        for (std::size_t i = 0; i < program.size(); ++i) {
            poke(*m, kOrigin + static_cast<int>(i), {program[i]});
        }
        cpuOf(*m).pc = kOrigin;
        cpuOf(*m).r = 0x7F;
        step(*m);
        EXPECT_EQ(cpuOf(*m).r, 0x01) << "program starting " << program[0] << " " << program[1];
    }
}

// R is copied after both fetches are counted: 0x05 + 2 = 0x07.
TEST(RefreshRegister, LoadAFromRSeesBothFetches) {
    auto m = bareMachine();
    cpuOf(*m).r = 0x05;
    runAt(*m, {0xED, 0x5F});
    EXPECT_EQ(cpuOf(*m).a, 0x07);
}

// PC isn't wrapped at the end of an instruction, so between steps it can read 0x10000. Code that
// looks at it there must allow for that or mask it.
TEST(ProgramCounter, AOneByteInstructionAtTheTopLeavesPcAbove) {
    auto m = bareMachine();
    poke(*m, 0xFFFF, {0x00});
    cpuOf(*m).pc = 0xFFFF;
    step(*m);
    EXPECT_EQ(cpuOf(*m).pc, 0x10000);
    poke(*m, 0x0000, {0x3C});  // the next fetch corrects PC in place
    // A result of 1 proves that the INC A at 0x0000 was what the next step fetched.
    cpuOf(*m).a = 0;
    step(*m);
    EXPECT_EQ(cpuOf(*m).a, 1);
    EXPECT_EQ(cpuOf(*m).pc, 0x0001);
}

// This test needs the whole machine with its paging set up, because it looks at the port latches
// and the write log.
TEST(Ports, OutAndInAddressThePortByNAlone) {
    auto m = makeMachine();
    refreshPaging(*m);
    CpuState& c = cpuOf(*m);
    c.a = 7;
    runAt(*m, {0xD3, 0x33});
    EXPECT_EQ(m->state.latches[0x33], 7);
    // The port log is only checked in a full build. It writes the port in decimal, so 0x33 appears
    // as 51.
    if constexpr (kFullBuild) {
        ASSERT_FALSE(m->logs.portWrite.lines.empty());
        EXPECT_EQ(m->logs.portWrite.lines.back(), "out:51 - 7");
    }
    m->state.latches[0x44] = 0x5A;
    // A differs from the latch value, so reading 0x5A shows that latch 0x44 was found whatever A
    // held.
    c.a = 0x12;
    // Z, H and N are set: 0x40 + 0x10 + 0x02 = 0x52, a mix that would show a flag being set or
    // cleared.
    c.f = Flags{0, 1, 0, 1, 0, 0, 1, 0};
    runAt(*m, {0xDB, 0x44});
    EXPECT_EQ(c.a, 0x5A);
    EXPECT_EQ(packFlagsExact(c.f), 0x52) << "IN A,(n) changes no flag";
}

// The byte read is the upper half of the port address. The full Z80 puts A there, forming 0x1244
// and reading 0x12; the faithful CPU forms 0x0044 and reads 0x00.
TEST(Ports, BareMachineShowsThePortAddressTheCpuForms) {
    for (bool fullZ80 : {false, true}) {
        auto m = bareMachine(fullZ80);
        cpuOf(*m).a = 0x12;
        runAt(*m, {0xDB, 0x44});
        EXPECT_EQ(cpuOf(*m).a, fullZ80 ? 0x12 : 0x00) << "full " << fullZ80;
    }
}

}  // namespace
}  // namespace k8::test
