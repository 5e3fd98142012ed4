// Reading session files: a good file gives back what was written; a file of the other program,
// of a later version or of another layout is refused with a box text that says so; a damaged,
// short or hostile file is refused with what is wrong; and a start state of any bytes is brought
// into the range the machine can hold before it runs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/run/slice.h"
#include "core/session/recording.h"
#include "core/session/replay.h"
#include "core/session/session_file.h"
#include "core/session/state_image.h"
#include "core/session/state_layout.h"
#include "support/machines.h"

namespace k8 {
namespace {

constexpr std::size_t kMagicSize = 16;
constexpr std::size_t kVersionAt = kMagicSize;
constexpr std::size_t kProgramAt = kVersionAt + 2;
const std::size_t kStateSizeAt = kProgramAt + 1 + std::strlen(kProgramName);
const std::size_t kLayoutAt = kStateSizeAt + 4;

// The bytes of the state's layout in the header: a count, then per field its name, offset, size.
std::size_t layoutBytes() {
    std::size_t bytes = 2;
    for (const StateField& field : stateLayout()) {
        bytes += 1 + std::strlen(field.name) + 4 + 4;
    }
    return bytes;
}
const std::size_t kCpuModeAt = kLayoutAt + layoutBytes();
// The first field's offset (after its count and its name).
const std::size_t kFirstOffsetAt = kLayoutAt + 2 + 1 + std::strlen(stateLayout()[0].name);

// A small session: a key pressed and an option changed on a RAM machine, two slices.
SessionFile smallSession() {
    auto m = test::ramMachine();
    EXPECT_TRUE(startRecording(*m));
    m->keyInput.press(m->state, 'A', false);
    m->settings.screenBW = true;
    SliceHost plain;
    runSlice(*m, plain);
    runSlice(*m, plain);
    return finishRecording(*m);
}

void putWord(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value, int size = 4) {
    for (int k = 0; k < size; ++k) {
        bytes[at + k] = static_cast<uint8_t>(value >> (8 * k));
    }
}

TEST(SessionFileReading, GivesBackWhatWasWritten) {
    const SessionFile written = smallSession();
    const SessionReadResult read = decodeSession(encodeSession(written));
    ASSERT_TRUE(read.ok) << read.problem;
    EXPECT_EQ(read.session.program, kProgramName);
    EXPECT_EQ(read.session.options, written.options);
    std::vector<uint8_t> readState;
    std::vector<uint8_t> writtenState;
    EXPECT_TRUE(std::ranges::equal(unpackedInto(read.session.startState, readState),
                                   unpackedInto(written.startState, writtenState)));
    ASSERT_EQ(read.session.events.size(), 3u);  // key down, option, end
    const SessionEvent& key = read.session.events[0];
    EXPECT_EQ(key.kind, SessionEventKind::KeyDown);
    EXPECT_EQ(key.code, 'A');
    EXPECT_EQ(key.at, (SessionPoint{0, 0}));
    EXPECT_EQ(read.session.events[1].kind, SessionEventKind::Option);
    EXPECT_EQ(read.session.events[1].code, 1);
    EXPECT_EQ(read.session.events[1].value, 1);
    EXPECT_EQ(read.session.events.back().kind, SessionEventKind::End);
    EXPECT_EQ(read.session.events.back().at, (SessionPoint{2, 0}));
}

// A file spoilt in one way: the session changed before it is written, or its bytes after.
struct Refusal {
    const char* what;
    std::function<void(SessionFile&)> session;
    std::function<void(std::vector<uint8_t>&)> bytes;
    const char* says;
};

TEST(SessionFileReading, RefusesFilesItCannotPlayWithWhatIsWrong) {
    const char* other = kFullBuild ? "KESTREL8" : "KESTREL8FD";
    // The header after the layout: the CPU mode, the option count, 8 options of 5 bytes, then
    // the start state's block: its unpacked size, its packed size, its zlib stream.
    const std::size_t startStateAt = kCpuModeAt + 2 + 5 * 8;
    const Refusal refusals[] = {
        {"no magic", {}, [](auto& b) { b[3] ^= 0x20; }, "not a session recording"},
        {"an empty file", {}, [](auto& b) { b.clear(); }, "not a session recording"},
        {"a later version",
         {},
         [](auto& b) { putWord(b, kVersionAt, kSessionVersion + 1, 2); },
         "later version"},
        {"version 1, the state without its layout",
         {},
         [](auto& b) { putWord(b, kVersionAt, 1, 2); },
         "session file version 1, which kept the machine state without its layout; this "
         "program reads version 2"},
        {"version 0", {}, [](auto& b) { putWord(b, kVersionAt, 0, 2); }, "version is 0"},
        {"the other program", [other](auto& s) { s.program = other; }, {}, "cannot play it"},
        {"another state size",
         {},
         [](auto& b) { putWord(b, kStateSizeAt, kStateBytes + 8); },
         "laid out otherwise"},
        {"a field at another offset",
         {},
         [](auto& b) { putWord(b, kFirstOffsetAt, 4); },
         "laid out otherwise"},
        {"a field of another size",
         {},
         [](auto& b) { putWord(b, kFirstOffsetAt + 4, 2); },
         "laid out otherwise"},
        {"a field renamed",
         {},
         [](auto& b) { b[kFirstOffsetAt - 1] ^= 0x20; },
         "laid out otherwise"},
        {"a field more",
         {},
         [](auto& b) { putWord(b, kLayoutAt, stateLayout().size() + 1, 2); },
         ""},
        {"an unknown CPU mode", {}, [](auto& b) { b[kCpuModeAt] = 2; }, "CPU mode"},
        {"an unknown option", [](auto& s) { s.options[0].first = 99; }, {}, "option is unknown"},
        {"a damaged start state",
         {},
         [startStateAt](auto& b) { b[startStateAt + 8 + 20] ^= 0xFF; },
         "damaged"},
        {"a start state of the wrong size",
         {},
         [startStateAt](auto& b) { putWord(b, startStateAt, 1000); },
         "does not fit"},
        {"bytes after the end", {}, [](auto& b) { b.push_back(0); }, "bytes after the end"},
        {"an unknown event kind",
         [](auto& s) { s.events[0].kind = static_cast<SessionEventKind>(11); },
         {},
         "unknown kind"},
        {"events going back",
         [](auto& s) {
             s.events[1].at = {0, -1};
         },
         {},
         "back in time"},
        {"an event after the end",
         [](auto& s) { s.events.push_back(s.events.back()); },
         {},
         "not the last"},
        {"no end", [](auto& s) { s.events.pop_back(); }, {}, "not the last"},
        {"no events", [](auto& s) { s.events.clear(); }, {}, "number of events"},
        {"a key with no code", [](auto& s) { s.events[0].code = 300; }, {}, "names no key"},
        {"an option value of 2", [](auto& s) { s.events[1].value = 2; }, {}, "names no option"},
        {"a key event with bytes",
         [](auto& s) { s.events[0].bytes = packedOf(std::vector<uint8_t>(4, 1)); },
         {},
         "does not fit"},
        {"an edit of the wrong size",
         [](auto& s) {
             s.events[0] = {s.events[0].at, SessionEventKind::Edit, 0, 0,
                            packedOf(std::vector<uint8_t>(100, 0))};
         },
         {},
         "does not fit"},
        {"an empty cassette",
         [](auto& s) {
             s.events[0] = {s.events[0].at, SessionEventKind::LoadCassette, 0, 0, {}};
         },
         {},
         "does not fit"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.what);
        SessionFile session = smallSession();
        if (refusal.session) {
            refusal.session(session);
        }
        std::vector<uint8_t> bytes = encodeSession(session);
        if (refusal.bytes) {
            refusal.bytes(bytes);
        }
        const SessionReadResult read = decodeSession(bytes);
        EXPECT_FALSE(read.ok);
        EXPECT_NE(read.problem.find(refusal.says), std::string::npos) << read.problem;
    }
}

// A block is checked by inflating it whole: every way of not being the whole stream of exactly
// the size given is refused, and a whole one gives its bytes back.
TEST(SessionFileReading, ABlockInflatesWholeOnlyAtItsExactSize) {
    std::vector<uint8_t> bytes(100000);
    for (std::size_t k = 0; k < bytes.size(); ++k) {
        bytes[k] = static_cast<uint8_t>((k * 7919) >> 5);
    }
    const std::vector<uint8_t> packed = packBytes(bytes);
    EXPECT_TRUE(unpacksWhole(packed, bytes.size()));
    EXPECT_FALSE(unpacksWhole(packed, bytes.size() - 1)) << "more bytes than the size";
    EXPECT_FALSE(unpacksWhole(packed, bytes.size() + 1)) << "fewer bytes than the size";
    EXPECT_FALSE(unpacksWhole(std::span(packed).first(packed.size() - 1), bytes.size()))
        << "the stream cut short";
    std::vector<uint8_t> longer = packed;
    longer.push_back(0);
    EXPECT_FALSE(unpacksWhole(longer, bytes.size())) << "a byte after the stream's end";
    std::vector<uint8_t> damaged = packed;
    damaged[damaged.size() / 2] ^= 0x40;
    EXPECT_FALSE(unpacksWhole(damaged, bytes.size())) << "a damaged byte";
    std::vector<uint8_t> wrongCheck = packed;
    wrongCheck.back() ^= 0x01;
    EXPECT_FALSE(unpacksWhole(wrongCheck, bytes.size())) << "a wrong check value";
    std::vector<uint8_t> out(bytes.size());
    EXPECT_TRUE(unpackInto(packed, out));
    EXPECT_EQ(out, bytes);
    EXPECT_FALSE(unpackInto(wrongCheck, out)) << "the player's inflate checks the same";
}

// A recording keeps its blocks packed: each holds the room of its packed bytes only, not the
// room zlib asked for while packing (about the unpacked size), so a recording's memory follows
// its file.
TEST(SessionFileWriting, APackedBlockHoldsOnlyTheRoomOfItsBytes) {
    auto m = test::ramMachine();
    const PackedBytes block = packedOf(stateBytes(m->state));
    EXPECT_LT(block.packed.size(), kStateBytes / 10);
    EXPECT_EQ(block.packed.capacity(), block.packed.size());
}

TEST(SessionFileReading, RefusesEveryShortenedFile) {
    const std::vector<uint8_t> bytes = encodeSession(smallSession());
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        const SessionReadResult read = decodeSession(std::span(bytes).first(size));
        ASSERT_FALSE(read.ok) << "cut to " << size << " bytes";
        EXPECT_FALSE(read.problem.empty());
    }
}

TEST(SessionFileReading, RefusesAnEventCountTheFileCannotHold) {
    std::vector<uint8_t> bytes = encodeSession(smallSession());
    SessionFile session = smallSession();
    session.events.clear();
    const std::size_t countAt = encodeSession(session).size() - 4;
    putWord(bytes, countAt, 0x7FFFFFFF);
    const SessionReadResult read = decodeSession(bytes);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.problem.find("number of events"), std::string::npos) << read.problem;
}

