// Snapshot files: the field layout, the round trip in this build and across builds, the magic
// check, short files and values brought into range on load (what loads and saves do to the
// running machine and the files beside it: snapshot_machine_test).

#include <gtest/gtest.h>

#include <filesystem>

#include "core/hardware/memory.h"
#include "core/hardware/ports.h"
#include "core/hardware/reset.h"
#include "core/media/snapshot.h"
#include "media_test_support.h"
#include "support/process.h"

namespace k8 {
namespace {

using test::setDistinctState;
using test::TempDir;

using Snapshot = test::SnapshotTest;

// The layout is pinned here with literal offsets, and the later tests use the same offsets to
// build cut, altered or foreign files for the loader. A file is 599 bytes of header followed by
// the memory block, whose size depends on the build, which is why many expectations come in two
// versions. serialiseSnapshot supplies the bytes in memory, and a test edits them, writes them
// into the fixture's directory and loads them by name. The last test hands a file to the other
// build's runner and loads back what that saves.
TEST_F(Snapshot, SaveWritesEveryFieldAtItsOffset) {
    setDistinctState(m());
    if constexpr (!kFullBuild) {
        m().state.latches[255] = 0xEE;  // not a latch here: it must not reach the file
    }
    const std::vector<uint8_t> file = savedFile("fields");
    // 599 header bytes plus 0x3C001 of memory make 246360 in the full build, and 599 plus 0x20000
    // make 131671 in the small one. The check is fatal because the table below indexes the file
    // without testing its length.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kFullBuild ? 246360 : 131671));
    struct Case {
        int offset;
        int byte;
        const char* what;
    };
    // A to L and their alternates take one byte each, and so does every flag, from carry up to
    // sign: F = 0b10101010 gives 0,1,0,1,0,1,0,1 at offsets 33 to 40. From IX at 49 to IM at 81
    // each value is a 32-bit word, low byte first, so PC = 0xC0DE puts 0xDE at 61 and 0xC0 at 62.
    // CRTC cell n sits at 499 + 4 * n; R12 holds 10 + 12 = 22 at offset 547.
    const Case cases[] = {
        {0, 'K', "magic"},
        {9, '1', "magic end"},
        {10, 0, "reserved"},
        {18, 0, "reserved"},
        {19, 0x01, "A"},
        {25, 0x07, "L"},
        {26, 0x81, "A'"},
        {32, 0x87, "L'"},
        {33, 0, "F carry"},
        {34, 1, "F N"},
        {35, 0, "F P/V"},
        {36, 1, "F bit 3"},
        {37, 0, "F H"},
        {38, 1, "F bit 5"},
        {39, 0, "F Z"},
        {40, 1, "F S"},
        {41, 1, "F' carry"},
        {48, 0, "F' S"},
        {49, 0x34, "IX low"},
        {50, 0x12, "IX high"},
        {51, 0, "IX word"},
        {53, 0xDC, "IY low"},
        {57, 0x65, "SP low"},
        {58, 0x87, "SP high"},
        {61, 0xDE, "PC low"},
        {62, 0xC0, "PC high"},
        {65, 0x3F, "I"},
        {69, 0x7E, "R"},
        {73, 1, "IFF1"},
        {77, 0, "IFF2"},
        {81, 2, "IM"},
        {85, 0, "reserved"},
        {98, 0, "reserved"},
        {99, 1, "latch 0"},
        {99 + 0x5A, (0x5A * 3 + 1) & 0xFF, "latch 0x5A"},
        {353, (254 * 3 + 1) & 0xFF, "latch 254"},
        {354, kFullBuild ? ((255 * 3 + 1) & 0xFF) : 0,
         "latch 255 (a zero byte in the small build)"},
        {355, 0, "reserved"},
        {402, 0, "reserved"},
        {403, 0xC0, "reserved A low"},
        {406, 0xFF, "reserved A sign"},
        {407, 1, "IntRequest"},
        {411, 1, "ForcedIntRequest"},
        {415, 0x5A, "reserved B low"},
        {418, 0x7A, "reserved B high"},
        {419, 0, "reserved"},
        {498, 0, "reserved"},
        {499, 10, "R0"},
        {499 + 4 * 12, 22, "R12"},
        {499 + 4 * 17, 27, "R17"},
        {499 + 4 * 18, 14, "selected register"},
        {575, 0, "reserved"},
        {598, 0, "reserved"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file[c.offset], c.byte) << c.what << " at offset " << c.offset;
    }
    // Since the file length was fixed above, comparing up to its end covers the entire block, with
    // nothing missing or left over.
    EXPECT_TRUE(std::equal(file.begin() + 599, file.end(), m().state.memory.bytes.begin()))
        << "the memory block is MemoryImage from index 0";
}

TEST_F(Snapshot, RoundTripRestoresEveryFieldBitForBit) {
    // These values all lie within the ranges a load enforces, so none is adjusted on the way and
    // the comparison can demand equality.
    setDistinctState(m());
    const test::SnapshotFields saved = test::stateOf(m());
    saveSnapshot(m(), "trip");
    ASSERT_TRUE(m().notices.queue.empty()) << test::noticeTexts(m());

    // Starts from cold-start values, so agreement with the saved state has to come from the file.
    auto other = test::coldMachine(dir_.path());
    loadSnapshot(*other, "trip.tvs");
    EXPECT_TRUE(other->notices.queue.empty()) << test::noticeTexts(*other);
    test::expectSameState(test::stateOf(*other), saved);

    // Saving the loaded machine gives the same file again.
    saveSnapshot(*other, "trip2");
    // Comparing whole files also covers the reserved bytes, which the field comparison does not
    // look at.
    EXPECT_EQ(test::readFile(dir_ / "trip2.tvs"), test::readFile(dir_ / "trip.tvs"));
}

TEST_F(Snapshot, AWrongMagicIsRefusedAndChangesNothing) {
    // Made from a cold machine while m() gets the distinct state below, so a file wrongly accepted
    // would visibly change m().
    std::vector<uint8_t> good = serialiseSnapshot(*test::coldMachine(dir_.path()));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"empty file", {}},
        {"nine bytes of the magic", {good.begin(), good.begin() + 9}},
        {"garbage", test::patternBytes(5000, 0x13)},
    };
    // First, middle and last byte of the magic: a check that compared only a leading part would
    // let the change at 9 through. Flipping a single bit leaves the rest of the file valid, so the
    // magic alone decides.
    for (int at : {0, 5, 9}) {
        std::vector<uint8_t> bytes = good;
        bytes[at] ^= 0x01;
        cases.push_back({"one magic byte changed", bytes});
    }
    setDistinctState(m());
    const test::SnapshotFields before = test::stateOf(m());
    for (const Case& c : cases) {
        test::writeFile(dir_ / "bad.tvs", c.bytes);
        m().notices.queue.clear();
        loadSnapshot(m(), "bad.tvs");
        ASSERT_EQ(m().notices.queue.size(), 1u) << c.what;
        EXPECT_EQ(m().notices.queue[0].kind, NoticeKind::ErrorBox);
        EXPECT_EQ(m().notices.queue[0].title, "Error");
        EXPECT_EQ(m().notices.queue[0].text, "Snapshot not valid!") << c.what;
        // Checked after every case, so fields loaded before the refusal would be tied to the file
        // that caused it.
        test::expectSameState(test::stateOf(m()), before);
    }
}

