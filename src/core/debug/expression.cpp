/*
 * Compiles the text of conditions and addresses into postfix steps and runs them on a small stack
 * of 64-bit integers. Parser has one method for each level of precedence, from || down to single
 * operands, and each writes its operator after its operands, so run can work through the steps in
 * order. Names are settled while parsing: a register becomes an index whose value is read at each
 * evaluation, while a symbol becomes a plain number that later changes to the symbol table do not
 * touch.
 */
#include "core/debug/expression.h"

#include <array>
#include <cctype>

#include "core/hardware/memory.h"

namespace k8 {

namespace {

// The registers an expression can name, in the order of their index.
enum class Cell : uint8_t {
    A,
    B,
    C,
    D,
    E,
    H,
    L,
    AAlt,
    BAlt,
    CAlt,
    DAlt,
    EAlt,
    HAlt,
    LAlt,
    I,
    R,
    Pc,
    Sp,
    Ix,
    Iy,
    Im,
    Iff1,
    Iff2,
    F,
    FAlt,
    Af,
    Bc,
    De,
    Hl,
    // From here on the order carries meaning: flagValue uses the distance from FlagS as an index,
    // so these eight must stay in the order of its array.
    FlagS,
    FlagZ,
    Flag5,
    FlagH,
    Flag3,
    FlagPv,
    FlagN,
    FlagC,
    // The second set repeats the order of the first and must stay last, because cellValue sends
    // every cell from here up to the alternate flags.
    FlagSAlt,
    FlagZAlt,
    Flag5Alt,
    FlagHAlt,
    Flag3Alt,
    FlagPvAlt,
    FlagNAlt,
    FlagCAlt,
};

struct NamedCell {
    const char* name;
    Cell cell;
};

// Names are in lower case because cellIndex lowers the name it looks for before comparing. A name
// listed here hides a symbol of the same spelling, since the parser asks for registers first.
constexpr NamedCell kCells[] = {
    {"a", Cell::A},
    {"b", Cell::B},
    {"c", Cell::C},
    {"d", Cell::D},
    {"e", Cell::E},
    {"h", Cell::H},
    {"l", Cell::L},
    {"a'", Cell::AAlt},
    {"b'", Cell::BAlt},
    {"c'", Cell::CAlt},
    {"d'", Cell::DAlt},
    {"e'", Cell::EAlt},
    {"h'", Cell::HAlt},
    {"l'", Cell::LAlt},
    {"i", Cell::I},
    {"r", Cell::R},
    {"pc", Cell::Pc},
    {"sp", Cell::Sp},
    {"ix", Cell::Ix},
    {"iy", Cell::Iy},
    {"im", Cell::Im},
    {"iff1", Cell::Iff1},
    {"iff2", Cell::Iff2},
    {"f", Cell::F},
    {"f'", Cell::FAlt},
    {"af", Cell::Af},
    {"bc", Cell::Bc},
    {"de", Cell::De},
    {"hl", Cell::Hl},
    {"fs", Cell::FlagS},
    {"fz", Cell::FlagZ},
    {"f5", Cell::Flag5},
    {"fh", Cell::FlagH},
    {"f3", Cell::Flag3},
    {"fpv", Cell::FlagPv},
    {"fn", Cell::FlagN},
    {"fc", Cell::FlagC},
    {"fs'", Cell::FlagSAlt},
    {"fz'", Cell::FlagZAlt},
    {"f5'", Cell::Flag5Alt},
    {"fh'", Cell::FlagHAlt},
    {"f3'", Cell::Flag3Alt},
    {"fpv'", Cell::FlagPvAlt},
    {"fn'", Cell::FlagNAlt},
    {"fc'", Cell::FlagCAlt},
};

// `first` is the S flag of the set that `f` belongs to. For FlagZAlt with FlagSAlt as first the
// index is 1, which picks f.z.
int64_t flagValue(const Flags& f, Cell cell, Cell first) {
    const uint8_t bits[] = {f.s, f.z, f.f5, f.h, f.f3, f.pv, f.n, f.c};
    return bits[static_cast<int>(cell) - static_cast<int>(first)];
}

int64_t cellValue(const CpuState& c, Cell cell) {
    switch (cell) {
        case Cell::A: return c.a;
        case Cell::B: return c.b;
        case Cell::C: return c.c;
        case Cell::D: return c.d;
        case Cell::E: return c.e;
        case Cell::H: return c.h;
        case Cell::L: return c.l;
        case Cell::AAlt: return c.aAlt;
        case Cell::BAlt: return c.bAlt;
        case Cell::CAlt: return c.cAlt;
        case Cell::DAlt: return c.dAlt;
        case Cell::EAlt: return c.eAlt;
        case Cell::HAlt: return c.hAlt;
        case Cell::LAlt: return c.lAlt;
        case Cell::I: return c.i;
        case Cell::R: return registerR(c);
        case Cell::Pc: return c.pc;
        case Cell::Sp: return c.sp;
        case Cell::Ix: return c.ix;
        case Cell::Iy: return c.iy;
        case Cell::Im: return c.im;
        case Cell::Iff1: return c.iff1;
        case Cell::Iff2: return c.iff2;
        case Cell::F: return packFlags(c.f);
        case Cell::FAlt: return packFlags(c.fAlt);
        // Pairs are put together from their halves, high byte first: A=12H with packed flags 34H
        // gives 1234H.
        case Cell::Af: return c.a * 256 + packFlags(c.f);
        case Cell::Bc: return c.b * 256 + c.c;
        case Cell::De: return c.d * 256 + c.e;
        case Cell::Hl: return c.h * 256 + c.l;
        // Only the flag cells get here; they are handled below the switch.
        default: break;
    }
    if (cell >= Cell::FlagSAlt) {
        return flagValue(c.fAlt, cell, Cell::FlagSAlt);
    }
    return flagValue(c.f, cell, Cell::FlagS);
}

std::string lowered(std::string_view text) {
    std::string result(text);
    for (char& ch : result) {
        // std::tolower is undefined for negative values other than EOF, hence the cast for
        // characters above 7FH.
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    return result;
}

// The index is the Cell's own number, not the position in kCells, so the table can be reordered
// freely. Gives -1 for a name that is no register.
int cellIndex(std::string_view name) {
    const std::string wanted = lowered(name);
    for (const NamedCell& named : kCells) {
        if (wanted == named.name) {
            return static_cast<int>(named.cell);
        }
    }
    return -1;
}

// The pairs that mean a memory read when they stand alone in brackets. AF and PC are not among
// them, so (pc) is just the value of PC.
bool isPair(std::string_view name) {
    const std::string wanted = lowered(name);
    return wanted == "bc" || wanted == "de" || wanted == "hl" || wanted == "sp" || wanted == "ix" ||
           wanted == "iy";
}

bool isNameStart(char ch) {
    return std::isalpha(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.' || ch == '?' ||
           ch == '@';
}

// The apostrophe lets a' or fz' be read as one name.
bool isNameCharacter(char ch) {
    return isNameStart(ch) || std::isdigit(static_cast<unsigned char>(ch)) || ch == '\'' ||
           ch == '$';
}

using Op = Expression::Op;

constexpr std::size_t kDeepest = 64;  // nesting and operands on the stack

// Recursive descent over the text, writing postfix steps.
class Parser {
public:
    Parser(std::string_view text, const SymbolTable& symbols, Expression& out)
        : text_(text), symbols_(symbols), out_(out) {}

    bool parse(std::string& problem) {
        // The whole text must be used up. For "a b" orTerm stops after a without an error, and the
        // rest is reported as unexpected 'b'.
        if (!orTerm() || (skipBlanks(), at_ != text_.size())) {
            problem =
                problem_.empty() ? "unexpected '" + std::string(text_.substr(at_)) + "'" : problem_;
            return false;
        }
        return true;
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[at_]))) {
            ++at_;
        }
    }
    bool take(std::string_view token) {
        skipBlanks();
        // at_ may equal the text's size; substr then gives an empty view, which matches no token.
        if (text_.substr(at_, token.size()) == token) {
            at_ += token.size();
            return true;
        }
        return false;
    }
    bool fail(std::string problem) {
        // The first message is kept, as it names the actual cause; callers only pass the false on.
        if (problem_.empty()) {
            problem_ = std::move(problem);
        }
        return false;
    }
    void emit(Op op, int64_t value = 0) { out_.steps.push_back({op, value}); }

