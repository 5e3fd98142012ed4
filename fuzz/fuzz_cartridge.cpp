// A cartridge of any content and length, plugged under a name from the input, then a cold start
// and a run of the machine on it.
//
// A name the panel could not have given (a path, "..") is refused and the old choice stays. A
// plugged file lands in CART: its first 16,384 bytes, zeros after a shorter file. A plugged name
// whose file is not there stops the cold start with that name. Then the machine runs a slice on
// whatever CART holds (the system ROM looks for a cartridge and may start it).

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/slice.h"
#include "core/reset.h"
#include "fuzz_support.h"
#include "media/cartridge.h"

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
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
        fuzz::fail("the plugged name is \"" + m.cartridgeFile + "\" after choosing \"" + name + "\"");
    }

    const RomLoadResult result = coldStart(m);
    if (m.cartridgeFile == "missing.crt") {
        if (result.ok || result.failedFile != "missing.crt") {
            fuzz::fail("a cartridge that is not there did not stop the cold start");
        }
        return 0;
    }
    if (!result.ok) {
        fuzz::fail("the cold start failed at " + result.failedFile);
    }
    const std::size_t used = m.cartridgeFile.empty() ? 0 : std::min(file.size(), kCartSize);
    const uint8_t* cart = m.state.memory.bytes.data() + kCart;
    if ((used > 0 && std::memcmp(cart, file.data(), used) != 0)) {
        fuzz::fail("the cartridge's bytes did not land in CART");
    }
    for (std::size_t k = used; k < kCartSize; ++k) {
        if (cart[k] != 0) {
            fuzz::fail("CART is not zero after the end of the cartridge");
        }
    }
    enterEmulation(m);
    SliceHost headless;
    runSlice(m, headless);
    return 0;
}