TEST_F(Snapshot, NothingToReadIsNotAValidSnapshot) {
    std::filesystem::create_directory(dir_ / "folder.tvs");
    setDistinctState(m());
    const test::SnapshotFields before = test::stateOf(m());
    // A missing file and a directory are expected to give the same box as a wrong magic, with no
    // message of their own.
    for (const std::string name : {"", "missing.tvs", "folder.tvs"}) {
        m().notices.queue.clear();
        loadSnapshot(m(), name);
        EXPECT_EQ(test::noticeTexts(m()), "Error: Snapshot not valid!\n")
            << "name \"" << name << "\"";
        test::expectSameState(test::stateOf(m()), before);
    }
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing.tvs")) << "loading creates no file";
}

// Fields count as loaded only when all their bytes are present, and the rest keep the target's
// earlier values. A file cut short is accepted without a notice as long as the magic is whole.
TEST_F(Snapshot, AShortFileLoadsTheFieldsItHolds) {
    setDistinctState(m());
    const std::vector<uint8_t> full = serialiseSnapshot(m());
    struct Case {
        std::size_t length;
        bool aLoaded, pcLoaded, latchesLoaded, crtcLoaded;
        std::size_t memoryBytes;
    };
    // The lengths sit on field boundaries: 20 ends just after A at offset 19, 65 completes the PC
    // word at 61 to 64, 355 ends after the last latch byte and 599 after the header. Length 700
    // leaves 700 - 599 = 101 bytes of memory. The last entry is a complete file in the small
    // build, but a shortened one in the full build.
    const Case cases[] = {
        {10, false, false, false, false, 0},
        {20, true, false, false, false, 0},
        {64, true, false, false, false, 0},  // PC's word is cut: the old PC stays
        {65, true, true, false, false, 0},
        {355, true, true, true, false, 0},
        {599, true, true, true, true, 0},
        {700, true, true, true, true, 101},
        {599 + 0x20000, true, true, true, true, 0x20000},
    };
    for (const Case& c : cases) {
        auto target = test::coldMachine(dir_.path());
        // Taken from this very target before the load, as the reference for the fields the file
        // does not reach.
        const test::SnapshotFields cold = test::stateOf(*target);
        test::writeFile(dir_ / "short.tvs", {full.begin(), full.begin() + c.length});
        loadSnapshot(*target, "short.tvs");
        EXPECT_TRUE(target->notices.queue.empty()) << "length " << c.length;
        // The source's A is 0x01 and a cold machine's is 0xFF, so the value tells which of the two
        // the target holds; PC works the same way with 0xC0DE and 0.
        EXPECT_EQ(target->state.cpu.a, c.aLoaded ? 0x01 : 0xFF) << "length " << c.length;
        EXPECT_EQ(target->state.cpu.pc, c.pcLoaded ? 0xC0DE : 0) << "length " << c.length;
        EXPECT_EQ(target->state.latches[0x40],
                  c.latchesLoaded ? m().state.latches[0x40] : cold.latches[0x40])
            << "length " << c.length;
        // setDistinctState stored 10 + k in CRTC cell k, hence 13 for R3.
        EXPECT_EQ(target->state.crtc[3], c.crtcLoaded ? 13 : cold.crtc[3]) << "length " << c.length;
        const std::size_t block = c.memoryBytes;
        EXPECT_TRUE(std::equal(target->state.memory.bytes.begin(),
                               target->state.memory.bytes.begin() + block,
                               m().state.memory.bytes.begin()))
            << "length " << c.length;
        EXPECT_TRUE(std::equal(target->state.memory.bytes.begin() + block,
                               target->state.memory.bytes.begin() + kMemoryImageSize,
                               cold.memory.begin() + block))
            << "memory past the block stays as it was, length " << c.length;
    }
}

