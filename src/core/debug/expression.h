#pragma once
// Conditions and addresses as the debugger reads them: `a == 3 && mem[0x5015] != 0`,
// `(HL) != 0`, `loop+2`.
//
//   numbers     decimal, 0x hex, or pasmo's hex with an H after it (0C000H)
//   registers   the names the runner's print knows: a b c d e h l, a' ... l', i r, pc sp ix iy,
//               im iff1 iff2, the flags fs fz f5 fh f3 fpv fn fc (and fs' ...), f and f'; and the
//               pairs af bc de hl. Register names are read in either case (A, HL).
//   memory      mem[EXPR], the byte the CPU reads there; (BC) (DE) (HL) (SP) (IX) (IY), the
//               byte at the pair's address, as the Z80's own notation writes it
//   labels      any other name, from the symbol table (exact case first, then any case)
//   operators   + -, then == != < > <= >=, then &&, then || (lowest), with ( ) and a leading
//               ! or -; a comparison is 1 or 0
//
// An expression is read once into a small program (labels replaced by their values) and run
// each time it is tested, without allocating and without any effect on the machine.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/debug/symbols.h"
#include "core/machine.h"

namespace k8 {

struct Expression {
    enum class Op : uint8_t {
        Number,
        Register,  // value: index into the register table
        Memory,    // the byte at the address on top of the stack
        Negate,
        Not,
        Add,
        Subtract,
        Equal,
        NotEqual,
        Less,
        Greater,
        LessOrEqual,
        GreaterOrEqual,
        And,
        Or,
    };
    struct Step {
        Op op;
        int64_t value = 0;
    };
    std::vector<Step> steps;  // postfix order
    std::string text;         // as the user wrote it
};

// Reads `text`; false with `problem` set when it is not an expression.
bool parseExpression(std::string_view text, const SymbolTable& symbols, Expression& expression,
                     std::string& problem);

int64_t evaluate(const Expression& expression, const Machine& m);

// An address as the debugger accepts one: an expression without registers or memory (a
// number, a label, label+N); false with `problem` set otherwise or outside 0..0xFFFF.
bool parseAddress(std::string_view text, const SymbolTable& symbols, int32_t& address,
                  std::string& problem);

}  // namespace k8
