// What a cold start does with what the session left behind: a plugged cartridge whose file has
// gone or can no longer be read (the cold start goes on without it and says so), and a forced
// interrupt restored from a snapshot (the rebuilt machine starts at 0x0000, not at 0x0038).

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/hardware/memory.h"
#include "core/hardware/reset.h"
#include "core/media/cartridge.h"
#include "core/media/snapshot.h"
#include "core/run/emulation.h"
#include "support/test_support.h"

namespace k8 {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Runs cold starts on a machine built over a temporary directory that holds a test ROM set, and
// checks which state comes through. A cartridge case takes one machine through three cold starts:
// with the file readable, with it spoiled, and with nothing plugged. A missing system ROM is the
// contrast: it fails the start and leaves the cartridge's name in place. The last test plants a
// forced request through snapshot bytes, then looks at where the first instruction runs.
struct GoneCartridge {
    const char* label;
    std::function<void(const fs::path& file)> spoil;
    const char* reason;
};

TEST(ColdStartRecovery, ACartridgeFileThatCannotBeReadIsUnpluggedAndTheColdStartGoesOn) {
    const GoneCartridge cases[] = {
        {"deleted", [](const fs::path& file) { fs::remove(file); }, "No such file or directory"},
        {"a directory now",
         [](const fs::path& file) {
             fs::remove(file);
             fs::create_directory(file);
         },
         "not a regular file"},
        {"a FIFO now",
         [](const fs::path& file) {
             // Opening a FIFO for reading normally blocks until a writer appears, so a loader that
             // opened it before looking at the file type would hang here instead of failing.
             fs::remove(file);
             ::mkfifo(file.c_str(), 0600);
         },
         "not a regular file"},
    };
    for (const GoneCartridge& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        test::writeTestRomSet(dir.path());
        // The fill byte is not zero, so an emptied cartridge area can be told from a loaded one.
        // The size is the same 0x4000 bytes that are checked for zeros below.
        test::writeFile(dir / "game.crt", std::vector<uint8_t>(0x4000, 0xC3));
        auto m = test::coldMachine(dir.path());
        loadCrt(*m, "game.crt");
        // This start must succeed with the file intact; only then do the zeros found later show
        // that the second start cleared the cartridge.
        ASSERT_TRUE(coldStart(*m).ok);
        ASSERT_EQ(m->state.memory.bytes[kCart], 0xC3);

        c.spoil(dir / "game.crt");
        const RomLoadResult result = coldStart(*m);
        EXPECT_TRUE(result.ok) << "the session goes on";
        EXPECT_EQ(m->cartridgeFile, "") << "the cartridge is unplugged";
        EXPECT_TRUE(std::all_of(m->state.memory.bytes.begin() + kCart,
                                m->state.memory.bytes.begin() + kCart + 0x4000,
                                [](uint8_t b) { return b == 0; }))
            << "CART is empty";
        EXPECT_EQ(m->state.memory.bytes[kSys], test::TestRomSeeds::sysLow)
            << "the rest of the ROM set is there";
        if constexpr (kFullBuild) {
            EXPECT_EQ(m->state.memory.bytes[kHbfRom], test::TestRomSeeds::hbf)
                << "the files after the cartridge are read too";
        }
        ASSERT_EQ(m->notices.queue.size(), 1u);
        EXPECT_EQ(m->notices.queue[0].kind, NoticeKind::ErrorBox);
        EXPECT_EQ(m->notices.queue[0].title, "Error");
        EXPECT_EQ(m->notices.queue[0].text,
                  std::string("Cartridge file \"game.crt\" cannot be read: ") + c.reason +
                      ". The cartridge is unplugged.");

        // The old notice has to go first, or the empty-queue check below would fail on it.
        m->notices.queue.clear();
        EXPECT_TRUE(coldStart(*m).ok);
        EXPECT_TRUE(m->notices.queue.empty()) << "the next cold start has no cartridge to miss";
    }
}

TEST(ColdStartRecovery, AMissingSystemRomStillStopsTheColdStart) {
    TempDir dir;
    test::writeTestRomSet(dir.path());
    test::writeFile(dir / "game.crt", std::vector<uint8_t>(100, 1));
    auto m = test::coldMachine(dir.path());
    loadCrt(*m, "game.crt");
    // The cartridge file stays readable, so the failure can only come from the ROM.
    fs::remove(dir / "TVC12_D3.rom");
    const RomLoadResult result = coldStart(*m);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.failedFile, "TVC12_D3.rom");
    EXPECT_EQ(m->cartridgeFile, "game.crt");
}

// The test ROM set's first byte, 0x11, is LD DE,nn: three bytes, 10 T-states.
TEST(ColdStartRecovery, AForcedInterruptFromASnapshotDoesNotOutliveAColdStart) {
    for (const bool fullZ80 : {false, true}) {
        SCOPED_TRACE(fullZ80 ? "full Z80" : "faithful");
        TempDir dir;
        test::writeTestRomSet(dir.path());
        auto m = test::coldMachine(dir.path());
        m->settings.fullZ80 = fullZ80;
        std::vector<uint8_t> snapshot = serialiseSnapshot(*m);
        // Set in the serialised bytes, so the request reaches the machine through applySnapshot as
        // a restored session's would.
        snapshot[411] = 1;  // ForcedIntRequest
        ASSERT_TRUE(applySnapshot(*m, snapshot));

        ASSERT_TRUE(coldStart(*m).ok);
        enterEmulation(*m);
        runStep(*m);
        EXPECT_EQ(m->state.cpu.pc, 3) << "the first instruction is the ROM's at 0x0000";
        // An interrupt entry would have pushed a two-byte return address and left SP at 0xFFFD.
        EXPECT_EQ(m->state.cpu.sp, 0xFFFF) << "nothing was pushed";
        if constexpr (kFullBuild) {
            EXPECT_EQ(m->state.loop.forcedIntRequest, 0);
        } else {
            EXPECT_EQ(m->state.loop.forcedIntRequest, 1)
                << "the small build keeps the word, which it never acts on";
        }
    }
}

}  // namespace
}  // namespace k8
