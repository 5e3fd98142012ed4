// The sound output's device side (open, stop, the slice period it plays at, what the help says
// of it) and the gamepad's joystick row.

#include <gtest/gtest.h>

#include <vector>

#include "core/hardware/keyboard.h"
#include "support/test_support.h"
#include "ui/audio_out.h"
#include "ui/gamepad.h"
#include "ui/help_text.h"

namespace k8::ui::test {
namespace {

// Checks the sound output and the gamepad mostly through plain functions, so no particular device
// is needed. The audio tests follow one AudioOut from open to stop and work out slice periods from
// pacing plans. The gamepad tests go in two steps: raw pad values become a JoystickState, and the
// change between two such states is then applied to the machine's key matrix.
TEST(AudioOut, StopClosesAndPlayAfterwardsDoesNothing) {
    AudioOut audio;
    audio.open();  // the dummy driver, or no device at all: both are fine
    const std::vector<uint8_t> block(SoundStream::kBlockSamples, 0x90);
    const PacingPlan normal{22800.0, 39800.0};
    audio.play(block.data(), normal);
    audio.stop();
    EXPECT_FALSE(audio.isOpen());
    audio.play(block.data(), normal);
    EXPECT_EQ(audio.queuedSamples(), 0);
    EXPECT_EQ(audio.playRequests(), 2);
}

// The period is the larger of the plan's two times: 62600 against 39800 gives 62600. A zero
// therefore drops out unless both are zero.
TEST(AudioOut, TheSlicePeriodIsTheLaterDeadlineAndZeroWhenUnpaced) {
    EXPECT_EQ(slicePeriodUs(PacingPlan{22800.0, 39800.0}), 39800.0);  // Normal
    EXPECT_EQ(slicePeriodUs(PacingPlan{62600.0, 39800.0}), 62600.0);  // Slow
    EXPECT_EQ(slicePeriodUs(PacingPlan{0.0, 39800.0}), 39800.0);      // no speed mark
    EXPECT_EQ(slicePeriodUs(PacingPlan{0.0, 0.0}), 0.0);              // Fast
}

TEST(AudioOut, TheHelpSaysWhatSlowAndFastDoWithTheSound) {
    const std::string text = helpText();
    // The search is for one unbroken string, so rewording or a line break within the sentence in
    // the help text fails the test; the Hungarian sentence is held to the same rule.
    EXPECT_NE(text.find("at Slow speed the sound plays on without gaps, stretched to a lower "
                        "pitch; at Fast speed it is muted"),
              std::string::npos);
    EXPECT_NE(text.find("Slow sebességnél a hang szünet nélkül szól tovább, mélyebben; Fast "
                        "sebességnél elnémul"),
              std::string::npos);
}

TEST(Gamepad, DpadAndStickGiveTheJoystick) {
    const struct {
        bool left, right, down, up;
        int x, y;
        bool south;
        JoystickState expected;
    } rows[] = {
        {false, false, false, false, 0, 0, false, {}},
        {true, false, false, false, 0, 0, false, {true, false, false, false, false}},
        {false, false, false, false, -32768, 0, false, {true, false, false, false, false}},
        {false, false, false, false, 32767, 0, false, {false, true, false, false, false}},
        {false, false, false, false, 0, 32767, false, {false, false, true, false, false}},
        {false, false, false, false, 0, -32768, true, {false, false, false, true, true}},
        {false, false, false, false, 5000, -5000, false, {}},  // inside the dead zone
    };
    // Positive y means down and negative y means up. Full deflection counts like the D-pad, while
    // 5000 in either direction gives nothing.
    for (const auto& row : rows) {
        EXPECT_EQ(joystickFrom(row.left, row.right, row.down, row.up, row.x, row.y, row.south),
                  row.expected)
            << row.x << "," << row.y;
    }
}

TEST(Gamepad, ChangesPressAndReleaseRowEight) {
    auto m = makeMachine();
    JoystickState none;
    JoystickState leftFire{true, false, false, false, true};
    applyJoystick(*m, none, leftFire);
    EXPECT_EQ(m->state.keys[8], 0x40 | 0x08);
    keyDown(m->state.keys, vk::Up);  // the cursor key held at the same time
    // Row 8 holds 0x48 from the pad plus 0x02 from the cursor key, 0x4A together. Going from
    // leftFire to none clears just the 0x48, so 0x02 remains.
    applyJoystick(*m, leftFire, none);
    EXPECT_EQ(m->state.keys[8], 0x02) << "the pad's release leaves the key's bit alone";
}

}  // namespace
}  // namespace k8::ui::test
