// The prefixed groups of the faithful CPU: CB, DD CB d op and FD CB d op, DD and FD, ED. Their
// T-states and lengths, the indexed addresses modulo 65536, the block instructions one iteration
// per step, OUTI into the latch, and every opcode that is reported as not emulated.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "cpu/z80_ops.h"
#include "support/machines.h"

namespace k8::test {
namespace {

// Pokes the bytes one at a time from kOrigin up and then puts PC on the first. No other register,
// flag or memory byte is reset, so a test can call it again on the same machine and let the next
// instruction work on what the last one left.
template <class AnyMachine>
void load(AnyMachine& m, const std::vector<int>& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        poke(m, kOrigin + static_cast<int>(i), {bytes[i]});
    }
    cpuOf(m).pc = kOrigin;
}

// The empty check comes first because back() on an empty list is undefined; with nothing reported
// the result is an empty string, so the failure messages can call this whatever happened.
std::string lastMessage(const BareMachine& m) {
    return m.unemulatedOpcodes.lines.empty() ? "" : m.unemulatedOpcodes.lines.back();
}

// The length is how far PC moves in one step, which need not be the number of bytes loaded: the DD
// 26 row loads three bytes but expects PC to move by 2, leaving the third for the next step.
struct StepCase {
    const char* name;
    std::vector<int> bytes;
    int tStates;
    int length;
};

// Each row runs on a fresh machine with one step() call, so even the four-byte DD CB and FD CB
// forms must finish within that step. Jumps do not fit the table, since PC is checked as kOrigin
// plus a length.
TEST(PrefixedInstructions, TStatesAndLengths) {
    const StepCase cases[] = {
        {"RLC B", {0xCB, 0x00}, 8, 2},
        {"RLC (HL)", {0xCB, 0x06}, 15, 2},
        {"BIT 7,(HL)", {0xCB, 0x7E}, 12, 2},
        {"SET 0,A", {0xCB, 0xC7}, 8, 2},
        {"RES 3,(HL)", {0xCB, 0x9E}, 15, 2},
        {"RLC (IX+2)", {0xDD, 0xCB, 0x02, 0x06}, 23, 4},
        {"BIT 1,(IY+2)", {0xFD, 0xCB, 0x02, 0x4E}, 20, 4},
        {"SET 0,(IY+2)", {0xFD, 0xCB, 0x02, 0xC6}, 23, 4},
        {"ADD IX,BC", {0xDD, 0x09}, 15, 2},
        {"LD IX,nn", {0xDD, 0x21, 0x34, 0x12}, 14, 4},
        {"LD (nn),IY", {0xFD, 0x22, 0x00, 0x90}, 20, 4},
        {"LD IX,(nn)", {0xDD, 0x2A, 0x00, 0x90}, 20, 4},
        {"INC IX", {0xDD, 0x23}, 10, 2},
        {"INC (IX+1)", {0xDD, 0x34, 0x01}, 23, 3},
        {"LD (IY+5),n", {0xFD, 0x36, 0x05, 0xAA}, 19, 4},
        {"LD B,(IX+1)", {0xDD, 0x46, 0x01}, 19, 3},
        {"LD (IY+5),B", {0xFD, 0x70, 0x05}, 19, 3},
        {"CP (IX+0)", {0xDD, 0xBE, 0x00}, 19, 3},
        {"POP IX", {0xDD, 0xE1}, 14, 2},
        {"PUSH IY", {0xFD, 0xE5}, 15, 2},
        {"EX (SP),IX", {0xDD, 0xE3}, 23, 2},
        {"LD SP,IY", {0xFD, 0xF9}, 10, 2},
        {"LD E,IXH", {0xDD, 0x5C}, 19, 2},
        {"LD A,IXH", {0xDD, 0x7C}, 19, 2},
        {"LD IXH,D", {0xDD, 0x62}, 19, 2},
        {"DD 26 loads nothing", {0xDD, 0x26, 0x99}, 4, 2},
        {"DD 6F into L", {0xDD, 0x6F}, 7, 2},
        {"IN B,(C)", {0xED, 0x40}, 12, 2},
        {"OUT (C),A", {0xED, 0x79}, 12, 2},
        {"SBC HL,DE", {0xED, 0x52}, 15, 2},
        {"ADC HL,SP", {0xED, 0x7A}, 15, 2},
        {"LD (nn),BC", {0xED, 0x43, 0x00, 0x90}, 20, 4},
        {"LD SP,(nn)", {0xED, 0x7B, 0x00, 0x90}, 20, 4},
        {"NEG", {0xED, 0x44}, 8, 2},
        {"IM 2", {0xED, 0x5E}, 8, 2},
        {"LD I,A", {0xED, 0x47}, 9, 2},
        {"LD A,R", {0xED, 0x5F}, 9, 2},
        {"RRD", {0xED, 0x67}, 18, 2},
        {"RLD", {0xED, 0x6F}, 18, 2},
        {"LDI", {0xED, 0xA0}, 16, 2},
        {"CPI", {0xED, 0xA1}, 16, 2},
        {"OUTI", {0xED, 0xA3}, 16, 2},
    };
    for (const StepCase& k : cases) {
        auto m = bareMachine();
        // The stack, HL, IX and IY point to separate areas, so the memory forms work on addresses
        // of their own. BC = 5 gives LDI and CPI a count that does not run out.
        cpuOf(*m).sp = 0x7000;
        setHL(cpuOf(*m), 0x8000);
        setBC(cpuOf(*m), 0x0005);
        cpuOf(*m).ix = 0x8100;
        cpuOf(*m).iy = 0x8200;
        load(*m, k.bytes);
        EXPECT_EQ(step(*m), k.tStates) << k.name;
        EXPECT_EQ(cpuOf(*m).pc, kOrigin + k.length) << k.name;
        EXPECT_EQ(cpuOf(*m).prefix, Prefix::None) << k.name;
        // An empty log tells these rows from the reported opcodes: DD 26 and DD 6F pass silently
        // here, while FD 26 in the table of reported opcodes leaves a message.
        EXPECT_TRUE(m->unemulatedOpcodes.lines.empty()) << k.name << ": " << lastMessage(*m);
    }
}

// Kept apart from the table because PC ends at the value of IX, 0x1234, and not at a distance from
// kOrigin.
TEST(PrefixedInstructions, JumpThroughIndexRegister) {
    auto m = bareMachine();
    cpuOf(*m).ix = 0x1234;
    load(*m, {0xDD, 0xE9});
    EXPECT_EQ(step(*m), 8);
    EXPECT_EQ(cpuOf(*m).pc, 0x1234);
}

// Calls the DD executor directly instead of through step(), which would run the instruction to its
// end and hide the state in between. Only the prefix state and PC may change at this point; the
// T-states and the second R count of a DD CB instruction are added after the hand-over.
TEST(PrefixedInstructions, DdCbHandsOverWithoutTStatesOrR) {
    auto m = bareMachine();
    load(*m, {0xDD, 0xCB, 0x01, 0xC6});
    CpuState& c = cpuOf(*m);
    // The state the DD leaves: PC on the CB, one R count, the prefix state DD.
    c.pc = kOrigin + 1;
    c.r = 1;
    c.prefix = Prefix::DD;
    c.cycles = 0;
    c.opcode = 0xCB;
    // PC and the cycle count go in and come back as a Counters value, so the checks below read
    // them from the result, while the prefix and R are read from the CPU state.
    const Counters after = executeIxInstruction(FaithfulBareBus{{*m}}, Counters{c.pc, c.cycles});
    EXPECT_EQ(c.prefix, Prefix::DDCB);
    EXPECT_EQ(after.pc, kOrigin + 2) << "PC on d";
    EXPECT_EQ(after.cycles, 0);
    EXPECT_EQ(c.r, 1) << "the CB after DD counts none";
}

// RLC moves bit 7 of 0x80 into both bit 0 and carry, giving 0x01 with C = 1. One set bit is odd
// parity, so P/V is 0.
TEST(BitGroup, RotateMemoryWritesBack) {
    auto m = bareMachine();
    setHL(cpuOf(*m), 0x8000);
    poke(*m, 0x8000, {0x80});
    load(*m, {0xCB, 0x06});
    EXPECT_EQ(step(*m), 15);
    EXPECT_EQ(peek(*m, 0x8000), 0x01);
    EXPECT_EQ(cpuOf(*m).f.c, 1);
    EXPECT_EQ(cpuOf(*m).f.z, 0);
    EXPECT_EQ(cpuOf(*m).f.pv, 0);
}

// BIT only reads, hence 12 T-states against the 15 of the forms that write back. Bit 7 of 0x80 is
// set, so Z and P/V are 0 and S is 1; C must keep the 0 it was given.
TEST(BitGroup, BitOnMemoryWritesNothing) {
    auto m = bareMachine();
    setHL(cpuOf(*m), 0x8000);
    poke(*m, 0x8000, {0x80});
    cpuOf(*m).f.c = 0;
    load(*m, {0xCB, 0x7E});
    EXPECT_EQ(step(*m), 12);
    EXPECT_EQ(peek(*m, 0x8000), 0x80);
    EXPECT_EQ(cpuOf(*m).f.z, 0);
    EXPECT_EQ(cpuOf(*m).f.s, 1);
    EXPECT_EQ(cpuOf(*m).f.pv, 0);
    EXPECT_EQ(cpuOf(*m).f.h, 1);
    EXPECT_EQ(cpuOf(*m).f.c, 0);
}

// Register values that tell the rotate rows apart (odd and even, bit 7 set and clear), for
// B C D E H L, -, A.
constexpr int kCbOperands[8] = {0x35, 0x4A, 0x81, 0x9C, 0x07, 0xE2, 0, 0x5B};

// The expected outcome for one register and one rotate or shift. Since f lacks two bits, it is
// compared with packFlags and not with packFlagsExact.
struct ShiftResult {
    int value;
    int f;  // bits 5 and 3 left out
};

// RLC, RRC, RL, RR, SLA, SRA, SRL of each register with carry in set: the value and F
// afterwards, worked out from the Z80 rules. SLL (row 6) is not emulated.
constexpr ShiftResult kShiftResults[8][8] = {
    {{0x6A, 0x04},
     {0x94, 0x80},
     {0x03, 0x05},
     {0x39, 0x05},
     {0x0E, 0x00},
     {0xC5, 0x85},
     {},
     {0xB6, 0x80}},  // RLC
    {{0x9A, 0x85},
     {0x25, 0x00},
     {0xC0, 0x85},
     {0x4E, 0x04},
     {0x83, 0x81},
     {0x71, 0x04},
     {},
     {0xAD, 0x81}},  // RRC
    {{0x6B, 0x00},
     {0x95, 0x84},
     {0x03, 0x05},
     {0x39, 0x05},
     {0x0F, 0x04},
     {0xC5, 0x85},
     {},
     {0xB7, 0x84}},  // RL
    {{0x9A, 0x85},
     {0xA5, 0x84},
     {0xC0, 0x85},
     {0xCE, 0x80},
     {0x83, 0x81},
     {0xF1, 0x80},
     {},
     {0xAD, 0x81}},  // RR
    {{0x6A, 0x04},
     {0x94, 0x80},
     {0x02, 0x01},
     {0x38, 0x01},
     {0x0E, 0x00},
     {0xC4, 0x81},
     {},
     {0xB6, 0x80}},  // SLA
    {{0x1A, 0x01},
     {0x25, 0x00},
     {0xC0, 0x85},
     {0xCE, 0x80},
     {0x03, 0x05},
     {0xF1, 0x80},
     {},
     {0x2D, 0x05}},  // SRA
    {},              // SLL
    {{0x1A, 0x01},
     {0x25, 0x00},
     {0x40, 0x01},
     {0x4E, 0x04},
     {0x03, 0x05},
     {0x71, 0x04},
     {},
     {0x2D, 0x05}},  // SRL
};

// Runs the register forms of the whole CB page and compares the seven registers and the flags each
// time, so a result stored in the wrong register fails as well as a wrong result.
TEST(BitGroup, EveryRegisterOperandOfTheCbGroup) {
    for (int op = 0; op < 256; ++op) {
        // Operand code 6 is the byte at HL and not a register, and 0x30 to 0x37 is the SLL row,
        // which this CPU reports instead of running.
        if ((op & 7) == 6 || (op >= 0x30 && op < 0x38)) {
            continue;
        }
        auto m = bareMachine();
        CpuState& c = cpuOf(*m);
        for (int code : {0, 1, 2, 3, 4, 5, 7}) {
            reg8(c, code) = kCbOperands[code];
        }
        // F = 0x01 sets carry and clears the rest. The results table assumes this carry: RL B
        // turns 0x35 into 0x6B, where a clear carry would give 0x6A.
        unpackFlags(c.f, 0x01);
        // The low three bits select the register, the next three the shift row or the bit number.
        // For CB 7A, code is 2 (D, holding 0x81) and row is 7, so it tests bit 7: the bit is set
        // and the expected F is 0x80 + 0x10 + 0x01 = 0x91.
        const int code = op & 7, row = (op >> 3) & 7;
        const int value = kCbOperands[code];
        const bool bitSet = (value >> row) & 1;
        // Starts as a copy of the operands, so a register that the opcode does not name is
        // expected to keep its value; BIT changes no entry at all.
        int expected[8];
        std::copy(std::begin(kCbOperands), std::end(kCbOperands), expected);
        // The starting F, which stays the expectation for RES and SET because they change no flag.
        int expectedFlags = 0x01;
        if (op < 0x40) {
            expected[code] = kShiftResults[row][code].value;
            expectedFlags = kShiftResults[row][code].f;
        } else if (op < 0x80) {
            // BIT: Z and P/V say the bit is clear, S is bit 7 when set, H = 1, N = 0, C stays.
            expectedFlags = (row == 7 && bitSet ? 0x80 : 0) | (bitSet ? 0 : 0x44) | 0x10 | 0x01;
        } else if (op < 0xC0) {
            // RES 0,B clears bit 0 of 0x35 and leaves 0x34.
            expected[code] = value & ~(1 << row);
        } else {
            // SET 1,B turns 0x35 into 0x37.
            expected[code] = value | (1 << row);
        }
        load(*m, {0xCB, op});
        EXPECT_EQ(step(*m), 8) << op;
        for (int k : {0, 1, 2, 3, 4, 5, 7}) {
            EXPECT_EQ(reg8(c, k), expected[k]) << "CB " << op << " register " << k;
        }
        EXPECT_EQ(packFlags(c.f), expectedFlags) << "CB " << op;
    }
}

// The first address passes the top of memory: 0xFFFF + 4 wraps to 0x0003. The second takes the
// displacement 0xFF as -1, so 0x8000 becomes 0x7FFF.
TEST(BitGroup, IndexedAddressesWrapAndTakeNegativeDisplacements) {
    auto m = bareMachine();
    cpuOf(*m).ix = 0xFFFF;
    poke(*m, 0x0003, {0x81});
    load(*m, {0xDD, 0xCB, 0x04, 0x06});  // RLC (IX+4)
    EXPECT_EQ(step(*m), 23);
    EXPECT_EQ(peek(*m, 0x0003), 0x03);

    cpuOf(*m).ix = 0x8000;
    // RR shifts this carry into bit 7 and bit 0 into carry: 0x02 becomes 0x81 and C becomes 0.
    cpuOf(*m).f.c = 1;
    poke(*m, 0x7FFF, {0x02});
    load(*m, {0xDD, 0xCB, 0xFF, 0x1E});  // RR (IX-1)
    step(*m);
    EXPECT_EQ(peek(*m, 0x7FFF), 0x81);
    EXPECT_EQ(cpuOf(*m).f.c, 0);
}

// The expected 0x01 relies on the byte at 0x9002 being zero beforehand. BIT then reads back the
// byte that SET wrote, and must leave both it and the carry alone.
TEST(BitGroup, IndexedSetAndBit) {
    auto m = bareMachine();
    cpuOf(*m).iy = 0x9000;
    load(*m, {0xFD, 0xCB, 0x02, 0xC6});
    EXPECT_EQ(step(*m), 23);
    EXPECT_EQ(peek(*m, 0x9002), 0x01);
    EXPECT_EQ(cpuOf(*m).pc, kOrigin + 4);

    cpuOf(*m).f.c = 1;
    load(*m, {0xFD, 0xCB, 0x02, 0x46});  // BIT 0,(IY+2)
    step(*m);
    EXPECT_EQ(cpuOf(*m).f.z, 0);
    EXPECT_EQ(cpuOf(*m).f.c, 1);
    EXPECT_EQ(peek(*m, 0x9002), 0x01);
}

// One opcode the faithful CPU does not run, with the report it should leave.
struct ReportedCase {
    const char* name;
    std::vector<int> bytes;
    int length;           // PC after the report, relative to the first byte
    const char* logLine;  // the start of the message line
};

// Opcodes that are not emulated: reported once, completed as 2 T-states after the prefix bytes
// (which count their own R), and nothing else changes.
TEST(ReportedOpcodes, AreLoggedAndPassedOver) {
    // The message gives the prefix and opcode in hex, then the opcode in decimal, as 0x37 gives
    // 55. The displacement of a DD CB or FD CB form is not in it: FD CB 02 36 is logged as FDCB36.
    const ReportedCase cases[] = {
        {"SLL A", {0xCB, 0x37}, 2, "OPCODE: CB37 [55]"},
        {"DD 00", {0xDD, 0x00}, 2, "OPCODE: DD00 [0]"},
        {"DD C9", {0xDD, 0xC9}, 2, "OPCODE: DDC9 [201]"},
        {"DD FD", {0xDD, 0xFD}, 2, "OPCODE: DDFD [253]"},
        {"FD 3E", {0xFD, 0x3E}, 2, "OPCODE: FD3E [62]"},
        {"FD 5C", {0xFD, 0x5C}, 2, "OPCODE: FD5C [92]"},
        {"FD 26", {0xFD, 0x26}, 2, "OPCODE: FD26 [38]"},
        {"DD FF", {0xDD, 0xFF}, 2, "OPCODE: DDFF [255]"},
        {"DD 24 (INC IXH)", {0xDD, 0x24}, 2, "OPCODE: DD24 [36]"},
        {"DD CB 02 07", {0xDD, 0xCB, 0x02, 0x07}, 4, "OPCODE: DDCB07 [7]"},
        {"FD CB 02 36", {0xFD, 0xCB, 0x02, 0x36}, 4, "OPCODE: FDCB36 [54]"},
        {"FD CB 02 FF", {0xFD, 0xCB, 0x02, 0xFF}, 4, "OPCODE: FDCBFF [255]"},
        {"ED 70", {0xED, 0x70}, 2, "OPCODE: ED70 [112]"},
        {"ED A2 (INI)", {0xED, 0xA2}, 2, "OPCODE: EDA2 [162]"},
        {"ED B3 (OTIR)", {0xED, 0xB3}, 2, "OPCODE: EDB3 [179]"},
        {"ED 4C (NEG mirror)", {0xED, 0x4C}, 2, "OPCODE: ED4C [76]"},
        {"ED A9 (CPD)", {0xED, 0xA9}, 2, "OPCODE: EDA9 [169]"},
        {"ED 00", {0xED, 0x00}, 2, "OPCODE: ED00 [0]"},
    };
    for (const ReportedCase& k : cases) {
        auto m = bareMachine();
        CpuState& c = cpuOf(*m);
        // With displacement 02 both index registers lead to 0x8002, where 0x5A serves as a marker:
        // RLC would leave 0xB4 there, SLL 0xB5 and SET 7 0xDA. A = 0x42 would likewise show SLL A
        // or a copy of an indexed result into A.
        c.ix = 0x8000;
        c.iy = 0x8000;
        poke(*m, 0x8002, {0x5A});
        c.a = 0x42;
        c.r = 0;
        load(*m, k.bytes);
        const CpuState before = c;
        const int tStates = step(*m);
        EXPECT_EQ(tStates, 2) << k.name;
        EXPECT_EQ(c.pc, kOrigin + k.length) << k.name;
        // R counts 2 for the four-byte forms as well, so the displacement and the final opcode
        // byte do not each add one.
        EXPECT_EQ(c.r, 2) << k.name;
        EXPECT_EQ(c.prefix, Prefix::None) << k.name;
        EXPECT_EQ(c.a, before.a) << k.name;
        EXPECT_EQ(c.ix, before.ix) << k.name;
        EXPECT_EQ(c.sp, before.sp) << k.name;
        EXPECT_EQ(packFlagsExact(c.f), packFlagsExact(before.f)) << k.name;
        EXPECT_EQ(peek(*m, 0x8002), 0x5A) << k.name;
        ASSERT_EQ(m->unemulatedOpcodes.lines.size(), 1u) << k.name;
        // rfind with position 0 can match only at the start, so this is a prefix test and whatever
        // follows in the message is free to vary.
        EXPECT_EQ(lastMessage(*m).rfind(k.logLine, 0), 0u) << k.name << ": " << lastMessage(*m);
    }
}

// DD FD is reported as one two-byte opcode, so the FD is used up and 21 34 12 runs as LD HL,nn in
// 10 T-states. IY keeps the 0xFFFF it started with. In the full Z80 mode the same bytes load IY
// instead.
TEST(ReportedOpcodes, TheNextByteStartsANewInstruction) {
    auto m = bareMachine();
    load(*m, {0xDD, 0xFD, 0x21, 0x34, 0x12});
    step(*m);
    EXPECT_EQ(step(*m), 10);
    EXPECT_EQ(pairHL(cpuOf(*m)), 0x1234);
    EXPECT_EQ(cpuOf(*m).iy, 0xFFFF);
    EXPECT_EQ(cpuOf(*m).pc, kOrigin + 5);
}

TEST(IndexedInstructions, DocumentedForms) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    load(*m, {0xDD, 0x21, 0x34, 0x12});
    step(*m);
    EXPECT_EQ(c.ix, 0x1234);