// Writes one 32-bit word into a copy of a saved file and loads it.
std::unique_ptr<Machine> loadWithWord(const TempDir& dir, std::vector<uint8_t> file, int offset,
                                      int32_t value) {
    // The unsigned copy keeps the bit pattern of negative values: -2 is written as FE FF FF FF,
    // low byte first. `file` is the function's own copy, so a caller can reuse its original for
    // the next case; offset + 3 must lie inside it.
    const auto bits = static_cast<uint32_t>(value);
    for (int k = 0; k < 4; ++k) {
        file[offset + k] = static_cast<uint8_t>(bits >> (8 * k));
    }
    test::writeFile(dir / "range.tvs", file);
    auto m = test::coldMachine(dir.path());
    loadSnapshot(*m, "range.tvs");
    EXPECT_TRUE(m->notices.queue.empty()) << test::noticeTexts(*m);
    return m;
}

TEST_F(Snapshot, ValuesTheMachineCannotHoldAreBroughtIntoRange) {
    const std::vector<uint8_t> file = serialiseSnapshot(m());
    struct Case {
        const char* what;
        int offset;
        int32_t stored;
        int32_t loaded;
        // Reads the one cell a case is about; the lambdas in the table capture nothing and so
        // convert to this plain function pointer.
        int32_t (*cell)(const Machine&);
    };
    // Address registers keep their low 16 bits, I, R and the CRTC registers their low 8, and the
    // selected register its low 5, so 1000 loads as 8. Flip-flops and IntRequest become 1 for any
    // nonzero value, while an interrupt mode outside 0 to 2 becomes 0 and is not masked: 7 gives
    // 0, not 3. Reserved words pass through untouched, so that saving again does not lose them.
    const Case cases[] = {
        {"PC past 16 bits", 61, 0x12345678, 0x5678,
         [](const Machine& x) { return x.state.cpu.pc; }},
        {"negative PC", 61, -1, 0xFFFF, [](const Machine& x) { return x.state.cpu.pc; }},
        {"SP", 57, 0x10002, 2, [](const Machine& x) { return x.state.cpu.sp; }},
        {"IX", 49, -2, 0xFFFE, [](const Machine& x) { return x.state.cpu.ix; }},
        {"IY", 53, 0x7FFFFFFF, 0xFFFF, [](const Machine& x) { return x.state.cpu.iy; }},
        {"I", 65, 0x1FF, 0xFF, [](const Machine& x) { return x.state.cpu.i; }},
        {"R", 69, -1, 0xFF, [](const Machine& x) { return x.state.cpu.r; }},
        {"IFF1", 73, 5, 1, [](const Machine& x) { return x.state.cpu.iff1; }},
        {"IFF2", 77, -9, 1, [](const Machine& x) { return x.state.cpu.iff2; }},
        {"IM 7", 81, 7, 0, [](const Machine& x) { return x.state.cpu.im; }},
        {"IM -1", 81, -1, 0, [](const Machine& x) { return x.state.cpu.im; }},
        {"IM 2 stays", 81, 2, 2, [](const Machine& x) { return x.state.cpu.im; }},
        {"IntRequest", 407, 42, 1, [](const Machine& x) { return x.state.loop.intRequest; }},
        // The small build's loop never reads it: kept like a reserved word.
        {"ForcedIntRequest", 411, INT32_MIN, kFullBuild ? 1 : INT32_MIN,
         [](const Machine& x) { return x.state.loop.forcedIntRequest; }},
        {"reserved A kept", 403, INT32_MIN, INT32_MIN,
         [](const Machine& x) { return x.state.reservedA; }},
        {"reserved B kept", 415, -7, -7, [](const Machine& x) { return x.state.reservedB; }},
        {"R12", 499 + 4 * 12, 0x12345, 0x45, [](const Machine& x) { return x.state.crtc[12]; }},
        {"R14", 499 + 4 * 14, -1, 0xFF, [](const Machine& x) { return x.state.crtc[14]; }},
        {"select 1000", 499 + 4 * 18, 1000, 1000 & 0x1F,
         [](const Machine& x) { return x.state.crtc[18]; }},
        {"select -1", 499 + 4 * 18, -1, 31, [](const Machine& x) { return x.state.crtc[18]; }},
    };
    for (const Case& c : cases) {
        auto loaded = loadWithWord(dir_, file, c.offset, c.stored);
        EXPECT_EQ(c.cell(*loaded), c.loaded) << c.what;
    }
}

