// Conditions and addresses of the debugger, and pasmo's symbol files they take labels from.

#include <gtest/gtest.h>

#include <string>

#include "core/debug/expression.h"
#include "core/debug/symbols.h"
#include "support/machines.h"
#include "support/test_support.h"

namespace k8 {
namespace {

// Checks the path from label text to a number: symbol lines are read into a table, an expression
// is parsed against that table, and the parsed form is evaluated on a machine with known registers
// and memory. Labels are therefore needed when parsing, the machine only when evaluating. Bad
// input is tried at both the symbol and the expression stage. The helper reports a failed read but
// still returns its table, because a fatal assertion cannot be used in a function that returns a
// value.
SymbolTable symbolsOf(const std::string& text) {
    SymbolTable symbols;
    std::string problem;
    EXPECT_TRUE(readPasmoSymbols(text, symbols, problem)) << problem;
    return symbols;
}

TEST(SymbolFile, ReadsPasmoLinesAndFindsLabelsByAddress) {
    // pasmo --bin writes NAME, tabs, EQU and a hex value with an H after it.
    const SymbolTable symbols =
        symbolsOf("loop\t\tEQU 00102H\nTable\t\tEQU 0C000H\n\nten EQU 10\n");
    EXPECT_EQ(symbolValue(symbols, "loop"), 0x0102);
    EXPECT_EQ(symbolValue(symbols, "table"), 0xC000);  // any case when no exact match
    EXPECT_EQ(symbolValue(symbols, "ten"), 10);
    EXPECT_FALSE(symbolValue(symbols, "none"));
    EXPECT_EQ(labelAt(symbols, 0x0102), "loop");
    // 0105H - 0102H = 3. The distance is limited: 256 bytes past loop gives no name, and neither
    // does 0001H, which lies below the lowest label, ten at 10.
    EXPECT_EQ(labelNear(symbols, 0x0105), "loop+3");
    EXPECT_EQ(labelNear(symbols, 0x0102 + 256), "");
    EXPECT_EQ(labelNear(symbols, 0x0001), "");
}

TEST(SymbolFile, RefusesALineThatIsNoSymbolAndKeepsTheTable) {
    SymbolTable symbols = symbolsOf("first EQU 1\n");
    std::string problem;
    // The first text has a good line before the bad one, and the table must still hold just its
    // one old symbol: a read takes effect as a whole or not at all.
    for (const char* bad :
         {"second EQU 2\nthird 3\n", "x EQU 12G\n", "1st EQU 5\n", "y EQU 5 extra\n"}) {
        EXPECT_FALSE(readPasmoSymbols(bad, symbols, problem)) << bad;
        EXPECT_NE(problem.find("line"), std::string::npos);
        EXPECT_EQ(symbols.byName.size(), 1u);
    }
    EXPECT_FALSE(loadPasmoSymbols("/nonexistent/x.sym", symbols, problem));
}

TEST(SymbolFile, ReadsTheFileThatPasmoWroteForTheTestProgram) {
    SymbolTable symbols;
    std::string problem;
    ASSERT_TRUE(
        loadPasmoSymbols(std::string(K8_TEST_DATA_DIR) + "/debug_target.sym", symbols, problem))
        << problem;
    EXPECT_EQ(symbolValue(symbols, "main"), 0x19F0);
    EXPECT_EQ(symbolValue(symbols, "store"), 0x1A02);
}

TEST(Expression, TestsRegistersFlagsMemoryAndLabels) {
    auto m = test::ramMachine();
    CpuState& c = m->state.cpu;
    c.a = 0x20;
    c.b = 3;
    c.h = 0x50;
    c.l = 0x15;
    unpackFlags(c.f, 0x40);  // Z alone
    c.sp = 0x7000;
    // HL and var are both 5015H, so (HL) and mem[var] must read this same 7.
    test::poke(*m, 0x5015, {7});
    test::poke(*m, 0x7000, {9});
    const SymbolTable symbols = symbolsOf("loop EQU 0102H\nvar EQU 5015H\n");
    struct Case {
        const char* text;
        int64_t value;
    };
    // Comparisons and logic yield 1 or 0. A pair alone in parentheses reads the byte it points at,
    // so ( hl ) - 1 is 7 - 1 = 6, while (hl + 1) only groups and gives 5016H. In the last row 1 ||
    // (0 && 0) is 1; the other grouping would give 0.
    const Case cases[] = {
        {"A == 0x20 && (HL) != 0", 1},
        {"a == 3 && mem[0x5015] != 0", 0},
        {"b == 3 || a == 1", 1},
        {"hl", 0x5015},
        {"HL == var", 1},
        {"mem[var] == 7", 1},
        {"mem[var+1]", 0},
        {"(sp) == 9", 1},
        {"( hl ) - 1", 6},          // (HL) with blanks is still the byte
        {"(hl + 1) == 0x5016", 1},  // not a pair alone: grouping
        {"fz == 1 && fc == 0", 1},
        {"f", 64},
        {"loop + 2", 0x0104},
        {"0C000H", 0xC000},
        {"10 <= 10 && 9 < 10 && 11 > 10 && 10 >= 11", 0},
        {"!(a == 0x20)", 0},
        {"-1 < 0", 1},
        {"1 || 0 && 0", 1},  // && binds tighter
    };
    for (const Case& k : cases) {
        Expression e;
        std::string problem;
        ASSERT_TRUE(parseExpression(k.text, symbols, e, problem)) << k.text << ": " << problem;
        EXPECT_EQ(evaluate(e, *m), k.value) << k.text;
    }
}

TEST(Expression, NamesWhatIsWrongInAnExpression) {
    const SymbolTable symbols;
    for (const char* bad : {"", "a ==", "(a == 1", "mem[1", "nosuch == 1", "1 2", "0x", "a $ 1"}) {
        Expression e;
        std::string problem;
        EXPECT_FALSE(parseExpression(bad, symbols, e, problem)) << bad;
        EXPECT_FALSE(problem.empty()) << bad;
    }
    // The parentheses balance, so the nesting depth is the only reason left to refuse it.
    std::string deep(200, '(');
    Expression e;
    std::string problem;
    EXPECT_FALSE(parseExpression(deep + "1" + std::string(200, ')'), symbols, e, problem));
}

TEST(Expression, AnAddressIsANumberOrALabelWithinMemory) {
    const SymbolTable symbols = symbolsOf("loop EQU 0102H\n");
    int32_t address = 0;
    std::string problem;
    EXPECT_TRUE(parseAddress("loop+1", symbols, address, problem));
    EXPECT_EQ(address, 0x0103);
    EXPECT_TRUE(parseAddress("0xFFFF", symbols, address, problem));
    EXPECT_FALSE(parseAddress("0x10000", symbols, address, problem));
    // hl and mem[1] need a machine to have a value, and parseAddress is given none.
    EXPECT_FALSE(parseAddress("hl", symbols, address, problem));
    EXPECT_FALSE(parseAddress("mem[1]", symbols, address, problem));
}

}  // namespace
}  // namespace k8
