// The mnemonic lookup as the unemulated-opcode report uses it: answered from the map alone, the
// same answer as a search of the table's text, at the rate a program can hit unemulated opcodes.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/log/mnemonics.h"
#include "core/run/slice.h"
#include "support/machines.h"

namespace k8 {
namespace {

// The plain search the table's format describes: the first ">" + key + " ", then at most 50
// characters from 7 past the ">", cut at CR and trimmed of spaces.
std::string searchedMnemonic(std::string_view text, const std::string& key) {
    const std::size_t start = text.find(">" + key + " ");
    if (start == std::string_view::npos) {
        return "NO VALID!";
    }
    std::string piece(text.substr(std::min(start + 7, text.size()), 50));
    piece = piece.substr(0, piece.find('\r'));
    const std::size_t first = piece.find_first_not_of(' ');
    if (first == std::string::npos) {
        return "";
    }
    return piece.substr(first, piece.find_last_not_of(' ') - first + 1);
}

TEST(MnemonicLookup, GivesWhatTheTextSearchFindsForEveryPrefixAndOpcode) {
    const MnemonicTable& table = embeddedMnemonicTable();
    const char* prefixes[] = {"",     "CB",   "ED",   "DD", "FD", "DDCB",
                              "FDCB", "CBCB", "EDED", "XX", "D"};
    for (const char* prefix : prefixes) {
        for (int opcode = 0; opcode < 256; ++opcode) {
            const std::string key = prefix + hexByte(opcode);
            ASSERT_EQ(mnemonicOf(table, opcode, prefix), searchedMnemonic(table.text, key)) << key;
        }
    }
}

TEST(MnemonicLookup, AKeyTheMapLacksIsNoValidWithoutLookingAtTheText) {
    MnemonicTable table;
    loadMnemonicTable(table, ">01          ONE\r\n>end of file");
    // Text that was never loaded into the map is not searched.
    table.text += "\r\n>02          TWO";
    EXPECT_EQ(mnemonicOf(table, 0x01, ""), "ONE");
    EXPECT_EQ(mnemonicOf(table, 0x02, ""), "NO VALID!");
}

// Memory full of ED bytes: every instruction is the unemulated ED ED, reported in the message
// log each time, for an emulated second (25 slices) on the headless slice host.
TEST(MnemonicLookup, AMemoryFullOfUnemulatedOpcodesRunsAnEmulatedSecond) {
    std::unique_ptr<Machine> m = test::ramMachine();
    std::fill_n(m->state.memory.bytes.begin(), 0x10000, 0xED);
    SliceHost headless;
    for (int slice = 0; slice < 25; ++slice) {
        ASSERT_EQ(runSlice(*m, headless), SliceResult::Ended);
    }
    const LogList& log = m->logs.message;
    EXPECT_GE(m->state.loop.totalCycles, 25 * 125000);
    EXPECT_EQ(log.lines.size(), LogList::kCap) << "the log keeps its newest lines";
    EXPECT_GT(log.added, LogList::kCap);
    for (const std::string& line : log.lines) {
        ASSERT_TRUE(line == "OPCODE: EDED [237] NO VALID!" || line == "Overflow:PC!") << line;
    }
}

}  // namespace
}  // namespace k8
