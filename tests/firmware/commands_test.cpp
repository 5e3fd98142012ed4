// The console's line editor and the commands that print or set one thing: HELP, MEM, BORDER,
// CLS and the answer to an unknown command; typed through the key matrix.

#include <gtest/gtest.h>

#include <cstdio>

#include "firmware_session.h"

namespace k8::test {
namespace {

// Types `line` at the prompt (Enter included in it) and returns the screen afterwards.
ScreenText screenAfter(const std::string& keys, FirmwareRun* runOut = nullptr) {
    FirmwareSession session;
    const FirmwareRun run =
        session.run(std::string(kToPrompt) + keys + "run 4\nscreenshot " + session.shot("after"));
    EXPECT_EQ(run.process.exitCode, 0) << run.process.err;
    expectCleanLogs(run);
    if (runOut != nullptr) {
        *runOut = run;
    }
    return readScreenText(session.picture("after"));
}

std::string hexRow(int address, const std::vector<uint8_t>& bytes, int offset) {
    char text[64];
    std::snprintf(text, sizeof text, "%04X", address);
    std::string row = text;
    for (int k = 0; k < 8; ++k) {
        std::snprintf(text, sizeof text, " %02X", bytes.at(offset + k));
        row += text;
    }
    return row;
}

TEST(FirmwareCommands, HelpListsEveryCommand) {
    const ScreenText text = screenAfter("type \"HELP\\r\"\n");
    EXPECT_EQ(text.row(4), "> HELP");
    const char* lines[] = {
        "HELP          THIS LIST",        "CLS           CLEAR THE SCREEN",
        "MODE 2|4|16   COLOUR TEST",      "BEEP [PITCH]  TONE, 0-4095",
        "BORDER 0-15   BORDER COLOUR",    "MEM [ADDR]    HEX DUMP",
        "RUN           START A CAS LOAD", "CART          ENTER CARTRIDGE",
        "JOY           JOYSTICK ROW",     "DISK          READ DRIVE A",
    };
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(text.row(5 + k), lines[k]);
    }
    EXPECT_EQ(text.row(15), ">");
}

TEST(FirmwareCommands, AWordThatIsNoCommandSaysSoAndTheConsoleGoesOn) {
    // A longer and a shorter word than a command's name are not that command.
    const ScreenText text = screenAfter("type \"HELPME\\r\"\ntype \"HEL\\r\"\n");
    EXPECT_EQ(text.row(4), "> HELPME");
    EXPECT_EQ(text.row(5), "UNKNOWN COMMAND - TRY HELP");
    EXPECT_EQ(text.row(6), "> HEL");
    EXPECT_EQ(text.row(7), "UNKNOWN COMMAND - TRY HELP");
    EXPECT_EQ(text.row(8), ">");
}

TEST(FirmwareCommands, EveryLetterDigitAndTheSpaceTypeThemselves) {
    // Through the core's key table and the firmware's own key map: a key in the wrong place of
    // either shows as another character.
    const ScreenText text =
        screenAfter("type \"ABCDEFGHIJKLM NOPQRSTUVWXYZ\\r\"\ntype \"0123456789\"\n");
    EXPECT_EQ(text.row(4), "> ABCDEFGHIJKLM NOPQRSTUVWXYZ");
    EXPECT_EQ(text.row(5), "UNKNOWN COMMAND - TRY HELP");
    EXPECT_EQ(text.row(6), "> 0123456789");
}

TEST(FirmwareCommands, EveryCharacterTheRunnerTypesAppearsAsTyped) {
    // type's table of characters against the firmware's key maps: a key or Shift wrong in either
    // shows as another character. \x22 is the double quote and \x23 the number sign, which the
    // script would take for the start of a comment.
    const std::string symbols = kFullBuild ? R"('\x22+!%/=()\x23*^@~[{]}<>\\|,?.:-_)"
                                           : R"('\x22+!%/=()\x23*^@~[{]}<>,?.:-_)";
    const ScreenText text = screenAfter("type \"abcdefghijklmnopqrstuvwxyz\\r\"\ntype \"" +
                                        symbols + "\\r\"\ntype \"Mixed Case 09\"\n");
    EXPECT_EQ(text.row(4), "> abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(text.row(6),
              kFullBuild ? R"(> '"+!%/=()#*^@~[{]}<>\|,?.:-_)" : R"(> '"+!%/=()#*^@~[{]}<>,?.:-_)");
    EXPECT_EQ(text.row(8), "> Mixed Case 09");
}

TEST(FirmwareCommands, ShiftGivesSmallLettersAndCommandsTakeEitherCase) {
    const ScreenText text =
        screenAfter("key down 16\ntype \"MEM\"\nkey up 16\ntype \" C000\\r\"\n");
    EXPECT_EQ(text.row(4), "> mem C000");
    EXPECT_EQ(text.row(5), hexRow(0xC000, firmwareFile("TVC12_D4.rom"), 0));
}

TEST(FirmwareCommands, DelTakesBackTheLastCharacter) {
    const ScreenText text =
        screenAfter("type \"CLX\"\nkey down 8\nrun 2\nkey up 8\nrun 2\ntype \"S\\r\"\n");
    // CLS cleared the screen: the prompt is back at the top.
    EXPECT_EQ(text.row(0), ">");
    EXPECT_EQ(text.row(1), "");
}

TEST(FirmwareCommands, AHeldKeyRepeatsAfterHalfASecondAndStopsWhenReleased) {
    // 20 slices held: about 38 frames, the first A at once, the next after 24 frames, then every 4.
    const ScreenText text = screenAfter("key down 65\nrun 20\nkey up 65\nrun 10\n");
    const std::string row = text.row(4);
    ASSERT_EQ(row.substr(0, 2), "> ");
    const std::string typed = row.substr(2);
    EXPECT_EQ(typed.find_first_not_of('A'), std::string::npos) << row;
    EXPECT_GE(typed.size(), 4u) << row;
    EXPECT_LE(typed.size(), 6u) << row;
}

TEST(FirmwareCommands, MemDumpsMemoryThroughThePagingAndGoesOn) {
    const std::vector<uint8_t> code = firmwareFile("TVC12_D4.rom");
    const std::vector<uint8_t> tables = firmwareFile("TVC12_D3.rom");
    const ScreenText text = screenAfter(
        "type \"CLS\\r\"\ntype \"MEM C000\\r\"\ntype \"MEM\\r\"\ntype \"MEM E000\\r\"\n");
    EXPECT_EQ(text.row(0), "> MEM C000");
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(text.row(1 + k), hexRow(0xC000 + 8 * k, code, 8 * k));
    }
    EXPECT_EQ(text.row(9), "> MEM");
    EXPECT_EQ(text.row(10), hexRow(0xC040, code, 0x40)) << "MEM without an address goes on";
    EXPECT_EQ(text.row(18), "> MEM E000");
    EXPECT_EQ(text.row(19), hexRow(0xE000, tables, 0));
}

TEST(FirmwareCommands, MemShowsRamWithTheCassetteWordAndPageTwoAsRamAtRest) {
    const ScreenText text =
        screenAfter("pokei 0x8000 0xAB 0xCD\ntype \"MEM 1720\\r\"\ntype \"MEM 8000\\r\"\n");
    const std::string row = text.row(5);
    ASSERT_EQ(row.size(), 28u) << row;
    EXPECT_EQ(row.substr(0, 4), "1720");
    EXPECT_EQ(row.substr(10, 6), " EF 19") << "0x19EF at 0x1722";
    // RAM U2 (image offset 0x8000), not the screen, is at 0x8000 between the firmware's drawing.
    EXPECT_EQ(text.row(14), "8000 AB CD 00 00 00 00 00 00");
}

TEST(FirmwareCommands, BadArgumentsShowTheRightForm) {
    struct Case {
        const char* line;
        const char* answer;
    };
    const Case cases[] = {
        {"MEM XYZ", "USAGE: MEM [HEX ADDRESS]"},
        {"MEM 12345", "USAGE: MEM [HEX ADDRESS]"},
        {"BORDER 16", "USAGE: BORDER 0-15"},
        {"BORDER", "USAGE: BORDER 0-15"},
        {"MODE 3", "USAGE: MODE 2|4|16"},
        {"MODE 99999", "USAGE: MODE 2|4|16"},
        {"BEEP 4096", "USAGE: BEEP [PITCH 0-4095]"},
        {"BEEP 1X", "USAGE: BEEP [PITCH 0-4095]"},
    };
    for (const Case& c : cases) {
        FirmwareRun run;
        const ScreenText text = screenAfter(
            "type \"" + std::string(c.line) + "\\r\"\nprint latch[0] latch[6] latch[5]\n", &run);
        EXPECT_EQ(text.row(5), c.answer) << c.line;
        EXPECT_EQ(text.row(6), ">") << c.line;
        EXPECT_EQ(run.printedValue("latch[0]"), 0x02) << c.line << ": the border stays";
        EXPECT_EQ(run.printedValue("latch[6]"), 0x01) << c.line << ": 4 colours, no volume";
        EXPECT_EQ(run.printedValue("latch[5]") & 0x10, 0) << c.line << ": no tone";
    }
}

TEST(FirmwareCommands, BorderWritesTheColourCodeInTheOddBits) {
    struct Case {
        int code;
        int latch;
    };
    // I R G B of the code go to bits 7, 3, 5, 1.
    const Case cases[] = {{0, 0x00}, {1, 0x02},  {2, 0x20}, {4, 0x08},
                          {8, 0x80}, {10, 0xA0}, {15, 0xAA}};
    for (const Case& c : cases) {
        FirmwareSession session;
        const FirmwareRun run =
            session.run(std::string(kToPrompt) + "type \"BORDER " + std::to_string(c.code) +
                        "\\r\"\nrun 2\nprint latch[0]\n");
        ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
        EXPECT_EQ(run.printedValue("latch[0]"), c.latch) << "BORDER " << c.code;
        expectCleanLogs(run);
    }
}

TEST(FirmwareCommands, TheScreenScrollsWhenTheBottomIsPassed) {
    // Every row that scrolls moves 15 KB of video RAM: give the last HELP time to finish.
    const ScreenText text = screenAfter(
        "type \"HELP\\r\"\ntype \"HELP\\r\"\ntype \"HELP\\r\"\ntype \"HELP\\r\"\nrun 30\n");
    // Banner (4 rows), four times a command line and 10 lines of help, the prompt: 49 rows.
    EXPECT_EQ(text.row(29), ">");
    EXPECT_EQ(text.row(28), "DISK          READ DRIVE A");
    EXPECT_EQ(text.row(18), "> HELP");
    EXPECT_NE(text.row(0), "KESTREL8 - TVC 64K");
}

}  // namespace
}  // namespace k8::test