TEST_F(Snapshot, FlagBytesOtherThanZeroLoadAsOne) {
    std::vector<uint8_t> file = serialiseSnapshot(m());
    // 0x80 and 2 have bit 0 clear, so a loader that looked only at the lowest bit would read them
    // as 0. The same eight bytes go to F at 33 and to F' at 41.
    const uint8_t bytes[8] = {0, 9, 0, 0x80, 1, 0xFF, 0, 2};  // C N P/V bit3 H bit5 Z S
    std::copy(std::begin(bytes), std::end(bytes), file.begin() + 33);
    std::copy(std::begin(bytes), std::end(bytes), file.begin() + 41);
    test::writeFile(dir_ / "flags.tvs", file);
    loadSnapshot(m(), "flags.tvs");
    for (const Flags* f : {&m().state.cpu.f, &m().state.cpu.fAlt}) {
        // Reading the stored bytes from sign down to carry gives 1,0,1,1,1,0,1,0.
        EXPECT_EQ(packFlagsExact(*f), 0b10111010);
        EXPECT_EQ(f->f3, 1) << "bit 3 is restored although PUSH AF hides it";
        EXPECT_EQ(f->f5, 1);
    }
}

TEST_F(Snapshot, AnOutOfRangeCrtcSelectionCannotReachPastTheRegisters) {
    std::vector<uint8_t> file = serialiseSnapshot(m());
    // 1000018 is 31250 * 32 + 18, so its low five bits are 18, the index of the selector cell
    // itself. That makes it the most telling choice: registers end at 17, and a data write that
    // trusted the selection would overwrite the selector.
    auto loaded = loadWithWord(dir_, file, 499 + 4 * 18, 1000018);
    ASSERT_EQ(loaded->state.crtc[kCrtcSelect], 18) << "kept as a port 0x70 write would leave it";
    // A copy of all the cells, so the check after the write notices a change in the selector as
    // well as in a register.
    const CrtcRegisters before = loaded->state.crtc;
    portOut(*loaded, 0x71, 0x55);  // a data write with no register selected
    EXPECT_EQ(loaded->state.crtc, before);
}