    c.iy = 0x9000;
    load(*m, {0xFD, 0x36, 0x05, 0xAA});
    step(*m);
    EXPECT_EQ(peek(*m, 0x9005), 0xAA);

    c.b = 0x77;
    load(*m, {0xFD, 0x70, 0x06});
    step(*m);
    EXPECT_EQ(peek(*m, 0x9006), 0x77);

    // IX = 0 with displacement -1 wraps down to 0xFFFF, where 0x41 is incremented.
    c.ix = 0x0000;
    poke(*m, 0xFFFF, {0x41});
    load(*m, {0xDD, 0x34, 0xFF});
    step(*m);
    EXPECT_EQ(peek(*m, 0xFFFF), 0x42);

    // Clearing the flags first makes a stray write visible: INC IX passes through zero here, which
    // would set Z if the 8-bit rules were applied. The pair also shows the 16-bit wrap in both
    // directions.
    c.f = Flags{0, 0, 0, 0, 0, 0, 0, 0};
    c.ix = 0xFFFF;
    load(*m, {0xDD, 0x23});
    EXPECT_EQ(step(*m), 10);
    EXPECT_EQ(c.ix, 0x0000);
    load(*m, {0xDD, 0x2B});
    step(*m);
    EXPECT_EQ(c.ix, 0xFFFF);
    EXPECT_EQ(packFlagsExact(c.f), 0) << "INC/DEC IX change no flag";
}

