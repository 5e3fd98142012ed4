// The runner's screenshot command: the PNG holds exactly the rendered frame, with or without
// the 32-pixel border frame.

#include <gtest/gtest.h>

#include <sstream>

#include "support/png_reader.h"
#include "support/process.h"
#include "support/test_support.h"
#include "video/colour.h"
#include "video/renderer.h"

namespace k8 {
namespace {

// Drives the runner as a separate process and checks the picture it writes pixel by pixel. The
// fixture describes one machine state twice, as script commands for the runner and as direct
// writes to a Machine here, so the PNG can be compared with what renderFrame draws in this
// process. Both descriptions must change together. Pixels are compared as 0xRRGGBB numbers, which
// is the form the small packing helper gives a palette colour.
uint32_t packed(Rgb c) {
    return uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

class Screenshot : public testing::Test {
protected:
    void SetUp() override { test::writeTestRomSet(dir_.path()); }

    // A 4-colour frame moved by R12/R13, with some video bytes set, and a magenta border.
    std::string stateScript() const {
        std::ostringstream script;
        script << "set latch[0x06]=1 latch[0x60]=0x01 latch[0x61]=0x04 latch[0x62]=0x10 "
                  "latch[0x63]=0x55 latch[0x00]=0x0A crtc[12]=0x01 crtc[13]=0x20\n";
        for (int line : {0, 1, 100, 239}) {
            script << "pokei " << kVid0 + 0x120 + 64 * line;
            for (int x = 0; x < 64; ++x) {
                script << " " << ((x * 29 + line * 7 + 0x88) & 0xFF);
            }
            script << "\n";
        }
        return script.str();
    }

    // The same state built in this process.
    void applyState(Machine& m) const {
        m.state.latches[0x06] = 1;
        m.state.latches[0x60] = 0x01;
        m.state.latches[0x61] = 0x04;
        m.state.latches[0x62] = 0x10;
        m.state.latches[0x63] = 0x55;
        m.state.latches[0x00] = 0x0A;
        m.state.crtc[12] = 0x01;
        m.state.crtc[13] = 0x20;
        for (int line : {0, 1, 100, 239}) {
            for (int x = 0; x < 64; ++x) {
                m.state.memory.bytes[kVid0 + 0x120 + 64 * line + x] =
                    static_cast<uint8_t>((x * 29 + line * 7 + 0x88) & 0xFF);
            }
        }
    }

    test::RgbPicture shoot(const std::string& words) {
        const auto result =
            test::runRunner({"--dir", dir_.str()}, stateScript() + "screenshot " + words + "\n");
        // These are EXPECTs because gtest's ASSERT macros need a function returning void. The
        // callers therefore assert the picture's size before they read pixels.
        EXPECT_EQ(result.exitCode, 0) << result.err;
        test::RgbPicture picture;
        std::string error;
        // The picture is read from shot.png whatever the words say, so a caller must name that
        // file.
        EXPECT_TRUE(test::readPng((dir_ / "shot.png").string(), picture, error)) << error;
        return picture;
    }

    test::TempDir dir_;
};

TEST_F(Screenshot, HoldsTheRenderedFrame) {
    const test::RgbPicture picture = shoot((dir_ / "shot.png").string());
    ASSERT_EQ(picture.width, 512);
    ASSERT_EQ(picture.height, 480);
    // The first video byte is 0x88: palette register 3 on its leftmost 2 x 2 pixels.
    EXPECT_EQ(picture.pixel(0, 0), packed(paletteRgb(0x55)));
    EXPECT_EQ(picture.pixel(1, 1), packed(paletteRgb(0x55)));
    // Byte 0x88 has only bits 7 and 3 set, which give the first pixel colour 3. The next pixel
    // gets colour 0, hence latch 0x60's value 0x01.
    EXPECT_EQ(picture.pixel(2, 0), packed(paletteRgb(0x01)));

    auto m = test::coldMachine(dir_.path());
    applyState(*m);
    auto bits = std::make_unique<ScreenBits>();
    renderFrame(*m, *bits);
    int different = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 512; ++x) {
            // The rendered rows hold four bytes per pixel with blue first, so p[2] is red.
            const uint8_t* p = bits->bytes.data() + y * kScreenRowBytes + x * 4;
            different += picture.pixel(x, y) != (uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]);
        }
    }
    EXPECT_EQ(different, 0);
}

TEST_F(Screenshot, BorderFramesThePicture) {
    const test::RgbPicture plain = shoot((dir_ / "shot.png").string());
    // Both shots write the same file; the plain one is already in memory when this one replaces
    // it.
    const test::RgbPicture framed = shoot((dir_ / "shot.png").string() + " border");
    ASSERT_EQ(framed.width, 576);
    ASSERT_EQ(framed.height, 544);
    const uint32_t magenta = 0x800080;
    int wrongFrame = 0;
    int wrongInside = 0;
    for (int y = 0; y < 544; ++y) {
        for (int x = 0; x < 576; ++x) {
            // 512 + 2 * 32 is 576 and 480 + 2 * 32 is 544, so framed pixel (32, 32) must equal
            // plain pixel (0, 0).
            const bool inside = x >= 32 && x < 544 && y >= 32 && y < 512;
            if (inside) {
                wrongInside += framed.pixel(x, y) != plain.pixel(x - 32, y - 32);
            } else {
                wrongFrame += framed.pixel(x, y) != magenta;
            }
        }
    }
    EXPECT_EQ(wrongFrame, 0);
    EXPECT_EQ(wrongInside, 0);
}

TEST_F(Screenshot, BadWordsAndUnwritableFilesAreScriptErrors) {
    const std::string shot = (dir_ / "shot.png").string();
    // The first element is spelled as std::string because a braced list in a range-for needs one
    // common type.
    for (const std::string& line : {std::string("screenshot"), "screenshot " + shot + " frame",
                                    "screenshot " + shot + " border extra",
                                    "screenshot " + (dir_ / "no-such-dir" / "x.png").string()}) {
        SCOPED_TRACE(line);
        const auto result = test::runRunner({"--dir", dir_.str()}, line + "\nprint pc\n");
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err, "");
    }
}

}  // namespace
}  // namespace k8
