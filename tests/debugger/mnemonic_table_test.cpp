// The embedded table text itself: its keys, order, layout, starred entries and line ends.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/log/mnemonics.h"

namespace k8 {
namespace {

// Checks the embedded mnemonic text as plain bytes and lines, without going through the lookup by
// opcode. Before each test the fixture splits the text at CR LF into keys and mnemonics and counts
// the end line apart. Some tests then look at the raw text (hash, line ends), others at the split
// lines (key set, order, layout, stars, known spellings). The expected keys and stars are worked
// out here from opcode ranges, so a wrong table cannot supply its own expectation of which keys
// belong.
constexpr std::string_view kEndLine = ">end of file";

struct TableLine {
    std::string key;
    std::string mnemonic;
    std::string raw;
};

std::string hex(int value) {
    static const char* digits = "0123456789ABCDEF";
    return {digits[(value >> 4) & 15], digits[value & 15]};
}

// Only the pair CR LF separates, so a bare CR or LF stays inside a line. What follows the last
// separator is kept even when empty: a text ending in CR LF would give one extra, empty line.
std::vector<std::string> splitCrLf(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find("\r\n"); end != std::string_view::npos;
         end = text.find("\r\n", start)) {
        lines.emplace_back(text.substr(start, end - start));
        start = end + 2;
    }
    lines.emplace_back(text.substr(start));
    return lines;
}

// Every key the table must hold, built from its key ranges.
std::set<std::string> expectedKeys() {
    std::set<std::string> keys = {"CB", "ED", "DD", "FD", "DDCB", "FDCB"};
    for (int op = 0; op < 256; ++op) {
        // These four are prefix lines, already in the set above; the other 252 values are the
        // unprefixed opcodes.
        if (op != 0xCB && op != 0xDD && op != 0xED && op != 0xFD) {
            keys.insert(hex(op));
        }
        keys.insert("CB" + hex(op));
        keys.insert("DDCB" + hex(op));
        keys.insert("FDCB" + hex(op));
    }
    // Both ends are included, which makes 78 keys. Pairs in the gaps, such as ED77, must have no
    // line in the table.
    const std::vector<std::pair<int, int>> edRanges = {{0x40, 0x76}, {0x78, 0x7E}, {0xA0, 0xA3},
                                                       {0xA8, 0xAB}, {0xB0, 0xB3}, {0xB8, 0xBB}};
    for (const auto& [first, last] : edRanges) {
        for (int op = first; op <= last; ++op) {
            keys.insert("ED" + hex(op));
        }
    }
    // 85 opcodes, entered once for DD and once for FD. 76 is missing between 60-75 and 77 because
    // it is HALT, which uses no index register.
    const std::vector<std::pair<int, int>> indexRanges = {
        {0x09, 0x09}, {0x19, 0x19}, {0x21, 0x26}, {0x29, 0x2E}, {0x34, 0x36}, {0x39, 0x39},
        {0x44, 0x46}, {0x4C, 0x4E}, {0x54, 0x56}, {0x5C, 0x5E}, {0x60, 0x75}, {0x77, 0x77},
        {0x7C, 0x7E}, {0x84, 0x86}, {0x8C, 0x8E}, {0x94, 0x96}, {0x9C, 0x9E}, {0xA4, 0xA6},
        {0xAC, 0xAE}, {0xB4, 0xB6}, {0xBC, 0xBE}, {0xE1, 0xE1}, {0xE3, 0xE3}, {0xE5, 0xE5},
        {0xE9, 0xE9}, {0xF9, 0xF9}};
    for (const auto& [first, last] : indexRanges) {
        for (int op = first; op <= last; ++op) {
            keys.insert("DD" + hex(op));
            keys.insert("FD" + hex(op));
        }
    }
    return keys;
}

bool isStarredExpected(const std::string& key, const std::string& mnemonic) {
    // This test has to come first: the split below would read the prefix line DDCB as opcode CB of
    // group DD.
    if (key.size() == 2 || key == "CB" || key == "ED" || key == "DD" || key == "FD" ||
        key == "DDCB" || key == "FDCB") {
        return false;
    }
    // The last two digits are the opcode and the rest is the group: DDCB36 gives DDCB and 36.
    const std::string group = key.substr(0, key.size() - 2);
    const int op = std::stoi(key.substr(key.size() - 2), nullptr, 16);
    if (group == "CB") {
        return op >= 0x30 && op <= 0x37;
    }
    if (group == "ED") {
        // Repeats of NEG, RETN and IM, plus 70 and 71. The official NEG at 44 and RETN at 45 are
        // therefore not in the set.
        static const std::set<int> starred = {0x4C, 0x54, 0x5C, 0x64, 0x6C, 0x74, 0x7C,
                                              0x55, 0x5D, 0x65, 0x6D, 0x75, 0x7D, 0x4E,
                                              0x6E, 0x66, 0x76, 0x7E, 0x70, 0x71};
        return starred.contains(op);
    }
    if (group == "DD" || group == "FD") {
        // Here the mnemonic decides, not the opcode: naming one half of IX or IY makes an entry
        // unofficial, as in INC IXH*.
        for (const char* half : {"IXH", "IXL", "IYH", "IYL"}) {
            if (mnemonic.find(half) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    // DDCB, FDCB: official are the (IX+d)/(IY+d) columns 6 and E, except SLL at 36.
    const bool memoryColumn = (op & 7) == 6;
    // 40 & 7 is 0, so DDCB40 is starred; 46 & 7 is 6, so FDCB46 is not; 36 & 7 is 6 as well, but
    // its SLL is starred all the same.
    return !memoryColumn || op == 0x36;
}

class MnemonicTableText : public ::testing::Test {
protected:
    void SetUp() override {
        text = std::string(mnemonicTableText());
        ASSERT_FALSE(text.empty()) << "the mnemonic table is not embedded";
        for (const std::string& raw : splitCrLf(text)) {
            // Kept out of lines so that it is not taken for a key; its count and place have their
            // own test.
            if (raw == kEndLine) {
                endLines++;
                continue;
            }
            TableLine line;
            line.raw = raw;
            const std::size_t space = raw.find(' ');
            // Skips the > and stops before the first blank: with key CB30 the blank is at 5, so 4
            // characters are taken.
            line.key = raw.substr(1, space == std::string::npos ? std::string::npos : space - 1);
            // A line that ends before column 13 gets an empty mnemonic, since substr from beyond
            // the end would throw.
            line.mnemonic = raw.size() > 13 ? raw.substr(13) : "";
            lines.push_back(line);
        }
    }
    std::string text;
    std::vector<TableLine> lines;
    int endLines = 0;
};

// The text is written from the opcode facts at build time; its bytes are the ones the programs
// have always embedded. Any change to a mnemonic, a key, the order or the layout shows here.
TEST_F(MnemonicTableText, BytesAreTheTableOfTheProgramsBefore) {
    std::uint64_t hash = 0xCBF29CE484222325;  // FNV-1a, 64 bits
    for (const char c : text) {
        // The cast matters where char is signed: the UTF-8 bytes of the apostrophe in 08 are above
        // 7F and would sign-extend into the upper bits. The unsigned product wraps at 64 bits, as
        // the hash requires.
        hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001B3;
    }
    EXPECT_EQ(text.size(), 32631u);
    EXPECT_EQ(hash, 0x98AF58F8753A93DAu);
}

TEST_F(MnemonicTableText, EndsWithTheEndLineAndUsesCrLfOnly) {
    ASSERT_GE(text.size(), kEndLine.size());
    EXPECT_EQ(text.substr(text.size() - kEndLine.size()), kEndLine);
    // Together with the check above, a count of one means that no end line stands earlier in the
    // text.
    EXPECT_EQ(endLines, 1);
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (text[k] == '\n') {
            ASSERT_TRUE(k > 0 && text[k - 1] == '\r') << "bare LF at " << k;
        }
        if (text[k] == '\r') {
            ASSERT_TRUE(k + 1 < text.size() && text[k + 1] == '\n') << "bare CR at " << k;
        }
    }
}

TEST_F(MnemonicTableText, HoldsEveryKeyOnceAndNothingElse) {
    std::map<std::string, int> seen;
    for (const TableLine& line : lines) {
        seen[line.key]++;
    }
    const std::set<std::string> expected = expectedKeys();
    // 6 prefix lines + 252 unprefixed + 3 * 256 for CB, DDCB and FDCB + 78 for ED + 2 * 85 for DD
    // and FD = 1274.
    EXPECT_EQ(expected.size(), 1274u);
    EXPECT_EQ(lines.size(), 1274u);
    for (const auto& [key, count] : seen) {
        EXPECT_TRUE(expected.contains(key)) << "unexpected key " << key;
        EXPECT_EQ(count, 1) << "key " << key;
    }
    for (const std::string& key : expected) {
        EXPECT_TRUE(seen.contains(key)) << "missing key " << key;
    }
}

TEST_F(MnemonicTableText, PrefixLinesFirstThenAscendingKeys) {
    const std::vector<std::string> prefixes = {"CB", "ED", "DD", "FD", "DDCB", "FDCB"};
    ASSERT_GT(lines.size(), prefixes.size());
    for (std::size_t k = 0; k < prefixes.size(); ++k) {
        EXPECT_EQ(lines[k].key, prefixes[k]);
        EXPECT_EQ(lines[k].mnemonic, prefixes[k]);
    }
    // The first pair compared is the two lines after the prefixes, whose own order is not
    // ascending. Keys compare as strings, so CB00 to CBFF stand between CA and CC.
    for (std::size_t k = prefixes.size() + 1; k < lines.size(); ++k) {
        EXPECT_LT(lines[k - 1].key, lines[k].key) << "line " << k;
    }
}

TEST_F(MnemonicTableText, MnemonicStartsAtColumn13) {
    for (const TableLine& line : lines) {
        const std::string head = ">" + line.key;
        ASSERT_EQ(line.raw.substr(0, head.size()), head);
        // Searching from the end of the key shows that only blanks fill the gap: 6 after a key
        // like DDCB36, 10 after one like 00.
        EXPECT_EQ(line.raw.find_first_not_of(' ', head.size()), 13u) << line.raw;
        EXPECT_FALSE(line.mnemonic.empty()) << line.raw;
        EXPECT_NE(line.mnemonic.back(), ' ') << line.raw;
        // At most 19 characters; the one apostrophe of 08 is three bytes of UTF-8.
        const std::size_t extra = line.key == "08" ? 2 : 0;
        // The longest allowed text is reached by ED70: IN F,(C)* / IN (C)* has 19 characters.
        EXPECT_LE(line.mnemonic.size(), 19 + extra) << line.raw;
    }
}

TEST_F(MnemonicTableText, StarsExactlyTheUnofficialEntries) {
    for (const TableLine& line : lines) {
        // Comparing the two truth values catches a missing star as well as one too many.
        EXPECT_EQ(line.mnemonic.back() == '*', isStarredExpected(line.key, line.mnemonic))
            << line.raw;
    }
}

TEST_F(MnemonicTableText, KnownTextsStandAsTheyAre) {
    std::map<std::string, std::string> byKey;
    for (const TableLine& line : lines) {
        byKey[line.key] = line.mnemonic;
    }
    // The table keeps its placeholders: C3 stands here as JP (nn), which the disassembler turns
    // into text such as JP 0100H.
    const std::vector<std::pair<std::string, std::string>> known = {
        {"00", "NOP"},
        {"08", "EX AF,AF\u2019"},
        {"C3", "JP (nn)"},
        {"C2", "JP NZ,(nn)"},
        {"CD", "CALL (nn)"},
        {"CC", "CALL Z,(nn)"},
        {"18", "JR (PC+e)"},
        {"20", "JR NZ,(PC+e)"},
        {"10", "DJNZ (PC+e)"},
        {"C7", "RST 0H"},
        {"CF", "RST 8H"},
        {"D7", "RST 10H"},
        {"FF", "RST 38H"},
        {"D3", "OUT (n),A"},
        {"DB", "IN A,(n)"},
        {"ED40", "IN B,(C)"},
        {"ED41", "OUT (C),B"},
        {"CB30", "SLL B*"},
        {"CB37", "SLL A*"},
        {"CB36", "SLL (HL)*"},
        {"DD24", "INC IXH*"},
        {"DD45", "LD B,IXL*"},
        {"FD84", "ADD A,IYH*"},
        {"ED4E", "IM 0/1*"},
        {"ED6E", "IM 0/1*"},
        {"ED66", "IM 0*"},
        {"ED76", "IM 1*"},
        {"ED7E", "IM 2*"},
        {"ED70", "IN F,(C)* / IN (C)*"},
        {"ED71", "OUT (C),0*"},
        {"ED4C", "NEG*"},
        {"ED55", "RETN*"},
        {"DDCB36", "SLL (IX+d)*"},
        {"DDCB00", "LD B,RLC (IX+d)*"},
        {"DDCBFB", "LD E,SET 7,(IX+d)*"},
        {"DDCB40", "BIT 0,(IX+d)*"},
        {"FDCB46", "BIT 0,(IY+d)"},
    };
    for (const auto& [key, mnemonic] : known) {
        // Indexing adds an empty string for a key the table lacks, so a missing line fails as a
        // mismatch and the remaining entries are still checked.
        EXPECT_EQ(byKey[key], mnemonic) << key;
    }
}

}  // namespace
}  // namespace k8