// Pins down behaviour that differs from the full Z80 mode, where DD 26 n loads IXH and FD 6F loads
// IYL.
TEST(IndexedInstructions, UndocumentedFormsOfTheFaithfulCpu) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.ix = 0xAB12;
    load(*m, {0xDD, 0x5C});
    step(*m);
    EXPECT_EQ(c.e, 0xAB);
    EXPECT_EQ(c.pc, kOrigin + 2);

    // Only the high byte of IX is replaced, so 0xAB12 becomes 0x6612.
    c.d = 0x66;
    load(*m, {0xDD, 0x62});
    step(*m);
    EXPECT_EQ(c.ix, 0x6612);

    // DD 26 n: nothing loaded; n then runs as an instruction of its own (here INC A).
    c.a = 0;
    load(*m, {0xDD, 0x26, 0x3C});
    step(*m);
    EXPECT_EQ(c.ix, 0x6612);
    EXPECT_EQ(c.pc, kOrigin + 2);
    step(*m);
    EXPECT_EQ(c.a, 1);

    // DD 6F: A goes into L, not into IXL.
    c.a = 0x99;
    load(*m, {0xDD, 0x6F});
    step(*m);
    EXPECT_EQ(c.l, 0x99);
    EXPECT_EQ(c.ix, 0x6612);
}