    // Both sides are compiled and later both are evaluated; there is no short circuit. Repeated
    // operators group from the left: "a || b || c" becomes a b Or c Or.
    bool orTerm() {
        if (!andTerm()) return false;
        while (take("||")) {
            if (!andTerm()) return false;
            emit(Op::Or);
        }
        return true;
    }
    bool andTerm() {
        if (!comparison()) return false;
        while (take("&&")) {
            if (!comparison()) return false;
            emit(Op::And);
        }
        return true;
    }
    bool comparison() {
        if (!sum()) return false;
        struct Named {
            const char* token;
            Op op;
        };
        // Two-character operators first, so that "<=" is not read as "<".
        static constexpr Named kComparisons[] = {
            {"==", Op::Equal},          {"!=", Op::NotEqual}, {"<=", Op::LessOrEqual},
            {">=", Op::GreaterOrEqual}, {"<", Op::Less},      {">", Op::Greater},
        };
        // At most one comparison is taken per level. In "a < b < c" the second one is left over,
        // and parse reports it as unexpected.
        for (const Named& named : kComparisons) {
            if (take(named.token)) {
                if (!sum()) return false;
                emit(named.op);
                return true;
            }
        }
        return true;
    }
    bool sum() {
        if (!unary()) return false;
        // The loop makes the grouping run from the left: "10-3-2" becomes 10 3 Subtract 2
        // Subtract, which is 5.
        for (;;) {
            if (take("+")) {
                if (!unary()) return false;
                emit(Op::Add);
            } else if (take("-")) {
                if (!unary()) return false;
                emit(Op::Subtract);
            } else {
                return true;
            }
        }
    }
    bool unary() {
        // Brackets, mem[ ] and prefix operators all recurse through here, so this count limits how
        // deep the parser's calls can go. A failure leaves the count raised, which does no harm
        // because parsing ends with it.
        if (++depth_ > kDeepest) {
            return fail("expression nested too deeply");
        }
        bool result = false;
        skipBlanks();
        // A "!" followed by "=" belongs to a comparison and is not taken. The operator binds
        // tighter than any with two operands: "!a == 0" compares the result of !a with 0.
        if (at_ + 1 < text_.size() && text_[at_] == '!' && text_[at_ + 1] != '=') {
            ++at_;
            result = unary();
            // This step is written even when the operand failed; parseExpression then throws all
            // the steps away.
            emit(Op::Not);
        } else if (take("-")) {
            result = unary();
            emit(Op::Negate);
        } else {
            result = primary();
        }
        --depth_;
        return result;
    }
    bool primary() {
        skipBlanks();
        if (at_ >= text_.size()) {
            return fail("expression ends too early");
        }
        if (text_[at_] == '(') {
            return parenthesised();
        }
        if (std::isdigit(static_cast<unsigned char>(text_[at_]))) {
            return number();
        }
        if (isNameStart(text_[at_])) {
            return name();
        }
        return fail("unexpected '" + std::string(text_.substr(at_)) + "'");
    }
    // (HL) and its kind, or ( EXPR ).
    bool parenthesised() {
        ++at_;
        skipBlanks();
        // Looks ahead without moving at_, so that when this is no bracketed pair, orTerm can read
        // the same text from its start.
        std::size_t end = at_;
        while (end < text_.size() && isNameCharacter(text_[end])) {
            ++end;
        }
        const std::string_view word = text_.substr(at_, end - at_);
        std::size_t close = end;
        while (close < text_.size() && std::isspace(static_cast<unsigned char>(text_[close]))) {
            ++close;
        }
        // The closing bracket must follow the pair directly: (hl) reads the byte HL points to,
        // while (hl+1) is plain arithmetic and reads no memory.
        if (isPair(word) && close < text_.size() && text_[close] == ')') {
            emit(Op::Register, cellIndex(word));
            emit(Op::Memory);
            at_ = close + 1;
            return true;
        }
        if (!orTerm()) return false;
        return take(")") || fail("')' missing");
    }
    // Takes the whole run of letters and digits, so "12ab" is one bad number rather than 12 and a
    // name. Hexadecimal is 0x1F or 1FH; a value starting with a letter needs a 0 in front, since
    // FFH would go to name().
    bool number() {
        std::size_t end = at_;
        while (end < text_.size() && std::isalnum(static_cast<unsigned char>(text_[end]))) {
            ++end;
        }
        const std::string word = lowered(text_.substr(at_, end - at_));
        std::string digits = word;
        int base = 10;
        if (word.size() > 2 && word[0] == '0' && word[1] == 'x') {
            base = 16;
            digits = word.substr(2);
        } else if (word.size() > 1 && word.back() == 'h') {
            base = 16;
            digits = word.substr(0, word.size() - 1);
        }
        int64_t value = 0;
        for (const char ch : digits) {
            const int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                              : base == 16 && ch >= 'a' && ch <= 'f'       ? ch - 'a' + 10
                                                                           : -1;
            // The size is tested before the multiplication, so value never grows beyond 36 bits
            // and cannot overflow: nine hexadecimal Fs still pass, a tenth is refused.
            if (digit < 0 || value > 0xFFFFFFFF) {
                return fail("bad number '" + word + "'");
            }
            value = value * base + digit;
        }
        emit(Op::Number, value);
        at_ = end;
        return true;
    }
    bool name() {
        std::size_t end = at_;
        while (end < text_.size() && isNameCharacter(text_[end])) {
            ++end;
        }
        const std::string_view word = text_.substr(at_, end - at_);
        at_ = end;
        // "mem" is special only when "[" follows; otherwise it is looked up like any other name.
        if (lowered(word) == "mem" && take("[")) {
            if (!orTerm()) return false;
            emit(Op::Memory);
            return take("]") || fail("']' missing");
        }
        const int cell = cellIndex(word);
        if (cell >= 0) {
            emit(Op::Register, cell);
            return true;
        }
        // The symbol's present value goes into the step as a constant, so an expression has to be
        // parsed again to see a changed label.
        const std::optional<int32_t> value = symbolValue(symbols_, word);
        if (!value) {
            return fail("unknown name '" + std::string(word) + "'");
        }
        emit(Op::Number, *value);
        return true;
    }

