// What the picture does not depend on: the CRTC registers other than R12 and R13, the CPU's
// paging, the CPU's view of the video banks, the sound bits of port 0x06 and the border.

#include <gtest/gtest.h>

#include <functional>

#include "video/renderer.h"
#include "video_test_support.h"

namespace k8 {
namespace {

// Renders one reference frame per video mode, then applies each listed change to a separate copy
// of the machine and requires the same bytes again. A table pairs a label with a function that
// alters the machine; the single test walks it for modes 0 to 3. At the end it moves the start
// address and requires a different frame, which shows that the comparison can fail at all.
struct UnrelatedChange {
    const char* what;
    std::function<void(Machine&)> change;
};

TEST(RendererInputs, OnlyTheBankStartModePaletteAndVideoBytesCount) {
    // The entries for ports 0x0F and 0x06 use |= so that the bits the picture does depend on
    // survive: bits 4-5 of 0x0F for the displayed bank, bits 0-1 of 0x06 for the mode.
    const UnrelatedChange changes[] = {
        {"R0..R11 and R14..R17", [](Machine& m) {
             for (int r = 0; r < 18; ++r) {
                 // These two hold the start address and would move the picture.
                 if (r != 12 && r != 13) {
                     m.state.crtc[r] = 0x5A + r;
                 }
             }
         }},
        {"the selected CRTC register", [](Machine& m) { m.state.crtc[kCrtcSelect] = 12; }},
        {"the CPU's paging (ports 0x02, 0x03, 0x18)", [](Machine& m) {
             m.state.latches[0x02] = 0xFF;
             m.state.latches[0x03] = 0xC0;
             m.state.latches[0x18] = 0x30;
         }},
        {"the CPU's video banks (port 0x0F bits 0-3)", [](Machine& m) { m.state.latches[0x0F] |= 0x0F; }},
        {"the sound bits of port 0x06", [](Machine& m) { m.state.latches[0x06] |= 0xFC; }},
        {"the border", [](Machine& m) { m.state.latches[0x00] = 0xFF; }},
        {"the tone registers", [](Machine& m) {
             m.state.latches[0x04] = 0x72;
             m.state.latches[0x05] = 0x1C;
         }},
    };
    for (int mode = 0; mode < 4; ++mode) {
        auto m = makeMachine();
        for (int i = 0; i < 0x4000; ++i) {
            // i * 13 alone repeats every 256 bytes; adding i >> 7 breaks that, so byte 0 holds 0
            // and byte 256 holds 2.
            m->state.memory.bytes[kVid0 + i] = static_cast<uint8_t>(i * 13 + (i >> 7));
        }
        m->state.latches[0x06] = static_cast<uint8_t>(mode);
        m->state.latches[0x60] = 0x01;
        m->state.latches[0x61] = 0x04;
        m->state.latches[0x62] = 0x10;
        m->state.latches[0x63] = 0x55;
        // The frame starts 0x240 bytes into the bank.
        m->state.crtc[12] = 0x02;
        m->state.crtc[13] = 0x40;
        auto before = std::make_unique<ScreenBits>();
        renderFrame(*m, *before);
        for (const UnrelatedChange& c : changes) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << ": " << c.what);
            // A new machine for each change keeps the changes from adding up, so a failure points
            // at one entry.
            auto changed = makeMachine();
            changed->state = m->state;
            changed->settings = m->settings;
            c.change(*changed);
            auto after = std::make_unique<ScreenBits>();
            renderFrame(*changed, *after);
            // Compared inside EXPECT_TRUE so that a failure does not print the two buffers.
            EXPECT_TRUE(after->bytes == before->bytes);
        }
        // And the start address does count: the same memory from another start differs.
        m->state.crtc[13] = 0x41;
        // One byte further on in the same memory, which shifts the whole picture.
        auto moved = std::make_unique<ScreenBits>();
        renderFrame(*m, *moved);
        EXPECT_FALSE(moved->bytes == before->bytes) << "mode " << mode;
    }
}

}  // namespace
}  // namespace k8