// While BC is not zero after the copy, PC goes back to the ED byte and the step costs 21 T-states;
// the last iteration costs 16 and moves past the instruction. BC runs 3, 2, 1, 0, which gives two
// repeats and one end.
TEST(BlockInstructions, LdirRunsOneIterationPerStep) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    poke(*m, 0x8000, {1, 2, 3});
    setHL(c, 0x8000);
    setDE(c, 0x9000);
    setBC(c, 3);
    load(*m, {0xED, 0xB0});
    const int expected[] = {21, 21, 16};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(step(*m), expected[k]) << "iteration " << k;
        EXPECT_EQ(c.pc, k < 2 ? kOrigin : kOrigin + 2) << "iteration " << k;
    }
    EXPECT_EQ(peek(*m, 0x9000), 1);
    EXPECT_EQ(peek(*m, 0x9002), 3);
    EXPECT_EQ(pairBC(c), 0);
    EXPECT_EQ(c.f.pv, 0);
    EXPECT_EQ(c.f.h + c.f.n, 0);
}

// BC is decremented before it is tested, so a count of 0 becomes 0xFFFF and the loop makes 65536
// copies. HL equals DE so that each byte is copied onto itself; otherwise the sweep would
// overwrite the LDIR at kOrigin.
TEST(BlockInstructions, LdirWithZeroCountCopiesTheWholeSpace) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    setHL(c, 0x8000);
    setDE(c, 0x8000);
    setBC(c, 0);
    load(*m, {0xED, 0xB0});
    step(*m);
    EXPECT_EQ(pairBC(c), 0xFFFF);
    EXPECT_EQ(c.pc, kOrigin);
    // The step made above counts as the first. The limit of 70000 ends the test with a failure if
    // PC never leaves the instruction.
    int steps = 1;
    while (c.pc == kOrigin && steps < 70000) {
        step(*m);
        ++steps;
    }
    EXPECT_EQ(steps, 65536);
}