    std::string_view text_;
    const SymbolTable& symbols_;
    Expression& out_;
    // The next character not yet read; moves forward only.
    std::size_t at_ = 0;
    std::size_t depth_ = 0;
    // The first failure's message; empty while nothing has failed.
    std::string problem_;
};

// The steps run on the machine; `m` may be null when no step reads it.
int64_t run(const Expression& expression, const Machine* m) {
    std::array<int64_t, kDeepest * 2 + 2> stack{};
    std::size_t top = 0;
    for (const Expression::Step& step : expression.steps) {
        switch (step.op) {
            case Op::Number: stack[top++] = step.value; continue;
            case Op::Register:
                stack[top++] = cellValue(m->state.cpu, static_cast<Cell>(step.value));
                continue;
            case Op::Memory:
                // Replaces the address on top with the byte found there. The mask brings any
                // result into 64K, so mem[0-1] reads 0FFFFH.
                stack[top - 1] = readWrapped(*m, static_cast<int32_t>(stack[top - 1] & 0xFFFF));
                continue;
            case Op::Negate: stack[top - 1] = -stack[top - 1]; continue;
            case Op::Not: stack[top - 1] = stack[top - 1] == 0; continue;
            // Leaves only this switch; operators with two operands go on below, while the cases
            // above have already continued with the next step.
            default: break;
        }
        // The right operand was pushed last and comes off first; the result overwrites the left
        // one. For 10 3 Subtract, right is 3 and 10 becomes 7.
        const int64_t right = stack[--top];
        int64_t& left = stack[top - 1];
        switch (step.op) {
            case Op::Add: left = left + right; break;
            case Op::Subtract: left = left - right; break;
            case Op::Equal: left = left == right; break;
            case Op::NotEqual: left = left != right; break;
            case Op::Less: left = left < right; break;
            case Op::Greater: left = left > right; break;
            case Op::LessOrEqual: left = left <= right; break;
            case Op::GreaterOrEqual: left = left >= right; break;
            case Op::And: left = left != 0 && right != 0; break;
            case Op::Or: left = left != 0 || right != 0; break;
            default: break;
        }
    }
    // An expression without steps gives 0, that is false. A caller for whom an empty condition
    // means "always" must test for it before evaluating.
    return top == 0 ? 0 : stack[0];
}

}  // namespace