TEST_F(Snapshot, TheOtherBuildsLayoutLoads) {
    // The other build's file, made by hand: its memory block size and its latch count.
    setDistinctState(m());
    // The second argument of serialiseSnapshot sets the size of the memory block, which lets this
    // build produce a file of the other build's length.
    const std::size_t otherBlock = kFullBuild ? 0x20000 : 0x3C001;
    std::vector<uint8_t> file = serialiseSnapshot(m(), otherBlock);
    if constexpr (kFullBuild) {
        file[354] = 0;  // the small build has no latch for port 0xFF
    } else {
        // A latch value that only the full build knows; it must do the small build no harm.
        file[354] = 0x99;
        // Fills the part beyond the small build's image with a nonzero byte, so that a load
        // copying too much would overwrite the zero checked at the end.
        std::fill(file.begin() + 599 + 0x20000, file.end(), 0xAB);
    }
    ASSERT_EQ(file.size(), static_cast<std::size_t>(kFullBuild ? 131671 : 246360));
    test::writeFile(dir_ / "other.tvs", file);

    auto target = test::coldMachine(dir_.path());
    const test::SnapshotFields cold = test::stateOf(*target);
    loadSnapshot(*target, "other.tvs");
    EXPECT_TRUE(target->notices.queue.empty()) << test::noticeTexts(*target);
    EXPECT_EQ(target->state.cpu.pc, 0xC0DE);
    // The smaller of the two block sizes, and therefore the part that both layouts contain.
    const std::size_t shared = 0x20000;
    EXPECT_TRUE(std::equal(target->state.memory.bytes.begin(),
                           target->state.memory.bytes.begin() + shared,
                           m().state.memory.bytes.begin()));
    if constexpr (kFullBuild) {
        EXPECT_EQ(target->state.latches[255], 0) << "latch 255 takes the zero byte at offset 354";
        EXPECT_TRUE(std::equal(target->state.memory.bytes.begin() + shared,
                               target->state.memory.bytes.begin() + kMemoryImageSize,
                               cold.memory.begin() + shared))
            << "the HBF ROM and the extra video banks stay";
    } else {
        // The last latch the small build has, at offset 353, directly before the byte it has to
        // ignore.
        EXPECT_EQ(target->state.latches[254], m().state.latches[254]);
        EXPECT_EQ(target->state.memory.bytes[kMemoryImageSize], 0)
            << "nothing lands past MemoryImage";
    }
}

TEST_F(Snapshot, TheOtherProgramReadsThisProgramsFileAndBack) {
    // Picks the runner opposite to the build under test: the full build starts kestrel8-run, the
    // small one kestrel8fd-run.
    const std::string otherRunner =
        std::string(K8_BIN_DIR) + (kFullBuild ? "/kestrel8-run" : "/kestrel8fd-run");
    if (!std::filesystem::exists(otherRunner)) {
        GTEST_SKIP() << "the other build's runner is not built: " << otherRunner;
    }
    setDistinctState(m());
    // Replaces the 7 that setDistinctState left in latch 2. The script reads mem[0x3000] through
    // the paging, and the expected text takes that byte from image index 0x3000, so page 0 has to
    // show the start of the image.
    m().state.latches[0x02] = 0x70;
    refreshPaging(m());
    saveSnapshot(m(), "mine");
    // The runner works in the same directory, so it finds mine.tvs there and leaves theirs.tvs
    // beside it.
    const test::ProcessResult result = test::runProgram(
        otherRunner, {"--dir", dir_.str()},
        "load-snap mine.tvs\nprint pc a' f' latch[2] mem[0x3000] im\nsave-snap theirs\n");
    ASSERT_EQ(result.exitCode, 0) << result.err;
    // The runner prints decimal numbers: 49374 is 0xC0DE, 129 is 0x81, 85 is 0b01010101 and 112 is
    // 0x70.
    EXPECT_EQ(result.out, "pc=49374 a'=129 f'=85 latch[2]=112 mem[0x3000]=" +
                              std::to_string(m().state.memory.bytes[0x3000]) + " im=2\n");
    const std::vector<uint8_t> theirs = test::readFile(dir_ / "theirs.tvs");
    // The size shows that theirs.tvs was written in the other build's layout and is not a copy of
    // mine.tvs.
    ASSERT_EQ(theirs.size(), static_cast<std::size_t>(kFullBuild ? 131671 : 246360));

    auto back = test::coldMachine(dir_.path());
    loadSnapshot(*back, "theirs.tvs");
    EXPECT_EQ(back->state.cpu.pc, 0xC0DE);
    // A reserved word that survives two loads and two saves shows that both programs carry it
    // along unchanged.
    EXPECT_EQ(back->state.reservedB, m().state.reservedB);
    // Only the first 0x20000 bytes are compared, as the small build's memory block holds no more
    // than that, whichever side it is on.
    EXPECT_TRUE(std::equal(back->state.memory.bytes.begin(),
                           back->state.memory.bytes.begin() + 0x20000,
                           m().state.memory.bytes.begin()));
}

}  // namespace
}  // namespace k8
