// Cold start of the free firmware (its pictures are the golden cases "prompt" and
// "prompt_64plus"): keys typed while it boots, the machine it leaves set up, the frame
// interrupt, the idle loop under both HALT settings, and the warm reset.

#include <gtest/gtest.h>

#include "firmware_session.h"
#include "kestrel8/build_config.h"

namespace k8::test {
namespace {

// The frame interrupt follows the CRTC cursor address (R14 = 14, R15 = 255) where the CRT IT
// patch is on at start (the full build); the small build starts with it off and interrupts
// every 62,500 T-states.
constexpr long long kFramePeriod = kFullBuild ? 17 * 0x0EFF : 62500;

TEST(FirmwareBoot, KeysTypedWhileItStillBootsAreKept) {
    // The interrupt, and with it the keyboard scan, runs before the screen is cleared; keys held
    // for one slice each from the first instruction on all arrive.
    FirmwareSession session;
    const FirmwareRun run =
        session.run("type \"HELP\\r\" 1\nrun 4\nscreenshot " + session.shot("early"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    const ScreenText text = readScreenText(session.picture("early"));
    EXPECT_EQ(text.row(4), "> HELP");
    EXPECT_EQ(text.row(5), "HELP          THIS LIST");
    expectCleanLogs(run);
}

TEST(FirmwareBoot, LeavesTheHardwareAndSystemVariablesSetUp) {
    FirmwareSession session;
    const FirmwareRun run =
        session.run(std::string(kToPrompt) +
                    "print crtc[0] crtc[1] crtc[2] crtc[3] crtc[4] crtc[5] crtc[6] crtc[7]\n"
                    "print crtc[8] crtc[9] crtc[10] crtc[11] crtc[12] crtc[13] crtc[14] crtc[15]\n"
                    "print frameperiod im iff1 sp\n"
                    "print latch[2] latch[0] latch[6] latch[96] latch[97] latch[98] latch[99]\n"
                    "print mem[0x1722] mem[0x1723] mem[0x0038] img[0x38] mem[0x0066]\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    const int crtc[16] = {99, 64, 75, 50, 77, 2, 60, 66, 0, 3, 3, 3, 0, 0, 14, 255};
    for (int r = 0; r < 16; ++r) {
        EXPECT_EQ(run.printedValue("crtc[" + std::to_string(r) + "]"), crtc[r]) << "R" << r;
    }
    EXPECT_EQ(run.printedValue("frameperiod"), kFramePeriod);
    EXPECT_EQ(run.printedValue("im"), 1);
    EXPECT_EQ(run.printedValue("iff1"), 1);
    // The stack lies in RAM below the system variables.
    EXPECT_LE(run.printedValue("sp"), 0x1700);
    EXPECT_GE(run.printedValue("sp"), 0x1600);
    // At rest: RAM U0, U1 and U2 in pages 0-2, the system ROM in page 3.
    EXPECT_EQ(run.printedValue("latch[2]"), 0x70);
    EXPECT_EQ(run.printedValue("latch[0]"), 0x02);
    EXPECT_EQ(run.printedValue("latch[6]") & 3, 1) << "4-colour mode";
    EXPECT_EQ(run.printedValue("latch[96]"), 0x01);
    EXPECT_EQ(run.printedValue("latch[97]"), 0x54);
    EXPECT_EQ(run.printedValue("latch[98]"), 0x51);
    EXPECT_EQ(run.printedValue("latch[99]"), 0x55);
    // The cassette start word, and the interrupt entry in RAM (PUSH AF) as in the ROM.
    EXPECT_EQ(run.printedValue("mem[0x1722]"), 0xEF);
    EXPECT_EQ(run.printedValue("mem[0x1723]"), 0x19);
    EXPECT_EQ(run.printedValue("mem[0x0038]"), 0xF5);
    EXPECT_EQ(run.printedValue("img[0x38]"), 0xF5);
    EXPECT_EQ(run.printedValue("mem[0x0066]"), 0xED) << "RETN for the NMI button";
    EXPECT_EQ(firmwareFile("TVC12_D4.rom").at(0x38), 0xF5);
}

TEST(FirmwareBoot, TheFrameInterruptCountsFrames) {
    FirmwareSession session;
    const FirmwareRun run =
        session.run(std::string(kToPrompt) +
                    "print mem[0x1700] mem[0x1701]\nrun 50\nprint mem[0x1700] mem[0x1701]\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    ASSERT_EQ(run.printed.size(), 2u);
    auto frames = [&](std::size_t line) {
        return run.printedValue("mem[0x1700]", line) + 256 * run.printedValue("mem[0x1701]", line);
    };
    // 50 slices of 125,000 T-states: 95.8 frames at 65,263 T-states, 100 at 62,500.
    const double expected = 50.0 * 125000 / kFramePeriod;
    const long long counted = frames(1) - frames(0);
    EXPECT_GE(counted, static_cast<long long>(expected) - 1);
    EXPECT_LE(counted, static_cast<long long>(expected) + 1);
}

struct IdleCase {
    int noHalt;
    bool fullZ80;
    const char* name;
};

class FirmwareIdle : public testing::TestWithParam<IdleCase> {};

TEST_P(FirmwareIdle, TypingWorksWhetherHaltWaitsOrNot) {
    const IdleCase& c = GetParam();
    FirmwareSession session;
    const std::string nohalt = "set nohalt=" + std::to_string(c.noHalt) + "\n";
    const std::vector<std::string> options =
        c.fullZ80 ? std::vector<std::string>{"--full-z80"} : std::vector<std::string>{};
    const FirmwareRun run =
        session.run(nohalt + kToPrompt + "type \"HELP\\r\"\nrun 4\nprint pc\nscreenshot " +
                        session.shot("help"),
                    false, options);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    const ScreenText text = readScreenText(session.picture("help"));
    EXPECT_EQ(text.row(4), "> HELP");
    EXPECT_EQ(text.find("HELP          THIS LIST"), 5);
    EXPECT_EQ(text.row(15), ">");
    if (c.noHalt == 0 && !c.fullZ80) {
        // Waiting for a key, the faithful CPU sits on a HALT of the system ROM.
        const long long pc = run.printedValue("pc");
        ASSERT_GE(pc, 0xC000);
        EXPECT_EQ(firmwareFile("TVC12_D4.rom").at(pc - 0xC000), 0x76) << "pc=" << pc;
    }
    expectCleanLogs(run);
}

INSTANTIATE_TEST_SUITE_P(HaltSettings, FirmwareIdle,
                         testing::Values(IdleCase{0, false, "HaltWaits"},
                                         IdleCase{1, false, "NoHalt"},
                                         IdleCase{0, true, "FullZ80HaltWaits"},
                                         IdleCase{1, true, "FullZ80NoHalt"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FirmwareBoot, WithTheFrameInterruptOffTheIdleLoopKeepsTypingAndWaitsGoing) {
    // CRT IT off: the full build raises no frame interrupt at all (the small build still does).
    // HALT passes at once (NOHALT), and the idle loop does the frames' work itself.
    FirmwareSession session;
    const FirmwareRun run = session.run(
        std::string(kToPrompt) + "set crtit=0\nrun 4\ntype \"HELP\\r\"\nrun 4\n" + "screenshot " +
            session.shot("help") + "\ntype \"BEEP\\r\"\nrun 40\n" + "print latch[5]\n",
        true);
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    const ScreenText text = readScreenText(session.picture("help"));
    EXPECT_EQ(text.row(4), "> HELP");
    EXPECT_EQ(text.row(5), "HELP          THIS LIST");
    // BEEP's 24 frames still end, after roughly half a second.
    int toneBlocks = 0;
    for (std::size_t at = 0; at + kWaveBlock <= run.wav.size(); at += kWaveBlock) {
        toneBlocks += toneFrequency(&run.wav[at], kWaveBlock) > 0 ? 1 : 0;
    }
    EXPECT_GE(toneBlocks, 6);
    EXPECT_LE(toneBlocks, 25);
    EXPECT_EQ(run.printedValue("latch[5]") & 0x10, 0);
    expectCleanLogs(run);
}

TEST(FirmwareBoot, WarmResetRestartsTheFirmwareAndKeepsTheProgramInRam) {
    FirmwareSession session;
    const FirmwareRun run = session.run(
        std::string(kToPrompt) + "load-cas demo.cas\ntype \"CLS\\r\"\nrun 2\n" + "warm\n" +
        kToPrompt + "print mem[0x19EF] mem[0x19F0]\nscreenshot " + session.shot("warm"));
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    const ScreenText text = readScreenText(session.picture("warm"));
    EXPECT_EQ(text.row(0), "KESTREL8 - TVC 64K");
    EXPECT_EQ(text.row(4), ">");
    const std::vector<uint8_t> cas = firmwareFile("demo.cas");
    EXPECT_EQ(run.printedValue("mem[0x19EF]"), cas.at(144));
    EXPECT_EQ(run.printedValue("mem[0x19F0]"), cas.at(145));
    expectCleanLogs(run);
}

}  // namespace
}  // namespace k8::test