// LDD moves HL and DE down, then LDI carries on from the registers it left. P/V says whether BC is
// still non-zero: 1 after the count goes from 2 to 1, 0 when it reaches 0.
TEST(BlockInstructions, LddAndLdi) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    setBC(c, 2);
    setHL(c, 0x8001);
    setDE(c, 0x9001);
    load(*m, {0xED, 0xA8});
    step(*m);
    EXPECT_EQ(pairBC(c), 1);
    EXPECT_EQ(c.f.pv, 1);
    EXPECT_EQ(pairHL(c), 0x8000);
    EXPECT_EQ(pairDE(c), 0x9000);
    load(*m, {0xED, 0xA0});
    step(*m);
    EXPECT_EQ(pairBC(c), 0);
    EXPECT_EQ(c.f.pv, 0);
}

// 0x10 - 0x20 gives 0xF0: S is set, Z is clear, and the low digits 0 - 0 need no borrow, so H is
// 0. P/V reports the count, which goes from 5 to 4, and not an overflow.
TEST(BlockInstructions, CompareFlags) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.a = 0x10;
    c.f.c = 1;
    poke(*m, 0x8000, {0x20});
    setHL(c, 0x8000);
    setBC(c, 5);
    load(*m, {0xED, 0xA1});
    step(*m);
    EXPECT_EQ(c.f.s, 1);
    EXPECT_EQ(c.f.z, 0);
    EXPECT_EQ(c.f.h, 0);
    EXPECT_EQ(c.f.n, 1);
    EXPECT_EQ(c.f.c, 1);
    EXPECT_EQ(c.f.pv, 1);
    EXPECT_EQ(pairHL(c), 0x8001);
}

