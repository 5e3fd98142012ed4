// Cassette load and save round trip from any file.
//
// Load: the program bytes (everything after the 144-byte header) land in MemoryImage from
// 0x19EF, as far as MemoryImage reaches, and nothing else in the machine changes. Save: with the
// case's start address in the word at 0x1722 and the case's paging, the file holds the old
// file's bytes (or zeros) up to offset 143 and the CPU's view from the start address to 0xFFFF
// from offset 144, and is not shorter than the old file (up to the longest cassette a load
// takes). Loading the saved file puts those bytes back from 0x19EF. The harness's own code is
// left out of the coverage instrumentation: it is no path of the machine.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/hardware/memory.h"
#include "core/hardware/reset.h"
#include "core/media/cassette.h"
#include "core/media/snapshot.h"
#include "core/run/emulation.h"
#include "fuzz_support.h"

namespace {

using namespace k8;
namespace fs = std::filesystem;

struct World {
    fs::path directory;
    std::unique_ptr<Machine> base;  // cold-started, run for 20 slices
    std::unique_ptr<Machine> machine;
    std::unique_ptr<Machine> before;  // the machine before a load, to compare with
};

World& world() {
    static World* w = [] {
        auto* created = new World;
        created->directory = fuzz::scratchDirectory() / "cassette";
        created->base = fuzz::restedMachine(created->directory);
        const Machine& b = *created->base;
        created->machine = makeMachine();
        created->machine->directory = b.directory;
        created->before = makeMachine();
        return created;
    }();
    return *w;
}

// The load's bytes and the rest of MemoryImage, compared in three ranges.
[[clang::no_sanitize("coverage")]] void checkLoad(const Machine& m, const Machine& before,
                                                  const std::vector<uint8_t>& file) {
    const std::size_t room = kMemoryImageSize - kCassetteStart;
    const std::size_t program = file.size() > 144 ? std::min(file.size() - 144, room) : 0;
    const uint8_t* now = m.state.memory.bytes.data();
    const uint8_t* then = before.state.memory.bytes.data();
    const std::size_t end = kCassetteStart + program;
    if (std::memcmp(now, then, kCassetteStart) != 0 ||
        (program > 0 && std::memcmp(now + kCassetteStart, file.data() + 144, program) != 0) ||
        std::memcmp(now + end, then + end, m.state.memory.bytes.size() - end) != 0) {
        fuzz::fail("after a cassette load MemoryImage is wrong");
    }
    if (serialiseSnapshot(m, 0) != serialiseSnapshot(before, 0)) {
        fuzz::fail("a cassette load changed registers, latches or interrupt state");
    }
}

// The saved file: the old file's bytes (or zeros) with the CPU's view from `first` to 0xFFFF at
// offset 144, no shorter than the old file up to the longest cassette. The CPU's view is read
// through the page table here, independently of the machine's own readWrapped.
[[clang::no_sanitize("coverage")]] void checkSave(const Machine& m, int first,
                                                  const std::vector<uint8_t>& old,
                                                  const std::vector<uint8_t>& written) {
    const std::size_t programEnd = 144 + (0x10000 - first);
    const std::size_t longest = 144 + kMemoryImageSize - kCassetteStart;
    const std::size_t kept = std::min(old.size(), longest);
    if (written.size() != std::max(kept, programEnd)) {
        fuzz::fail("the saved cassette has the wrong length");
    }
    std::vector<uint8_t> expected(written.size(), 0);
    std::copy_n(old.begin(), std::min(old.size(), expected.size()), expected.begin());
    for (int address = first; address <= 0xFFFF; ++address) {
        const uint32_t page = m.state.pages.read[address >> 12];
        expected[144 + (address - first)] = m.state.memory.bytes[page + (address & 0xFFF)];
    }
    if (expected != written) {
        fuzz::fail("a saved cassette byte is wrong");
    }
}

}  // namespace

extern "C" [[clang::no_sanitize("coverage")]] int LLVMFuzzerTestOneInput(const uint8_t* data,
                                                                         std::size_t size) {
    World& w = world();
    Machine& m = *w.machine;
    fuzz::copyMachineState(m, *w.base);
    fuzz::FuzzInput input(data, size);
    const uint8_t paging = input.byte();
    const uint16_t start = input.word();
    const uint8_t target =
        input.byte() % 3;  // 0: a new file, 1: over the loaded one, 2: a directory
    const std::vector<uint8_t> file = input.rest();

    fuzz::writeBytes(w.directory / "in.cas", file.data(), file.size());
    Machine& before = *w.before;
    fuzz::copyMachineState(before, m);
    loadCas(m, "in.cas");
    checkLoad(m, before, file);

    // Save with the case's start address and paging.
    m.state.latches[0x02] = paging;
    refreshPaging(m);
    writeWrapped(m, kCassetteStartWord, start & 0xFF);
    writeWrapped(m, kCassetteStartWord + 1, start >> 8);
    const int first =
        readWrapped(m, kCassetteStartWord) + 256 * readWrapped(m, kCassetteStartWord + 1);
    const char* names[] = {"new", "in", "dir"};
    const fs::path saved = w.directory / (std::string(names[target]) + ".cas");
    std::error_code error;
    fs::remove_all(w.directory / "new.cas", error);
    fs::remove_all(w.directory / "dir.cas", error);
    if (target == 2) {
        fs::create_directory(saved);
    }
    const std::vector<uint8_t> old = target == 1 ? file : std::vector<uint8_t>{};
    saveCas(m, names[target]);
    if (target == 2) {
        if (m.notices.queue.empty() || !fs::is_directory(saved)) {
            fuzz::fail("saving over a directory was not refused");
        }
        return 0;
    }
    if (!m.notices.queue.empty()) {
        fuzz::fail("a cassette save failed: " + m.notices.queue.front().text);
    }
    const std::vector<uint8_t> written = fuzz::readBytes(saved);
    checkSave(m, first, old, written);

    // And back again.
    fuzz::copyMachineState(before, m);
    loadCas(m, saved.filename().string());
    checkLoad(m, before, written);
    return 0;
}
