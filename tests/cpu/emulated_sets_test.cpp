// Which opcodes of each prefixed group the faithful CPU emulates and which it reports as not
// emulated, checked opcode by opcode against the machine's documented sets. The full Z80 reports
// none.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "support/machines.h"

namespace k8::test {
namespace {

constexpr int kOrigin = 0x4000;

// Opcode lists as the documents give them: single values and ranges "a-b".
std::set<int> opcodes(const std::string& text) {
    std::set<int> result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string word = text.substr(start, end - start);
        const std::size_t dash = word.find('-');
        const int from = std::stoi(word.substr(0, dash), nullptr, 16);
        const int to = dash == std::string::npos ? from : std::stoi(word.substr(dash + 1), nullptr, 16);
        for (int op = from; op <= to; ++op) {
            result.insert(op);
        }
        start = end + 1;
    }
    return result;
}

struct Group {
    const char* name;
    std::vector<int> prefix;     // bytes before the opcode (for DDCB/FDCB: the CB and d too)
    std::set<int> emulated;
};

bool isReported(bool fullZ80, const Group& group, int op) {
    auto m = bareMachine(fullZ80);
    int address = kOrigin;
    for (int byte : group.prefix) {
        poke(*m, address++, {byte});
    }
    poke(*m, address, {op});
    // Operands that keep every instruction on harmless addresses.
    m->cpu.pc = kOrigin;
    m->cpu.sp = 0x9000;
    m->cpu.ix = m->cpu.iy = 0x8000;
    m->noHalt = true;
    step(*m);
    return !m->unemulatedOpcodes.lines.empty();
}

std::set<int> docSetOfIndexed(bool afterDD) {
    std::set<int> set = opcodes(
        "09 19 21-23 29-2B 34-36 39 46 4E 56 5E 66 6E 70-75 77 7E 86 8E 96 9E A6 AE B6 BE CB E1 "
        "E3 E5 E9 F9");
    if (afterDD) {
        for (int op : {0x26, 0x5C, 0x62, 0x6F, 0x7C}) {
            set.insert(op);
        }
    }
    return set;
}

std::set<int> docSetOfEd() {
    std::set<int> all = opcodes("00-FF");
    for (int op : opcodes("00-3F 4C 4E 54 55 5C 5D 64 65 66 6C 6D 6E 70 71 74-77 7C-9F A2 A4-A7 "
                          "A9-AF B2-B7 B9-FF")) {
        all.erase(op);
    }
    return all;
}

std::set<int> docSetOfIndexedBits() {
    std::set<int> set;
    for (int op = 6; op < 256; op += 8) {
        if (op != 0x36) {
            set.insert(op);
        }
    }
    return set;
}

std::vector<Group> groups() {
    std::set<int> cb = opcodes("00-FF");
    for (int op = 0x30; op <= 0x37; ++op) {
        cb.erase(op);
    }
    return {
        {"CB", {0xCB}, cb},
        {"ED", {0xED}, docSetOfEd()},
        {"DD", {0xDD}, docSetOfIndexed(true)},
        {"FD", {0xFD}, docSetOfIndexed(false)},
        {"DDCB", {0xDD, 0xCB, 0x01}, docSetOfIndexedBits()},
        {"FDCB", {0xFD, 0xCB, 0x01}, docSetOfIndexedBits()},
    };
}

TEST(EmulatedSets, FaithfulCpuReportsExactlyTheOpcodesOutsideItsSets) {
    for (const Group& group : groups()) {
        for (int op = 0; op < 256; ++op) {
            // After DD/FD the CB byte leads on to the bit group; it is not an instruction here.
            if ((group.name == std::string("DD") || group.name == std::string("FD")) && op == 0xCB) {
                continue;
            }
            const bool expectedReported = group.emulated.count(op) == 0;
            EXPECT_EQ(isReported(false, group, op), expectedReported)
                << group.name << " " << std::hex << op;
        }
    }
}

TEST(EmulatedSets, UnprefixedOpcodesAreNeverReported) {
    const Group unprefixed{"", {}, {}};
    for (int op = 0; op < 256; ++op) {
        if (op == 0xCB || op == 0xDD || op == 0xED || op == 0xFD) {
            continue;   // prefixes: the groups above
        }
        EXPECT_FALSE(isReported(false, unprefixed, op)) << std::hex << op;
    }
}

TEST(EmulatedSets, FullZ80ReportsNothing) {
    for (const Group& group : groups()) {
        for (int op = 0; op < 256; ++op) {
            EXPECT_FALSE(isReported(true, group, op)) << group.name << " " << std::hex << op;
        }
    }
}

}  // namespace
}  // namespace k8::test