// The third byte matches, so the loop ends with BC = 10 - 3 = 7 and HL one past the match. Z = 1
// marks the match, while P/V stays 1 because the count has not run out.
TEST(BlockInstructions, CpirStopsOnAMatch) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    poke(*m, 0x8000, {1, 2, 3, 4});
    c.a = 3;
    setHL(c, 0x8000);
    setBC(c, 10);
    load(*m, {0xED, 0xB1});
    const int expected[] = {21, 21, 16};
    for (int t : expected) {
        EXPECT_EQ(step(*m), t);
    }
    EXPECT_EQ(c.pc, kOrigin + 2);
    EXPECT_EQ(c.f.z, 1);
    EXPECT_EQ(c.f.pv, 1);
    EXPECT_EQ(pairHL(c), 0x8003);
    EXPECT_EQ(pairBC(c), 7);
}

// No interrupt is raised here. The test checks what one would find between two steps: PC on the ED
// byte and no prefix pending, so returning to that address runs the whole instruction again.
TEST(BlockInstructions, AnInterruptBetweenIterationsSeesTheEdByte) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    setHL(c, 0x8000);
    setDE(c, 0x9000);
    setBC(c, 2);
    load(*m, {0xED, 0xB0});
    step(*m);
    EXPECT_EQ(c.pc, kOrigin);
    EXPECT_EQ(c.prefix, Prefix::None);
}

