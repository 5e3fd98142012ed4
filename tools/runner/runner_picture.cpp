// The runner's picture and sound: `screenshot FILE.png` writes the 512 x 480 picture of the
// current machine state as a PNG (replacing the file in one step, replace_file.h); `screenshot
// FILE.png border` puts it inside a 32-pixel frame of the border colour (576 x 544), as the main
// window shows it. The options that decide whether a slice's sound block is played, `sound` and
// `nobeep`, are names for set/print/expect. (The --wav sink that receives the blocks is
// wav_sink.h.)

#include <memory>
#include <string>
#include <vector>

#include "png_writer.h"
#include "replace_file.h"
#include "runner.h"
#include "video/colour.h"
#include "video/renderer.h"

namespace k8::runner {

namespace {

constexpr int kBorderWidth = 32;

// The picture as R, G, B rows, optionally framed by the border colour.
std::vector<uint8_t> pictureRgb(const Machine& m, bool withBorder, int& width, int& height) {
    auto bits = std::make_unique<ScreenBits>();
    renderFrame(m, *bits);
    const int frame = withBorder ? kBorderWidth : 0;
    width = kScreenWidth + 2 * frame;
    height = kScreenHeight + 2 * frame;

    const Rgb border = borderRgb(m);
    std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t k = 0; k < rgb.size(); k += 3) {
        rgb[k] = border.r;
        rgb[k + 1] = border.g;
        rgb[k + 2] = border.b;
    }
    for (int row = 0; row < kScreenHeight; ++row) {
        const uint8_t* from = bits->bytes.data() + row * kScreenRowBytes;
        uint8_t* to = rgb.data() + (static_cast<std::size_t>(row + frame) * width + frame) * 3;
        for (int x = 0; x < kScreenWidth; ++x, from += 4, to += 3) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
        }
    }
    return rgb;
}

// A file that cannot be written is a script error too: the script stops with exit 2, and the
// message names the file and the system's reason. The old file at that name stays as it was.
Result screenshot(Runner& runner, const Words& args) {
    const bool withBorder = args.size() == 2 && args[1] == "border";
    if ((args.size() != 1 && !withBorder) || fileName(args[0]).empty()) {
        return scriptError(
            "usage: screenshot FILE.png [border] (a name with blanks in double quotes)");
    }
    int width = 0;
    int height = 0;
    const std::vector<uint8_t> rgb = pictureRgb(machineOf(runner), withBorder, width, height);
    std::vector<uint8_t> png;
    std::string error;
    if (!encodePng(width, height, rgb, png, error) || !replaceFile(fileName(args[0]), png, error)) {
        return scriptError(error);
    }
    return ok();
}

Variable soundOption(bool Settings::*field) {
    return {
        [field](Runner& r) { return std::to_string(machineOf(r).settings.*field ? 1 : 0); },
        [field](Runner& r, int64_t value) {
            if (value != 0 && value != 1) {
                return false;
            }
            machineOf(r).settings.*field = value != 0;
            return true;
        },
    };
}

}  // namespace

void registerPictureCommands(Runner& runner) {
    runner.commands["screenshot"] = screenshot;
    runner.variables["sound"] = soundOption(&Settings::sound);
    runner.variables["nobeep"] = soundOption(&Settings::noBeep);
}

}  // namespace k8::runner
