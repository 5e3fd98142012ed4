/*
 * Parses symbol text into two maps, one from name to value and one from address to name, and
 * answers lookups from them. Loading from a file reads it whole and hands the text to the same
 * parser, which works on a copy of the table and replaces the original only after the last line
 * has passed. Name lookups fall back to a scan that ignores case; address lookups search the
 * ordered map for an exact label or the nearest one below.
 */
#include "core/debug/symbols.h"

#include <cctype>
#include <fstream>
#include <sstream>

namespace k8 {

namespace {

constexpr int32_t kNearLabelReach = 256;

std::string_view trimmed(std::string_view text) {
    // The cast is needed because isspace is undefined for negative char values.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// pasmo's value: hexadecimal digits with an H after them ("00102H"); a plain decimal number
// is accepted too.
bool parseSymbolValue(std::string_view text, int32_t& value) {
    // The suffix picks the base: "0102H" is 258, while "0102" is decimal 102.
    int base = 10;
    if (!text.empty() && (text.back() == 'H' || text.back() == 'h')) {
        base = 16;
        text.remove_suffix(1);
    }
    // A lone "H" is empty by now and fails here. Eight digits at most, leading zeros included,
    // keep the sum well within 64 bits.
    if (text.empty() || text.size() > 8) {
        return false;
    }
    int64_t result = 0;
    for (const char ch : text) {
        // A letter is a digit only in base 16, so "1A" without its H is refused.
        const int digit = std::isdigit(static_cast<unsigned char>(ch)) ? ch - '0'
                          : base == 16 && std::isxdigit(static_cast<unsigned char>(ch))
                              ? std::tolower(static_cast<unsigned char>(ch)) - 'a' + 10
                              : -1;
        if (digit < 0) {
            return false;
        }
        result = result * base + digit;
    }
    if (result > 0xFFFFFFFF) {
        return false;
    }
    // Values from 80000000H up come out negative: FFFFFFFFH is stored as -1.
    value = static_cast<int32_t>(result & 0xFFFFFFFF);
    return true;
}

bool isNameCharacter(char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '.' || ch == '?' ||
           ch == '@' || ch == '$';
}

}  // namespace

bool readPasmoSymbols(std::string_view text, SymbolTable& table, std::string& problem) {
    // All changes go to this copy, so a bad line halfway through leaves the caller's table as it
    // was.
    SymbolTable read = table;
    int lineNumber = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line =
            trimmed(end == std::string_view::npos ? text : text.substr(0, end));
        // A last line without a newline empties the text and so ends the loop.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        if (line.empty()) {
            continue;
        }
        std::istringstream words{std::string(line)};
        std::string name, equ, valueText, rest;
        int32_t value = 0;
        // Missing words stay empty and fail the test below; `rest` catches a fourth word, so "loop
        // EQU 0100H x" is refused.
        words >> name >> equ >> valueText >> rest;
        bool named = !name.empty() && !std::isdigit(static_cast<unsigned char>(name[0]));
        for (const char ch : name) {
            named = named && isNameCharacter(ch);
        }
        if (!named || (equ != "EQU" && equ != "equ") || !rest.empty() ||
            !parseSymbolValue(valueText, value)) {
            problem = "line " + std::to_string(lineNumber) + " is not NAME EQU VALUE: '" +
                      std::string(line) + "'";
            return false;
        }
        read.byName[name] = value;
        // Values outside the 16-bit range can be found by name but never label an address.
        if (value >= 0 && value <= 0xFFFF) {
            read.byAddress.emplace(value, name);
        }
    }
    table = std::move(read);
    return true;
}

bool loadPasmoSymbols(const std::string& path, SymbolTable& table, std::string& problem) {
    // Binary mode may leave a carriage return at the end of a line; trimmed() removes it as white
    // space.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        problem = "cannot read '" + path + "'";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!readPasmoSymbols(text.str(), table, problem)) {
        problem = path + ": " + problem;
        return false;
    }
    return true;
}

std::optional<int32_t> symbolValue(const SymbolTable& table, std::string_view name) {
    const auto exact = table.byName.find(std::string(name));
    if (exact != table.byName.end()) {
        return exact->second;
    }
    // The scan goes in map order, capitals before small letters in ASCII, so with both "LOOP" and
    // "Loop" in the table, "loop" finds "LOOP".
    for (const auto& [symbol, value] : table.byName) {
        bool same = symbol.size() == name.size();
        for (std::size_t k = 0; same && k < name.size(); ++k) {
            same = std::tolower(static_cast<unsigned char>(symbol[k])) ==
                   std::tolower(static_cast<unsigned char>(name[k]));
        }
        if (same) {
            return value;
        }
    }
    return std::nullopt;
}

std::string labelAt(const SymbolTable& table, int32_t address) {
    const auto found = table.byAddress.find(address & 0xFFFF);
    return found == table.byAddress.end() ? std::string() : found->second;
}

std::string labelNear(const SymbolTable& table, int32_t address) {
    address &= 0xFFFF;
    // The first label past the address; the one before it is the nearest at or below. With `loop`
    // at 0x0100, address 0x0103 gives "loop+3".
    auto above = table.byAddress.upper_bound(address);
    if (above == table.byAddress.begin()) {
        return {};
    }
    const int32_t below = std::prev(above)->first;
    // A distance of 255 still gets a name, 256 does not.
    if (address - below >= kNearLabelReach) {
        return {};
    }
    const std::string name = table.byAddress.find(below)->second;
    return address == below ? name : name + "+" + std::to_string(address - below);
}

}  // namespace k8