bool parseExpression(std::string_view text, const SymbolTable& symbols, Expression& expression,
                     std::string& problem) {
    // Parsing goes into a local, so on failure the caller's expression stays as it was.
    Expression parsed;
    parsed.text = std::string(text);
    Parser parser(text, symbols, parsed);
    if (!parser.parse(problem)) {
        return false;
    }
    expression = std::move(parsed);
    return true;
}

int64_t evaluate(const Expression& expression, const Machine& m) {
    return run(expression, &m);
}

bool parseAddress(std::string_view text, const SymbolTable& symbols, int32_t& address,
                  std::string& problem) {
    Expression expression;
    if (!parseExpression(text, symbols, expression, problem)) {
        return false;
    }
    // Only constants such as loop+3 are accepted. This check must come before the run below, which
    // passes no machine: a Register or Memory step would dereference null.
    for (const Expression::Step& step : expression.steps) {
        if (step.op == Op::Register || step.op == Op::Memory) {
            problem = std::string(text) + " is not an address";
            return false;
        }
    }
    const int64_t value = run(expression, nullptr);
    // Arithmetic can leave the range, as 0-1 does. It is refused rather than wrapped, and
    // `address` is left unchanged.
    if (value < 0 || value > 0xFFFF) {
        problem = "address '" + std::string(text) + "' is outside 0..0xFFFF";
        return false;
    }
    address = static_cast<int32_t>(value);
    return true;
}

}  // namespace k8
