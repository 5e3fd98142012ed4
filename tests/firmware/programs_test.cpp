// RUN with the demo cassette, CART with the demo cartridge, JOY and DISK: the commands that hand
// the machine to a program, follow the joystick row or read the disk (the programs' pictures
// are the golden cases "demo_cassette" and "demo_cartridge").

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "firmware_session.h"
#include "kestrel8/build_config.h"

namespace k8::test {
namespace {

TEST(FirmwareRun, RunStartsTheDemoCassetteWhichPlaysItsTune) {
    // The demo's picture and the return to the console are the golden case "demo_cassette".
    FirmwareSession session;
    const FirmwareRun run =
        session.run(std::string(kToPrompt) + "load-cas demo.cas\ntype \"RUN\\r\"\nrun 60\n" +
                        "print latch[5]\n",
                    true);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.printedValue("latch[5]") & 0x10, 0) << "the tune has ended";

    // The tune: C, E, G, high C, G, high C, each note a run of blocks at its frequency.
    std::vector<double> notes;
    for (std::size_t at = 0; at + kWaveBlock <= run.wav.size(); at += kWaveBlock) {
        const double f = toneFrequency(&run.wav[at], kWaveBlock);
        if (f > 0 && (notes.empty() || std::abs(notes.back() - f) > 10)) {
            notes.push_back(f);
        }
    }
    const double tune[] = {523.6, 659.8, 784.4, 1044.5, 784.4, 1044.5};
    ASSERT_EQ(notes.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_NEAR(notes[k], tune[k], tune[k] * 0.02) << "note " << k;
    }
    expectCleanLogs(run);
}

TEST(FirmwareRun, AProgramThatDisablesInterruptsAndSpoilsTheEntryStillReturnsToAWorkingConsole) {
    FirmwareSession session;
    // DI; LD A,0; LD (0x0038),A; RET at 0x19EF.
    const FirmwareRun run = session.run(
        std::string(kToPrompt) +
        "pokei 0x19EF 0xF3 0x3E 0x00 0x32 0x38 0x00 0xC9\ntype \"RUN\\r\"\nrun 4\n" +
        "type \"HELP\\r\"\nrun 4\nprint iff1 mem[0x0038]\nscreenshot " + session.shot("after"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.printedValue("iff1"), 1);
    EXPECT_EQ(run.printedValue("mem[0x0038]"), 0xF5) << "the entry is put back";
    const ScreenText text = readScreenText(session.picture("after"));
    EXPECT_EQ(text.row(0), "> HELP");
    EXPECT_EQ(text.row(1), "HELP          THIS LIST");
    expectCleanLogs(run);
}

TEST(FirmwareRun, RunWithoutAProgramSaysSo) {
    FirmwareSession session;
    const FirmwareRun run = session.run(
        std::string(kToPrompt) + "type \"RUN\\r\"\nrun 4\nscreenshot " + session.shot("nothing"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    const ScreenText text = readScreenText(session.picture("nothing"));
    EXPECT_EQ(text.row(5), "NO PROGRAM AT 19EF - LOAD A CAS");
    EXPECT_EQ(text.row(6), ">");
    expectCleanLogs(run);
}

// The address of the demo cartridge's keyboard test: LD B,0; DI; LD A,B; OUT (0x03),A;
// IN A,(0x58); EI.
int cartridgeKeyTestAddress() {
    const std::vector<uint8_t> cart = firmwareFile("demo.crt");
    const uint8_t test[] = {0x06, 0x00, 0xF3, 0x78, 0xD3, 0x03, 0xDB, 0x58, 0xFB};
    const auto at = std::search(cart.begin(), cart.end(), std::begin(test), std::end(test));
    EXPECT_NE(at, cart.end());
    return 0xC000 + static_cast<int>(at - cart.begin());
}

TEST(FirmwareCart, CartEntersThePluggedCartridgeWhichRunsFromPageThree) {
    // The cartridge's page and the way back on a key are the golden case "demo_cartridge".
    FirmwareSession session;
    // Stopped in the cartridge's own keyboard test, not in the interrupt, which borrows page 3.
    const FirmwareRun run =
        session.run(std::string("load-crt demo.crt\ncold\n") + kToPrompt +
                    "type \"CART\\r\"\nrun until pc=" + std::to_string(cartridgeKeyTestAddress()) +
                    " 10\nprint latch[2] pc\nscreenshot " + session.shot("cart"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.printedValue("latch[2]"), 0x10) << "page 3 shows the cartridge, page 0 RAM";
    const ScreenText text = readScreenText(session.picture("cart"));
    EXPECT_EQ(text.row(2), " RUNNING FROM THE CARTRIDGE");
    EXPECT_EQ(text.row(6).substr(0, 7), " PC = C");
    expectCleanLogs(run);
}

TEST(FirmwareCart, TheDemoCartridgeNeedsNoFrameInterrupt) {
    // CRT IT off: the full build raises no frame interrupt; the cartridge reads the keyboard
    // itself, and the console's idle loop does the frames' work.
    FirmwareSession session;
    const FirmwareRun run = session.run(
        std::string("load-crt demo.crt\ncold\nset crtit=0\n") + kToPrompt +
        "type \"CART\\r\"\nrun 4\nscreenshot " + session.shot("cart") +
        "\ntype \"X\"\nrun 4\ntype \"HELP\\r\"\nrun 4\nscreenshot " + session.shot("back"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(readScreenText(session.picture("cart")).row(2), " RUNNING FROM THE CARTRIDGE");
    const ScreenText back = readScreenText(session.picture("back"));
    EXPECT_EQ(back.row(0), "> HELP");
    EXPECT_EQ(back.row(1), "HELP          THIS LIST");
    expectCleanLogs(run);
}

TEST(FirmwareCart, CartWithAnEmptySlotSaysSo) {
    FirmwareSession session;
    const FirmwareRun run =
        session.run(std::string(kToPrompt) +
                    "type \"CART\\r\"\nrun 4\nprint latch[2]\nscreenshot " + session.shot("empty"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.printedValue("latch[2]"), 0x70);
    const ScreenText text = readScreenText(session.picture("empty"));
    EXPECT_EQ(text.row(5), "NO CARTRIDGE");
    EXPECT_EQ(text.row(6), ">");
    expectCleanLogs(run);
}

TEST(FirmwareJoy, JoyFollowsTheJoystickRowUntilAKeyIsTyped) {
    FirmwareSession session;
    // Left (37) and Up (38) held, then Right (39) and fire (F1, 112) instead.
    const FirmwareRun run = session.run(
        std::string(kToPrompt) +
        "type \"JOY\\r\"\nrun 2\nkey down 37\nkey down 38\nrun 2\nscreenshot " +
        session.shot("left_up") +
        "\nkey up 37\nkey up 38\nkey down 39\nkey down 112\nrun 2\nscreenshot " +
        session.shot("right_fire") + "\nkey up 39\nkey up 112\ntype \" \"\nrun 2\nscreenshot " +
        session.shot("end"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    const ScreenText leftUp = readScreenText(session.picture("left_up"));
    EXPECT_EQ(leftUp.row(0), "JOYSTICK - TYPE A KEY TO END");
    EXPECT_EQ(leftUp.row(1), "ROW 8 01000010");
    EXPECT_EQ(leftUp.row(2), " UP .... LEFT ..... ....");
    const ScreenText rightFire = readScreenText(session.picture("right_fire"));
    EXPECT_EQ(rightFire.row(1), "ROW 8 00101000");
    EXPECT_EQ(rightFire.row(2), " .. .... .... RIGHT FIRE");
    const ScreenText end = readScreenText(session.picture("end"));
    EXPECT_EQ(end.row(3), ">");
    expectCleanLogs(run);
}

TEST(FirmwareDisk, DiskReadsTheFirstByteOfEachSectorOfTrackZeroThroughTheController) {
    FirmwareSession session;
    const FirmwareRun run =
        session.run(std::string(kToPrompt) + "type \"DISK\\r\"\nrun 4\nscreenshot " +
                    session.shot("disk") + "\nlog floppy\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    const ScreenText text = readScreenText(session.picture("disk"));
    if constexpr (kFullBuild) {
        // Sector s of track 0 begins at s x 512: the boot sector, the two FATs, the directory.
        const std::vector<uint8_t> disk = firmwareFile("proba.dsk");
        char expected[64] = {};
        int length = 0;
        for (int sector = 0; sector < 9; ++sector) {
            length += std::snprintf(expected + length, sizeof expected - length, "%02X ",
                                    disk.at(sector * 512));
        }
        EXPECT_EQ(text.row(5), "DRIVE A, TRACK 0, SECTORS 0-8:");
        EXPECT_EQ(text.row(6) + " ", expected);
        EXPECT_EQ(text.row(6).substr(0, 2), "EB");
        const std::vector<std::string> floppy(
            std::find(run.printed.begin(), run.printed.end(), "Restore"), run.printed.end());
        ASSERT_GE(floppy.size(), 10u);
        EXPECT_EQ(std::count(floppy.begin(), floppy.end(), "Read Sector"), 9);
    } else {
        EXPECT_EQ(text.row(5), "NO DISK INTERFACE");
    }
    EXPECT_EQ(text.row(kFullBuild ? 7 : 6), ">");
    expectCleanLogs(run);
}

TEST(FirmwareDisk, DiskWithTheFloppyOptionOffFindsNoInterface) {
    if constexpr (!kFullBuild) {
        GTEST_SKIP() << "the small build has no Floppy option";
    }
    FirmwareSession session;
    const FirmwareRun run =
        session.run("set floppy=0\ncold\n" + std::string(kToPrompt) +
                    "type \"DISK\\r\"\nrun 4\nscreenshot " + session.shot("off"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(readScreenText(session.picture("off")).row(5), "NO DISK INTERFACE");
    expectCleanLogs(run);
}

}  // namespace
}  // namespace k8::test
