// The sound queue (bounded, oldest block dropped, silence when dry) and the gamepad's joystick
// row.

#include <gtest/gtest.h>

#include <vector>

#include "core/keyboard.h"
#include "support/test_support.h"
#include "ui/audio_out.h"
#include "ui/gamepad.h"

namespace k8::ui::test {
namespace {

std::vector<uint8_t> block(uint8_t value) {
    return std::vector<uint8_t>(kBlockSamples, value);
}

TEST(BlockQueue, KeepsAtMostThreeBlocksDroppingTheOldest) {
    BlockQueue queue;
    for (uint8_t k = 1; k <= 5; ++k) {
        queue.push(block(k).data());
    }
    EXPECT_EQ(queue.queuedSamples(), 3 * kBlockSamples);
    EXPECT_EQ(queue.droppedBlocks(), 2);
    std::vector<uint8_t> out(kBlockSamples + 10);
    EXPECT_TRUE(queue.pull(out.data(), static_cast<int>(out.size())));
    EXPECT_EQ(out.front(), 3) << "blocks 1 and 2 were dropped";
    EXPECT_EQ(out[kBlockSamples - 1], 3);
    EXPECT_EQ(out[kBlockSamples], 4);
    EXPECT_EQ(queue.queuedSamples(), 2 * kBlockSamples - 10);
}

TEST(BlockQueue, RunningDryGivesSilenceAndSaysSo) {
    BlockQueue queue;
    queue.push(block(0xC0).data());
    std::vector<uint8_t> out(kBlockSamples + 100, 0);
    EXPECT_FALSE(queue.pull(out.data(), static_cast<int>(out.size())));
    EXPECT_EQ(out[kBlockSamples - 1], 0xC0);
    EXPECT_EQ(out[kBlockSamples], 0x80);
    EXPECT_EQ(out.back(), 0x80);
    EXPECT_EQ(queue.queuedSamples(), 0);
}

TEST(AudioOut, StopClosesAndPlayAfterwardsDoesNothing) {
    AudioOut audio;
    audio.open();   // the dummy driver, or no device at all: both are fine
    audio.play(block(0x90).data());
    audio.stop();
    EXPECT_FALSE(audio.isOpen());
    audio.play(block(0x90).data());
    EXPECT_EQ(audio.queuedSamples(), 0);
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
        {false, false, false, false, 5000, -5000, false, {}},   // inside the dead zone
    };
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
    keyDown(m->state.keys, vk::Up);   // the cursor key held at the same time
    applyJoystick(*m, leftFire, none);
    EXPECT_EQ(m->state.keys[8], 0x02) << "the pad's release leaves the key's bit alone";
}

}  // namespace
}  // namespace k8::ui::test