// The byte reaches the latch of port 0, but neither the border notice nor the port log shows a
// write. The full Z80 mode sends the same opcode through the port layer.
TEST(EdInstructions, OutiStoresIntoTheLatchOnly) {
    auto m = makeMachine();
    refreshPaging(*m);
    CpuState& c = cpuOf(*m);
    poke(*m, 0x8000, {0x2A});
    setHL(c, 0x8000);
    c.b = 1;
    c.c = 0x00;
    load(*m, {0xED, 0xA3});
    EXPECT_EQ(step(*m), 16);
    EXPECT_EQ(m->state.latches[0x00], 0x2A);
    EXPECT_FALSE(m->notices.borderChanged) << "portOut is not called";
    EXPECT_EQ(c.b, 0);
    EXPECT_EQ(c.f.z, 1);
    EXPECT_EQ(c.f.n, 1);
    EXPECT_EQ(pairHL(c), 0x8001);
    EXPECT_TRUE(m->logs.portWrite.lines.empty());
}

TEST(EdInstructions, LoadAFromIShowsIff2) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.i = 0x80;
    c.iff2 = 1;
    load(*m, {0xED, 0x57});
    step(*m);
    EXPECT_EQ(c.a, 0x80);
    EXPECT_EQ(c.f.pv, 1);
    EXPECT_EQ(c.f.s, 1);
    load(*m, {0xF3, 0xED, 0x57});
    step(*m);
    step(*m);
    EXPECT_EQ(c.f.pv, 0);
}

