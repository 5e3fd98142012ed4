// The lookup of the mnemonic table and the two hexadecimal helpers.

#include <gtest/gtest.h>

#include <string>

#include "core/log/mnemonics.h"

namespace k8 {
namespace {

MnemonicTable embeddedTable() {
    MnemonicTable table;
    loadMnemonicTable(table);
    return table;
}

struct LookupCase {
    int opcode;
    const char* prefix;
    const char* mnemonic;
};

TEST(MnemonicLookup, AnswersKnownLookups) {
    const MnemonicTable table = embeddedTable();
    const LookupCase cases[] = {
        {0x00, "", "NOP"},
        {0xCB, "", "CB"},
        {0xDD, "", "DD"},
        {0x08, "", "EX AF,AF\u2019"},
        {0x77, "ED", "NO VALID!"},
        {0x00, "ED", "NO VALID!"},
        {0x36, "DDCB", "SLL (IX+d)*"},
        {0xFB, "DDCB", "LD E,SET 7,(IX+d)*"},
        {0x70, "ED", "IN F,(C)* / IN (C)*"},
        {0x30, "CB", "SLL B*"},
        {0x09, "DD", "ADD IX,BC"},
        {0x00, "DD", "NO VALID!"},
        // The trailing space of the key: "DD" + "CB" finds the DDCB prefix line itself.
        {0xCB, "DD", "DDCB"},
        {0xCB, "FD", "FDCB"},
        {0x00, "DDCB", "LD B,RLC (IX+d)*"},
        {0x00, "CBCB", "NO VALID!"},
        {0x00, "XX", "NO VALID!"},
    };
    for (const LookupCase& c : cases) {
        EXPECT_EQ(mnemonicOf(table, c.opcode, c.prefix), c.mnemonic)
            << "opcode " << c.opcode << " prefix '" << c.prefix << "'";
    }
}

TEST(MnemonicLookup, PrefixStateGivesItsText) {
    const MnemonicTable table = embeddedTable();
    EXPECT_EQ(mnemonicOf(table, 0x30, Prefix::CB), "SLL B*");
    EXPECT_EQ(mnemonicOf(table, 0xFB, Prefix::FDCB), "LD E,SET 7,(IY+d)*");
    EXPECT_EQ(mnemonicOf(table, 0x11, Prefix::None), "LD DE,nn");
    EXPECT_EQ(mnemonicOf(table, 0x77, Prefix::ED), "NO VALID!");
}

TEST(MnemonicLookup, EmptyTableAnswersNoValid) {
    const MnemonicTable table;
    EXPECT_EQ(mnemonicOf(table, 0x00, ""), "NO VALID!");
}

// A small table that shows the search rules: the first occurrence counts, the text is taken
// from 7 characters after the ">", at most 50 of them, cut at CR and trimmed.
TEST(MnemonicLookup, FollowsTheSubstringSearchOnOddLines) {
    const std::string longText(60, 'x');
    const std::string text =
        ">01          FIRST\r\n"
        ">01          SECOND\r\n"
        ">02 X\r\n"
        ">03          " +
        longText +
        "\r\n"
        ">04         \r\n"
        ">05             SPACED  TEXT   \r\n"
        ">A B01       SPACEKEY\r\n"
        ">end of file";
    MnemonicTable table;
    loadMnemonicTable(table, text);
    EXPECT_EQ(mnemonicOf(table, 0x01, ""), "FIRST");
    // The line is shorter than 7 characters: the text runs on into the next line.
    EXPECT_EQ(mnemonicOf(table, 0x02, ""), ">03          " + std::string(37, 'x'));
    EXPECT_EQ(mnemonicOf(table, 0x03, ""), std::string(44, 'x'));
    EXPECT_EQ(mnemonicOf(table, 0x04, ""), "");
    EXPECT_EQ(mnemonicOf(table, 0x05, ""), "SPACED  TEXT");
    EXPECT_EQ(mnemonicOf(table, 0x06, ""), "NO VALID!");
    // A prefix text with a space still finds what the plain search finds.
    EXPECT_EQ(mnemonicOf(table, 0x01, "A B"), "SPACEKEY");
    EXPECT_EQ(mnemonicOf(table, 0x01, "A "), "NO VALID!");
}

TEST(MnemonicLookup, ReloadReplacesTheTable) {
    MnemonicTable table;
    loadMnemonicTable(table, ">00          OLD\r\n>end of file");
    loadMnemonicTable(table);
    EXPECT_EQ(mnemonicOf(table, 0x00, ""), "NOP");
    EXPECT_EQ(table.text, mnemonicTableText());
}

TEST(HexText, TwoAndFourDigitsAtLeast) {
    const std::pair<int, const char*> hex2Cases[] = {{0, "00"},      {10, "0A"},      {0x0F, "0F"},
                                                     {0x10, "10"},   {0xAB, "AB"},    {255, "FF"},
                                                     {0x100, "100"}, {0x1234, "1234"}};
    for (const auto& [value, text] : hex2Cases) {
        EXPECT_EQ(hexByte(value), text) << value;
    }
    const std::pair<int, const char*> hex4Cases[] = {
        {0, "0000"}, {0x1F, "001F"}, {0xABC, "0ABC"}, {0xFFFF, "FFFF"}, {0x12345, "12345"}};
    for (const auto& [value, text] : hex4Cases) {
        EXPECT_EQ(hexWord(value), text) << value;
    }
}

}  // namespace
}  // namespace k8