TEST(SessionFileReading, AStartStateOfAnyBytesIsBroughtIntoRangeBeforeItRuns) {
    SessionFile session = smallSession();
    session.startState = packedOf(std::vector<uint8_t>(kStateBytes, 0xFF));
    const SessionReadResult read = decodeSession(encodeSession(session));
    ASSERT_TRUE(read.ok) << read.problem;
    auto m = makeMachine();
    ASSERT_TRUE(startReplay(*m, read.session));
    SliceHost plain;
    runSlice(*m, plain);  // the sanitizers watch every access of the slice
    const CpuState& c = m->state.cpu;
    EXPECT_LE(c.pc, 0xFFFF);
    EXPECT_LE(c.sp, 0xFFFF);
    EXPECT_LE(c.a, 0xFF);
    EXPECT_LE(c.im, 2);
    EXPECT_LE(c.f.s, 1);
    EXPECT_LE(static_cast<int>(c.prefix), static_cast<int>(Prefix::FDCB));
    EXPECT_LE(m->state.crtc[kCrtcSelect], 0x1F);
    for (int piece = 0; piece < 16; ++piece) {
        EXPECT_LE(m->state.pages.read[piece] + kPageSize, m->state.memory.bytes.size());
        EXPECT_LE(m->state.pages.write[piece] + kPageSize, m->state.memory.bytes.size());
    }
    endReplay(*m);
}

}  // namespace
}  // namespace k8