// NEG computes 0 - A. 0x80 has no positive counterpart, so it stays 0x80 with P/V set for
// overflow; 0 is the one value that leaves C clear; 0x01 becomes 0xFF with a borrow from the low
// digit, hence H.
TEST(EdInstructions, Negate) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.a = 0x80;
    load(*m, {0xED, 0x44});
    step(*m);
    EXPECT_EQ(c.a, 0x80);
    EXPECT_EQ(c.f.pv, 1);
    EXPECT_EQ(c.f.c, 1);
    c.a = 0x00;
    load(*m, {0xED, 0x44});
    step(*m);
    EXPECT_EQ(c.a, 0x00);
    EXPECT_EQ(c.f.c, 0);
    EXPECT_EQ(c.f.z, 1);
    c.a = 0x01;
    load(*m, {0xED, 0x44});
    step(*m);
    EXPECT_EQ(c.a, 0xFF);
    EXPECT_EQ(c.f.h, 1);
    EXPECT_EQ(c.f.n, 1);
}

// The stack holds 0x6000 and 0x6100, low byte first, and the second return pops where the first
// stopped. IFF1 and IFF2 start out different so that the copy shows: RETI leaves IFF1 at 0, RETN
// sets it from IFF2.
TEST(EdInstructions, ReturnsFromInterrupts) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    c.sp = 0x7000;
    poke(*m, 0x7000, {0x00, 0x60, 0x00, 0x61});
    c.iff1 = 0;
    c.iff2 = 1;
    load(*m, {0xED, 0x4D});  // RETI
    EXPECT_EQ(step(*m), 14);
    EXPECT_EQ(c.pc, 0x6000);
    EXPECT_EQ(c.iff1, 0);
    load(*m, {0xED, 0x45});  // RETN
    step(*m);
    EXPECT_EQ(c.pc, 0x6100);
    EXPECT_EQ(c.iff1, 1);
}

// RRD moves the low digit of memory into A, the high digit down and A's low digit in at the top: A
// = 0x12 and 0x34 become 0x14 and 0x23. RLD goes the other way round, so running it next restores
// both values.
TEST(EdInstructions, DigitRotates) {
    auto m = bareMachine();
    CpuState& c = cpuOf(*m);
    setHL(c, 0x8000);
    poke(*m, 0x8000, {0x34});
    c.a = 0x12;
    load(*m, {0xED, 0x67});  // RRD
    step(*m);
    EXPECT_EQ(c.a, 0x14);
    EXPECT_EQ(peek(*m, 0x8000), 0x23);
    load(*m, {0xED, 0x6F});  // RLD
    step(*m);
    EXPECT_EQ(c.a, 0x12);
    EXPECT_EQ(peek(*m, 0x8000), 0x34);
}

// B holds 0x12 in both halves, yet the latches used are 0x44 and 0x33, the values of C. 0x80 has
// bit 7 set and odd parity, so S is 1 and P/V is 0.
TEST(EdInstructions, PortThroughCAlone) {
    auto m = makeMachine();
    refreshPaging(*m);
    CpuState& c = cpuOf(*m);
    setBC(c, 0x1244);
    m->state.latches[0x44] = 0x80;
    load(*m, {0xED, 0x78});  // IN A,(C)
    step(*m);
    EXPECT_EQ(c.a, 0x80);
    EXPECT_EQ(c.f.s, 1);
    EXPECT_EQ(c.f.pv, 0);
    c.d = 0x5B;
    setBC(c, 0x1233);
    load(*m, {0xED, 0x51});  // OUT (C),D
    step(*m);
    EXPECT_EQ(m->state.latches[0x33], 0x5B);
}

// One machine takes the three opcodes in turn, so modes 1 and 2 must each replace the mode set
// before.
TEST(EdInstructions, InterruptModes) {
    auto m = bareMachine();
    const std::pair<int, int> modes[] = {{0x46, 0}, {0x56, 1}, {0x5E, 2}};
    for (const auto& [opcode, mode] : modes) {
        load(*m, {0xED, opcode});
        step(*m);
        EXPECT_EQ(cpuOf(*m).im, mode);
    }
}

}  // namespace
}  // namespace k8::test
