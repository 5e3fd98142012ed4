// The shared operations of the Z80: the parity table, F's cells packed and unpacked, the flag rules
// of the 8- and 16-bit arithmetic and logic (checked over every operand against a reference worked
// out from the Z80's flag rules), the rotates, BIT, the decimal adjust of both modes, and the stack
// and jump helpers at the edges of the address space.

#include <gtest/gtest.h>

#include <bit>

#include "cpu/z80_ops.h"
#include "support/machines.h"

namespace k8::test {
namespace {

// Reads a byte of 0 to 255 as two's complement: 0x7F stays 127, 0x80 becomes -128 and 0xFF becomes
// -1. referenceAlu adds and subtracts these values unwrapped to see signed overflow.
int signedView(int v) {
    return v < 128 ? v : v - 256;
}

// An even count gives 1, so entry 0x00 is 1 (no bits set), 0x01 is 0 and 0x03 is 1.
TEST(ParityTable, IsOneForAnEvenNumberOfSetBits) {
    for (int v = 0; v < 256; ++v) {
        EXPECT_EQ(parityTable[v], std::popcount(static_cast<unsigned>(v)) % 2 == 0 ? 1 : 0) << v;
    }
}

// POP AF's cells and PUSH AF's packing over every value of F, against the bit of each cell.
TEST(FlagCells, EveryValueOfFUnpacksIntoItsBitsAndPacksBack) {
    for (int v = 0; v < 256; ++v) {
        Flags f;
        unpackFlags(f, v);
        // The order of this list ties each cell to its bit: index k stands for bit 7-k, from S in
        // bit 7 down to C in bit 0. Swapping two entries would test the wrong layout.
        const int cells[8] = {f.s, f.z, f.f5, f.h, f.f3, f.pv, f.n, f.c};
        for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(cells[k], (v >> (7 - k)) & 1) << "F " << v << ", bit " << 7 - k;
        }
        EXPECT_EQ(packFlagsExact(f), v);
        // 0xD7 is 1101 0111, which drops 0x20 and 0x08: F = 0xFF packs to 0xFF with packFlagsExact
        // but to 0xD7 here.
        EXPECT_EQ(packFlags(f), v & 0xD7) << "bits 5 and 3 read as 0";
    }
}

// What an 8-bit ALU operation must leave, worked out from the Z80's flag rules.
struct AluExpectation {
    // a is what A holds afterwards, which for CP is the old A and not the difference. Bits 5 and 3
    // have no field because they depend on the machine's mode; the test works them out itself.
    int a, s, z, h, pv, n, c;
};

// Rows follow the opcode order ADD, ADC, SUB, SBC, AND, XOR, OR, CP. The arithmetic is done in
// plain int and left unwrapped, so each flag is a range check: full (unsigned) gives C, half (low
// digits) gives H, wide (signed) gives P/V. ADD of 0x7F and 0x01 has full 128, half 16 and wide
// 128, hence C 0, H 1 and P/V 1.
AluExpectation referenceAlu(int row, int a, int v, int carry) {
    AluExpectation e{};
    int full = 0;
    int half = 0;
    int wide = 0;
    switch (row) {
        case 0:
        case 1: {  // ADD, ADC
            const int cin = row == 1 ? carry : 0;
            full = a + v + cin;
            half = (a & 15) + (v & 15) + cin;
            wide = signedView(a) + signedView(v) + cin;
            e = {full & 255, 0, 0, half > 15, wide < -128 || wide > 127, 0, full > 255};
            break;
        }
        case 2:
        case 3:
        case 7: {  // SUB, SBC, CP
            const int cin = row == 3 ? carry : 0;
            // A borrow shows as a negative number. SUB of 0x01 from 0x00 gives full -1 and half
            // -1, so A becomes 0xFF with C and H set, while wide is -1, which fits a signed byte
            // and leaves P/V 0.
            full = a - v - cin;
            half = (a & 15) - (v & 15) - cin;
            wide = signedView(a) - signedView(v) - cin;
            e = {row == 7 ? a : full & 255, 0, 0, half < 0, wide < -128 || wide > 127, 1, full < 0};
            break;
        }
        // Only rows 4 to 6 arrive here. P/V means parity for these, not overflow, and H is set by
        // AND alone.
        default: {  // AND, XOR, OR
            const int r = row == 4 ? (a & v) : row == 5 ? (a ^ v) : (a | v);
            e = {r, 0, 0, row == 4, std::popcount(static_cast<unsigned>(r)) % 2 == 0, 0, 0};
            full = r;
            break;
        }
    }
    // S and Z describe the difference even for CP, where e.a is still the old A. Comparing 5 with
    // 5 leaves A at 5 but must set Z.
    const int result = (row == 7) ? (full & 255) : e.a;
    e.s = result >= 128;
    e.z = result == 0;
    return e;
}

// Every row of the 0x80-0xBF block, every A and operand, both carries, both modes.
TEST(SharedOperations, EightBitArithmeticAndLogicFollowTheirDefinitions) {
    for (bool fullZ80 : {false, true}) {
        auto m = bareMachine(fullZ80);
        CpuState& c = m->cpu;
        int failures = 0;
        // The limit is tested here only between rows, so a failing row still runs to its end; the
        // count in the inner loop keeps the messages to five for each mode.
        for (int row = 0; row < 8 && failures < 5; ++row) {
            for (int a = 0; a < 256; ++a) {
                for (int v = 0; v < 256; ++v) {
                    for (int carry = 0; carry < 2; ++carry) {
                        c.a = a;
                        c.f = Flags{};
                        c.f.c = static_cast<uint8_t>(carry);
                        // The two cells start with opposite values so that an unwanted change
                        // shows either way: a faithful CPU that cleared bit 5 or set bit 3 would
                        // no longer match the expected 0x20.
                        c.f.f5 = 1;
                        c.f.f3 = 0;
                        aluRow(BareBus{*m}, row, v);
                        // The reference takes the loop's own a and v, not the CPU's cells, which
                        // aluRow has already changed.
                        const AluExpectation e = referenceAlu(row, a, v, carry);
                        // Bits 5 and 3: untouched by the faithful CPU; from the result (from the
                        // operand for CP) on the full Z80.
                        const int bits53 = fullZ80 ? (row == 7 ? v : e.a) : 0x20;
                        const bool ok = c.a == e.a && c.f.s == e.s && c.f.z == e.z &&
                                        c.f.h == e.h && c.f.pv == e.pv && c.f.n == e.n &&
                                        c.f.c == e.c && c.f.f5 == ((bits53 >> 5) & 1) &&
                                        c.f.f3 == ((bits53 >> 3) & 1);
                        if (!ok && ++failures <= 5) {
                            ADD_FAILURE() << "row " << row << " A=" << a << " v=" << v
                                          << " C=" << carry << " full=" << fullZ80
                                          << ": got A=" << c.a << " F=" << packFlagsExact(c.f);
                        }
                    }
                }
            }
        }
    }
}

TEST(SharedOperations, IncrementAndDecrementOverEveryValue) {
    for (bool fullZ80 : {false, true}) {
        auto m = bareMachine(fullZ80);
        Flags& f = m->cpu.f;
        for (int v = 0; v < 256; ++v) {
            f = Flags{};
            // C starts at 0 for INC and is set to 1 before DEC, so between them the two halves
            // would catch an operation that forces C either way.
            f.c = 0;
            f.f5 = 0;
            f.f3 = 1;
            const int up = inc8(BareBus{*m}, v);
            EXPECT_EQ(up, (v + 1) & 255);
            EXPECT_EQ(f.s, up >= 128);
            EXPECT_EQ(f.z, up == 0);
            EXPECT_EQ(f.h, (v & 15) == 15) << v;
            // Only 0x7F to 0x80 overflows, since 127 + 1 leaves the signed range; 0xFF to 0x00 is
            // just -1 + 1.
            EXPECT_EQ(f.pv, v == 0x7F) << v;
            EXPECT_EQ(f.n, 0);
            EXPECT_EQ(f.c, 0) << "INC keeps C";
            EXPECT_EQ(f.f5, fullZ80 ? (up >> 5) & 1 : 0);
            EXPECT_EQ(f.f3, fullZ80 ? (up >> 3) & 1 : 1);

            // The other flags are deliberately whatever INC left, so dec8 has to write H, P/V and
            // N itself and cannot pass on freshly cleared cells.
            f.c = 1;
            const int down = dec8(BareBus{*m}, v);
            EXPECT_EQ(down, (v - 1) & 255);
            // A low digit of 0 has to borrow from the high one, as in 0x10 to 0x0F.
            EXPECT_EQ(f.h, (v & 15) == 0) << v;
            EXPECT_EQ(f.pv, v == 0x80) << v;
            EXPECT_EQ(f.n, 1);
            EXPECT_EQ(f.c, 1) << "DEC keeps C";
        }
    }
}

TEST(SharedOperations, DocumentedIncrementAndDecrementCases) {
    auto m = bareMachine();
    Flags& f = m->cpu.f;
    EXPECT_EQ(inc8(BareBus{*m}, 0x7F), 0x80);
    EXPECT_EQ(f.pv, 1);
    EXPECT_EQ(f.h, 1);
    EXPECT_EQ(f.s, 1);
    // The wrap to 0xFF borrows in the low digit, but 0 to -1 stays in the signed range, so H is 1
    // and P/V is 0.
    EXPECT_EQ(dec8(BareBus{*m}, 0x00), 0xFF);
    EXPECT_EQ(f.h, 1);
    EXPECT_EQ(f.n, 1);
    EXPECT_EQ(f.pv, 0);
}

// ADD rr,v / ADC HL,v / SBC HL,v over a grid of operands that crosses every carry boundary.
TEST(SharedOperations, SixteenBitArithmeticFollowsItsDefinitions) {
    // The values sit on both sides of the carry out of bit 11, the sign change and the 16-bit
    // wrap. 0x1234 with 0xEDCB, and 0x0F0F with 0xF0F0, add up to exactly 0xFFFF, so there ADC
    // reaches 0 with C set only when a carry comes in.
    const int samples[] = {0x0000, 0x0001, 0x0FFF, 0x1000, 0x7FFF, 0x8000,
                           0x8001, 0xFFFF, 0x1234, 0xEDCB, 0x0F0F, 0xF0F0};
    auto m = bareMachine();
    CpuState& c = m->cpu;
    for (int hl : samples) {
        for (int v : samples) {
            for (int carry = 0; carry < 2; ++carry) {
                c.f = Flags{};
                c.f.c = static_cast<uint8_t>(carry);
                c.f.s = 0;
                c.f.z = 0;
                c.f.pv = 0;
                // add16 gets its left operand as an argument and returns the sum. adc16 and sbc16
                // below work on the CPU's HL instead, which is why they need setHL before and
                // pairHL after.
                const int sum = add16(BareBus{*m}, hl, v);
                EXPECT_EQ(sum, (hl + v) & 0xFFFF);
                EXPECT_EQ(c.f.c, hl + v > 0xFFFF);
                // H of a 16-bit operation is the carry out of bit 11: 0x0FFF + 0x0001 sets it.
                EXPECT_EQ(c.f.h, (hl & 0xFFF) + (v & 0xFFF) > 0xFFF);
                EXPECT_EQ(c.f.n, 0);
                EXPECT_EQ(c.f.s + c.f.z + c.f.pv, 0) << "ADD rr keeps S, Z and P/V";

                auto signed16 = [](int x) { return x < 0x8000 ? x : x - 0x10000; };
                // add16 has just overwritten C, so the carry going in has to be put back before
                // ADC reads it.
                c.f.c = static_cast<uint8_t>(carry);
                setHL(c, hl);
                adc16(BareBus{*m}, v);
                const int adc = (hl + v + carry) & 0xFFFF;
                // 0x7FFF + 0x0001 gives 32768 here, one past the signed range: P/V is 1 although C
                // is 0.
                const int adcWide = signed16(hl) + signed16(v) + carry;
                EXPECT_EQ(pairHL(c), adc);
                EXPECT_EQ(c.f.s, adc >= 0x8000);
                EXPECT_EQ(c.f.z, adc == 0);
                EXPECT_EQ(c.f.h, (hl & 0xFFF) + (v & 0xFFF) + carry > 0xFFF);
                EXPECT_EQ(c.f.pv, adcWide < -32768 || adcWide > 32767);
                EXPECT_EQ(c.f.c, hl + v + carry > 0xFFFF);
                EXPECT_EQ(c.f.n, 0);

                // ADC changed both C and HL, so both are restored; otherwise SBC would start from
                // the sum.
                c.f.c = static_cast<uint8_t>(carry);
                setHL(c, hl);
                sbc16(BareBus{*m}, v);
                const int sbc = (hl - v - carry) & 0xFFFF;
                const int sbcWide = signed16(hl) - signed16(v) - carry;
                EXPECT_EQ(pairHL(c), sbc);
                EXPECT_EQ(c.f.s, sbc >= 0x8000);
                EXPECT_EQ(c.f.z, sbc == 0);
                EXPECT_EQ(c.f.h, (hl & 0xFFF) - (v & 0xFFF) - carry < 0);
                EXPECT_EQ(c.f.pv, sbcWide < -32768 || sbcWide > 32767);
                EXPECT_EQ(c.f.c, hl - v - carry < 0);
                EXPECT_EQ(c.f.n, 1);
            }
        }
    }
}

// One call of an operation through its function pointer. carryIn is loaded into C first, even for
// operations whose result must not depend on it.
struct RotateCase {
    const char* name;
    int (*operation)(BareBus, int);
    int value, carryIn, result, carryOut;
};

TEST(SharedOperations, RotatesAndShifts) {
    // Several cases set C to show that it is ignored: RLC 0x41 gives 0x82 and not 0x83, while RL
    // 0x40 does take the carry into bit 0 and gives 0x81. SRA repeats bit 7 (0x81 to 0xC0), SRL
    // clears it (0x81 to 0x40), and SLL shifts a 1 into bit 0 (0x80 to 0x01).
    const RotateCase cases[] = {
        {"RLC 0x80", rlc8, 0x80, 0, 0x01, 1},   {"RLC 0x41", rlc8, 0x41, 1, 0x82, 0},
        {"RRC 0x01", rrc8, 0x01, 0, 0x80, 1},   {"RRC 0x82", rrc8, 0x82, 1, 0x41, 0},
        {"RL 0x80 C=0", rl8, 0x80, 0, 0x00, 1}, {"RL 0x40 C=1", rl8, 0x40, 1, 0x81, 0},
        {"RR 0x01 C=0", rr8, 0x01, 0, 0x00, 1}, {"RR 0x02 C=1", rr8, 0x02, 1, 0x81, 0},
        {"SLA 0xC1", sla8, 0xC1, 1, 0x82, 1},   {"SRA 0x81", sra8, 0x81, 0, 0xC0, 1},
        {"SRA 0x7E", sra8, 0x7E, 1, 0x3F, 0},   {"SRL 0x81", srl8, 0x81, 0, 0x40, 1},
        {"SLL 0x80", sll8, 0x80, 0, 0x01, 1},
    };
    auto m = bareMachine();
    Flags& f = m->cpu.f;
    for (const RotateCase& k : cases) {
        f = Flags{};
        f.c = static_cast<uint8_t>(k.carryIn);
        EXPECT_EQ(k.operation(BareBus{*m}, k.value), k.result) << k.name;
        EXPECT_EQ(f.c, k.carryOut) << k.name;
        EXPECT_EQ(f.z, k.result == 0) << k.name;
        EXPECT_EQ(f.s, k.result >= 128) << k.name;
        EXPECT_EQ(f.pv, parityTable[k.result]) << k.name;
        EXPECT_EQ(f.h + f.n, 0) << k.name;
    }
}

TEST(SharedOperations, BitTestSetsZeroAndParityToTheInverseOfTheBit) {
    auto m = bareMachine();
    Flags& f = m->cpu.f;
    f.c = 1;
    bitTest(BareBus{*m}, 0x80, 7);
    EXPECT_EQ(f.z, 0);
    EXPECT_EQ(f.pv, 0);
    EXPECT_EQ(f.s, 1);
    EXPECT_EQ(f.h, 1);
    EXPECT_EQ(f.n, 0);
    EXPECT_EQ(f.c, 1) << "BIT keeps C";
    // S is still 1 from the call before, so this passes only if bitTest clears it; the tested bit
    // is set, but it is not bit 7.
    bitTest(BareBus{*m}, 0x40, 6);
    EXPECT_EQ(f.s, 0) << "S only for bit 7";
    bitTest(BareBus{*m}, 0xFE, 0);
    EXPECT_EQ(f.z, 1);
    EXPECT_EQ(f.pv, 1);
    EXPECT_EQ(setBit(0x00, 5), 0x20);
    EXPECT_EQ(resBit(0xFF, 0), 0xFE);
}

struct DaaCase {
    int a, n, c, h;
    int result, carryAfter;
};

// The machine's DAA table, one case per row and the gaps where no row applies.
TEST(DecimalAdjust, FaithfulDaaFollowsTheTable) {
    // On addition the correction is 0x06, 0x60 or both: 0x4C + 0x06 = 0x52, and 0xB2 with H adds
    // 0x66 to make 0x118, which leaves 0x18 and C. With N it is subtracted: 0x77 - 0x66 = 0x11.
    // The last three cases are where the modes part: by the full Z80 rule tested further down,
    // 0x55 with C would become 0xB5.
    const DaaCase cases[] = {
        {0x45, 0, 0, 0, 0x45, 0},
        {0x4C, 0, 0, 0, 0x52, 0},
        {0x92, 0, 0, 1, 0x98, 0},
        {0xA5, 0, 0, 0, 0x05, 1},
        {0x9A, 0, 0, 0, 0x00, 1},
        {0xB2, 0, 0, 1, 0x18, 1},
        {0x15, 0, 1, 0, 0x75, 1},
        {0x2B, 0, 1, 0, 0x91, 1},
        {0x31, 0, 1, 1, 0x97, 1},
        {0x38, 1, 0, 0, 0x38, 0},
        {0x47, 1, 0, 1, 0x41, 0},
        {0x82, 1, 1, 0, 0x22, 1},
        {0x77, 1, 1, 1, 0x11, 1},
        // No row: A and C stay.
        {0x55, 0, 1, 0, 0x55, 1},
        {0x9A, 1, 0, 0, 0x9A, 0},
        {0x44, 0, 0, 1, 0x44, 0},
    };
    auto m = bareMachine();
    CpuState& c = m->cpu;
    for (const DaaCase& k : cases) {
        c.a = k.a;
        c.f = Flags{};
        c.f.n = static_cast<uint8_t>(k.n);
        c.f.c = static_cast<uint8_t>(k.c);
        c.f.h = static_cast<uint8_t>(k.h);
        decimalAdjust(BareBus{*m});
        EXPECT_EQ(c.a, k.result) << "A=" << k.a << " N=" << k.n << " C=" << k.c << " H=" << k.h;
        EXPECT_EQ(c.f.c, k.carryAfter) << "A=" << k.a;
        EXPECT_EQ(c.f.h, k.h) << "DAA keeps H";
        EXPECT_EQ(c.f.n, k.n) << "DAA keeps N";
        EXPECT_EQ(c.f.z, k.result == 0);
        EXPECT_EQ(c.f.pv, parityTable[k.result]);
    }
}

TEST(DecimalAdjust, FaithfulDaaOfNinetyAIsZeroWithCarry) {
    auto m = bareMachine();
    CpuState& c = m->cpu;
    c.a = 0x9A;
    c.f = Flags{};
    c.f.n = 0;
    c.f.c = 0;
    c.f.h = 0;
    decimalAdjust(BareBus{*m});
    // Both digits are corrected at once: 0x9A + 0x66 = 0x100, whose low byte is 0, so Z is set and
    // the parity is even.
    EXPECT_EQ(c.a, 0x00);
    EXPECT_EQ(c.f.c, 1);
    EXPECT_EQ(c.f.z, 1);
    EXPECT_EQ(c.f.pv, 1);
}

// The full Z80's DAA against the rule in its digit form: correct a digit above 9 or with its
// carry set, for every A, N, C and H.
TEST(DecimalAdjust, FullZ80DaaCoversEveryCombination) {
    auto m = bareMachine(true);
    CpuState& c = m->cpu;
    for (int a = 0; a < 256; ++a) {
        for (int flags = 0; flags < 8; ++flags) {
            // The counter's three low bits supply N, C and H, which makes 8 x 256 = 2048 cases.
            const int n = flags & 1, carry = (flags >> 1) & 1, h = (flags >> 2) & 1;
            const int lo = a & 15;
            const int lowFix = (h || lo > 9) ? 6 : 0;
            // The test is on all of A, not just its high digit, because the low correction can
            // carry upwards: 0x9A has a high digit of 9, yet adding 6 makes it 0xA0.
            const int highFix = (carry || a > 0x99) ? 0x60 : 0;
            const int result = (n ? a - lowFix - highFix : a + lowFix + highFix) & 255;
            // H afterwards tells whether the low correction itself crossed the digit. Adding 6
            // does so only from 10 up, so digit 3 with H set ends at 9 and clears H; subtracting 6
            // borrows only when the digit is below 6.
            const int halfAfter = n ? (h && lo < 6) : (lo > 9);
            c.a = a;
            c.f = Flags{};
            c.f.n = static_cast<uint8_t>(n);
            c.f.c = static_cast<uint8_t>(carry);
            c.f.h = static_cast<uint8_t>(h);
            decimalAdjust(BareBus{*m});
            ASSERT_EQ(c.a, result) << "A=" << a << " N=" << n << " C=" << carry << " H=" << h;
            // C is never cleared: a carry that was set forces the high correction and so stays
            // set.
            ASSERT_EQ(c.f.c, highFix != 0) << "A=" << a;
            ASSERT_EQ(c.f.h, halfAfter) << "A=" << a << " N=" << n << " H=" << h;
            ASSERT_EQ(c.f.f5, (result >> 5) & 1);
            ASSERT_EQ(c.f.f3, (result >> 3) & 1);
        }
    }
}

TEST(StackAndJumps, PopWordWrapsAtTheTopOfTheAddressSpace) {
    auto m = bareMachine();
    // The low byte is at SP and the high byte at the next address, which wraps from 0xFFFF to
    // 0x0000; SP then goes on to 0x0001.
    poke(*m, 0xFFFF, {0x34});
    poke(*m, 0x0000, {0x12});
    m->cpu.sp = 0xFFFF;
    EXPECT_EQ(popWord(BareBus{*m}), 0x1234);
    EXPECT_EQ(m->cpu.sp, 0x0001);
}

TEST(StackAndJumps, PushWordWrapsBelowZero) {
    auto m = bareMachine();
    m->cpu.sp = 0x0000;
    pushWord(BareBus{*m}, 0xABCD);
    // The high byte goes to the upper address, 0xFFFF, and the low byte below it, where SP ends.
    EXPECT_EQ(m->cpu.sp, 0xFFFE);
    EXPECT_EQ(peek(*m, 0xFFFF), 0xAB);
    EXPECT_EQ(peek(*m, 0xFFFE), 0xCD);
}

TEST(StackAndJumps, RelativeJumpBackwardsPastZeroWraps) {
    auto m = bareMachine();
    poke(*m, 0x0005, {0x18, 0x80});
    // The counter holds the address of the jump itself. The offset 0x80 is -128 and counts from
    // the next instruction: 0x0005 + 2 - 128 = -121, which wraps to 0xFF87.
    Counters run{0x0005, 0};
    jumpRelative(BareBus{*m}, run);
    EXPECT_EQ(run.pc, 0xFF87);
}

TEST(StackAndJumps, CallAndRestartPushTheWrappedReturnAddress) {
    auto m = bareMachine();
    m->cpu.sp = 0x8000;
    Counters run{0xFFFE, 0};
    callTo(BareBus{*m}, run, 0x1234);
    EXPECT_EQ(run.pc, 0x1234);
    // CALL takes three bytes, so the return address is 0xFFFE + 3, wrapped to 0x0001. Popping it
    // also brings SP back to 0x8000 for the restart.
    EXPECT_EQ(popWord(BareBus{*m}), 0x0001);
    run.pc = 0xFFFF;
    restartTo(BareBus{*m}, run, 0x28);
    EXPECT_EQ(run.pc, 0x28);
    // A restart is one byte long, so 0xFFFF + 1 wraps to 0x0000.
    EXPECT_EQ(popWord(BareBus{*m}), 0x0000);
}

}  // namespace
}  // namespace k8::test
