// Which machine changes make a new frame: every change the renderer shows makes the shown frame
// out of date, and the changes it does not show (other memory, the border, the cursor, the sound
// bits) leave it as it is.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "video/frame_inputs.h"
#include "video/renderer.h"

namespace k8 {
namespace {

// Checks ShownFrame::changeTo(), which answers whether the machine would now give another picture
// than the one last recorded, and records the new one. The table test holds that answer against
// the renderer itself: it draws the frame before and after a change and requires both to agree.
// Each test starts from a prepared machine with a fixed mode, palette, start address and video
// memory, because the answer depends on them together.
class ShownFrameTest : public testing::Test {
protected:
    std::unique_ptr<Machine> m = makeMachine();
    std::unique_ptr<ShownFrame> shown = std::make_unique<ShownFrame>();
    std::unique_ptr<ScreenBits> before = std::make_unique<ScreenBits>();
    std::unique_ptr<ScreenBits> after = std::make_unique<ScreenBits>();

    // Four-colour mode, where the palette takes part in the picture.
    void SetUp() override { prepare(1); }

    // Port 0x06 at `mode`, a palette, R12 = R13 = 0 and VID0 full of different bytes.
    void prepare(uint8_t mode) {
        // The table test calls this again for each case on the same machine, so the inputs its
        // visible changes touch are set back here. The border, the cursor registers and U0 RAM
        // keep their changes, which is harmless because they do not reach the picture.
        m->state.latches[0x06] = mode;
        m->state.crtc[12] = 0;
        m->state.crtc[13] = 0;
        m->state.latches[0x60] = 0x00;
        m->state.latches[0x61] = 0x01;
        m->state.latches[0x62] = 0x04;
        m->state.latches[0x63] = 0x55;
        for (int k = 0; k < 0x4000; ++k) {
            // The k / 251 term keeps the pattern from repeating every 256 bytes: k = 0 gives 0, k
            // = 256 gives 1. A moved start address therefore shows different data.
            m->state.memory.bytes[kVid0 + k] = static_cast<uint8_t>(k * 7 + k / 251);
        }
    }
};

// With nothing recorded yet, the first call must report a new frame.
TEST_F(ShownFrameTest, TheFirstFrameIsNewTheSameOneAgainIsNot) {
    EXPECT_TRUE(shown->changeTo(*m));
    EXPECT_FALSE(shown->changeTo(*m));
    EXPECT_FALSE(shown->changeTo(*m));
}

TEST_F(ShownFrameTest, AChangeIsNewWhenThePictureChanges) {
    struct Case {
        const char* what;
        uint8_t mode;  // port 0x06 before the change
        std::function<void(Machine&)> change;
        bool pictureChanges;
    };
    // A frame takes 64 * 240 = 0x3C00 bytes, so from 0x10000 the last shown byte is 0x13BFF and
    // 0x13C00 is the first hidden one. The sound case writes 0x3D, whose two low bits are still 1,
    // so the mode stays the same.
    const Case cases[] = {
        {"first video byte", 1, [](Machine& m) { m.state.memory.bytes[kVid0] ^= 0x01; }, true},
        {"last shown video byte", 1, [](Machine& m) { m.state.memory.bytes[0x13BFF] ^= 0x80; },
         true},
        {"byte below the frame", 1, [](Machine& m) { m.state.memory.bytes[0x13C00] ^= 0xFF; },
         false},
        {"U0 RAM", 1, [](Machine& m) { m.state.memory.bytes[0x0100] ^= 0xFF; }, false},
        {"mode 4 -> 16 colours", 1, [](Machine& m) { m.state.latches[0x06] = 2; }, true},
        {"mode 2 -> 3 (the same layout)", 2, [](Machine& m) { m.state.latches[0x06] = 3; }, false},
        {"sound bits of port 0x06", 1, [](Machine& m) { m.state.latches[0x06] = 0x3D; }, false},
        {"palette register 3", 1, [](Machine& m) { m.state.latches[0x63] = 0x10; }, true},
        {"border", 1, [](Machine& m) { m.state.latches[0x00] = 0x20; }, false},
        {"R13 start low", 1, [](Machine& m) { m.state.crtc[13] = 0x40; }, true},
        {"R12 start high", 1, [](Machine& m) { m.state.crtc[12] = 0x01; }, true},
        {"cursor R14/R15", 1,
         [](Machine& m) {
             m.state.crtc[14] = 0x12;
             m.state.crtc[15] = 0x34;
         },
         false},
        {"start past the end of MemoryImage", 1, [](Machine& m) { m.state.crtc[12] = 0x7FFFFFFF; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prepare(c.mode);
        // A local object per case: the fixture's one would still hold the frame of the case
        // before.
        ShownFrame fresh;
        // Records the frame before the change; without it the later call would report a first
        // frame, whatever had changed.
        ASSERT_TRUE(fresh.changeTo(*m));
        renderFrame(*m, *before);
        c.change(*m);
        renderFrame(*m, *after);
        // Tests the table's own claim against the drawn pixels, so that the next check does not
        // rest on a wrong expectation.
        EXPECT_EQ(before->bytes != after->bytes, c.pictureChanges) << "the renderer's view";
        EXPECT_EQ(fresh.changeTo(*m), c.pictureChanges);
        EXPECT_FALSE(fresh.changeTo(*m)) << "then it is the frame on show";
    }
}

TEST_F(ShownFrameTest, TheDisplayedBankIsPartOfTheFrameInTheFullBuildOnly) {
    ASSERT_TRUE(shown->changeTo(*m));
    // Bits 4-5 select the displayed bank. The other build ignores them, so the answer there must
    // be false.
    m->state.latches[0x0F] = 0x30;  // VID3 displayed
    EXPECT_EQ(shown->changeTo(*m), kFullBuild);
    m->state.latches[0x0F] = 0x33;  // only the CPU's view of the banks changes
    EXPECT_FALSE(shown->changeTo(*m));
}

// What counts is the content at the moment of asking, not the fact that something was written.
TEST_F(ShownFrameTest, AWrittenByteThatPutsBackTheOldValueIsNoChange) {
    ASSERT_TRUE(shown->changeTo(*m));
    const uint8_t old = m->state.memory.bytes[kVid0 + 640];
    // The cast lets 255 wrap to 0, so the value differs in between whatever it was.
    m->state.memory.bytes[kVid0 + 640] = static_cast<uint8_t>(old + 1);
    m->state.memory.bytes[kVid0 + 640] = old;
    EXPECT_FALSE(shown->changeTo(*m));
}

}  // namespace
}  // namespace k8
