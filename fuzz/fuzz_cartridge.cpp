// A cartridge of any content and length, plugged under a name from the input, then a cold start
// and a run of the machine on it.
//
// A name the panel could not have given (a path, "..") is refused and the old choice stays. A
// plugged file lands in CART: its first 16,384 bytes, zeros after a shorter file. A plugged name
// whose file is not there is unplugged at the cold start with one box, CART stays zero, and the
// cold start goes on. Then the machine runs the end of a slice (a few thousand T-states and the
// slice work) on whatever CART holds: the system ROM looks for a cartridge and may start it.
//
// The harness's own code is left out of the coverage instrumentation: it is no path of the
// machine, and its compare tracing only costs time.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/hardware/reset.h"
#include "core/media/cartridge.h"
#include "core/run/emulation.h"
#include "core/run/slice.h"
#include "fuzz_support.h"

namespace {

using namespace k8;
namespace fs = std::filesystem;

constexpr std::size_t kCartSize = 0x4000;

struct World {
    fs::path directory;
    std::unique_ptr<Machine> machine;
};

World& world() {
    static World* w = [] {
        auto* created = new World;
        created->directory = fuzz::scratchDirectory() / "cartridge";
        fs::create_directories(created->directory);
        fuzz::writeRomSet(created->directory);
        created->machine = makeMachine();
        return created;
    }();
    return *w;
}

// The name the case plugs: a plain name, one with a directory part, one with "..", an absolute
// path, or the empty name (unplug).
std::string caseName(uint8_t kind, const std::string& plain) {
    switch (kind % 6) {
        case 0: return plain;
        case 1: return "sub/" + plain;
        case 2: return "../" + plain;
        case 3: return "/tmp/" + plain;
        case 4: return "";
        default: return "missing.crt";
    }
}

}  // namespace

extern "C" [[clang::no_sanitize("coverage")]] int LLVMFuzzerTestOneInput(const uint8_t* data,
                                                                         std::size_t size) {
    World& w = world();
    Machine& m = *w.machine;
    fuzz::FuzzInput input(data, size);
    const uint8_t kind = input.byte();
    const uint8_t options = input.byte();
    const std::vector<uint8_t> file = input.rest();

    m.settings = Settings{};
    m.settings.floppy = (options & 1) != 0;
    m.settings.fullZ80 = (options & 2) != 0;
    m.directory = w.directory.string();
    m.cartridgeFile = "game.crt";
    m.notices = Notices{};
    m.logs = DebugLogs{};
    fuzz::writeBytes(w.directory / "game.crt", file.data(), file.size());

    const std::string name = caseName(kind, "game.crt");
    loadCrt(m, name);
    const bool refused = (kind % 6) >= 1 && (kind % 6) <= 3;
    if (refused != !m.notices.queue.empty()) {
        fuzz::fail("the name \"" + name + "\" was " + (refused ? "not refused" : "refused"));
    }
    if (m.cartridgeFile != (refused ? "game.crt" : name)) {
        fuzz::fail("the plugged name is \"" + m.cartridgeFile + "\" after choosing \"" + name +
                   "\"");
    }

    m.notices = Notices{};
    const RomLoadResult result = coldStart(m);
    if (!result.ok) {
        fuzz::fail("the cold start failed at " + result.failedFile);
    }
    const bool missing = name == "missing.crt";
    if (missing && (!m.cartridgeFile.empty() || m.notices.queue.size() != 1)) {
        fuzz::fail("a cartridge that is not there was not unplugged with a box");
    }
    const std::size_t used = m.cartridgeFile.empty() ? 0 : std::min(file.size(), kCartSize);
    const uint8_t* cart = m.state.memory.bytes.data() + kCart;
    if (used > 0 && std::memcmp(cart, file.data(), used) != 0) {
        fuzz::fail("the cartridge's bytes did not land in CART");
    }
    if (!fuzz::allZero(cart + used, kCartSize - used)) {
        fuzz::fail("CART is not zero after the end of the cartridge");
    }
    enterEmulation(m);
    m.state.loop.sliceCycles = kSliceLength - 8192;
    SliceHost headless;
    runSlice(m, headless);
    return 0;
}
