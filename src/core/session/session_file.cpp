/*
 * Turns a session into a little-endian byte stream and back, and refuses a file whose parts do not
 * agree before a player sees it. encodeSession appends fields through Writer; decodeSession takes
 * them in the same order through Reader, so a change to one needs the same change in the other.
 * After a failure Reader hands out zeros and empty spans, which lets the parsing steps run on and
 * test for failure at chosen places. Packed blocks stay compressed in the session and are inflated
 * again by unpackedInto when needed. readSessionFile puts a size limit in front of the decoding.
 */
#include "core/session/session_file.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "core/host/files.h"
#include "core/host/outside_text.h"
#include "core/session/state_image.h"
#include "core/session/state_layout.h"

namespace k8 {

namespace {

constexpr char kMagic[] = "KESTREL8 SESSION";
// Leaves out the literal's closing zero: the array holds 17 bytes, and 16 go into the file.
constexpr std::size_t kMagicSize = 16;
// Kinds above End are refused on reading, so End has to keep the highest value of its enumeration.
constexpr uint8_t kLastKind = static_cast<uint8_t>(SessionEventKind::End);
constexpr int kHighestKeyCode = 255;

// Files hold the numeric id, not the name or the position, so an id must keep its option once
// sessions use it. The member pointer lets the recorder and the player reach every listed setting
// through one loop.
constexpr std::array kOptions = {
    RecordedOption{1, "screenbw", &Settings::screenBW},
    RecordedOption{2, "sound", &Settings::sound},
    RecordedOption{3, "floppy", &Settings::floppy},
    RecordedOption{4, "tvc64plus", &Settings::tvc64Plus},
    RecordedOption{5, "crtit", &Settings::crtIt},
    RecordedOption{6, "nohalt", &Settings::noHalt},
    RecordedOption{7, "nobeep", &Settings::noBeep},
    RecordedOption{8, "nosoundit", &Settings::noSoundIt},
    RecordedOption{9, "fullz80", &Settings::fullZ80},
};

bool knownOption(int id) {
    return std::any_of(kOptions.begin(), kOptions.end(),
                       [id](const RecordedOption& o) { return o.id == id; });
}

// Collects the file's bytes in memory, in the order of the calls. Multi-byte numbers go through
// little, lowest byte first, so the result does not depend on the host's byte order.
class Writer {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* from = static_cast<const uint8_t*>(data);
        out_.insert(out_.end(), from, from + size);
    }
    void u8(uint8_t value) { out_.push_back(value); }
    void u16(uint16_t value) { little(value, 2); }
    void u32(uint32_t value) { little(value, 4); }
    void i32(int32_t value) { little(static_cast<uint32_t>(value), 4); }
    // The length takes one byte, so a text may have at most 255 bytes.
    void text(const std::string& value) {
        u8(static_cast<uint8_t>(value.size()));
        bytes(value.data(), value.size());
    }
    void packed(const PackedBytes& block) {
        u32(block.size);
        u32(static_cast<uint32_t>(block.packed.size()));
        bytes(block.packed.data(), block.packed.size());
    }
    std::vector<uint8_t> take() { return std::move(out_); }

private:
    // Shifts out one byte per step: 0x1234 with count 2 becomes 34 12.
    void little(uint32_t value, int count) {
        for (int k = 0; k < count; ++k) {
            out_.push_back(static_cast<uint8_t>(value >> (8 * k)));
        }
    }
    std::vector<uint8_t> out_;
};

// Reads from the file's bytes; the first read past the end, or the first rule broken, stops it
// with its problem, and every later read gives zeros.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool failed() const { return !problem_.empty(); }
    const std::string& problem() const { return problem_; }
    std::size_t left() const { return bytes_.size() - at_; }

    void fail(const std::string& problem) {
        if (problem_.empty()) {
            problem_ = problem;
        }
    }
    // Comparing size with left() avoids adding it to at_, which could overflow. A short read takes
    // nothing, so at_ never passes the end.
    std::span<const uint8_t> take(std::size_t size) {
        if (failed() || size > left()) {
            fail("the file ends early");
            return {};
        }
        const std::span<const uint8_t> taken = bytes_.subspan(at_, size);
        at_ += size;
        return taken;
    }
    uint32_t little(int count) {
        const std::span<const uint8_t> taken = take(count);
        uint32_t value = 0;
        // Loops over what was taken, not over count: after a failure the span is empty and the
        // value stays 0. Bytes 34 12 give 0x34 | 0x12 << 8 = 0x1234.
        for (std::size_t k = 0; k < taken.size(); ++k) {
            value |= uint32_t{taken[k]} << (8 * k);
        }
        return value;
    }
    uint8_t u8() { return static_cast<uint8_t>(little(1)); }
    uint16_t u16() { return static_cast<uint16_t>(little(2)); }
    uint32_t u32() { return little(4); }
    int32_t i32() { return static_cast<int32_t>(little(4)); }
    std::string text() {
        const std::span<const uint8_t> taken = take(u8());
        return std::string(taken.begin(), taken.end());
    }
    // A packed block whose unpacked size `fits` allows (0 stands for no bytes). Every block is
    // inflated once here, so that a damaged one is refused before anything is played.
    template <typename Fits>
    PackedBytes packed(Fits fits, const char* what) {
        PackedBytes block;
        block.size = u32();
        const uint32_t packedSize = u32();
        const std::span<const uint8_t> bytes = take(packedSize);
        if (failed()) {
            return {};
        }
        // The size and the running total are checked before the block is inflated, so a small
        // block that claims a huge size is turned away before that work.
        if (!fits(block.size)) {
            fail(std::string(what) + " has a size that does not fit");
            return {};
        }
        unpackedTotal_ += block.size;
        // The total runs over all packed blocks of one file, in 64 bits so that adding up 32-bit
        // sizes does not wrap.
        if (unpackedTotal_ > kSessionUnpackedLimit) {
            fail("it unpacks to more than a session can hold");
            return {};
        }
        // A block that stands for no bytes must have no packed bytes either; it never reaches the
        // unpacker.
        const bool whole = block.size == 0 ? packedSize == 0 : unpacksWhole(bytes, block.size);
        if (!whole) {
            fail(std::string(what) + " is damaged");
            return {};
        }
        block.packed.assign(bytes.begin(), bytes.end());
        return block;
    }

private:
    std::span<const uint8_t> bytes_;
    std::size_t at_ = 0;
    std::string problem_;
    uint64_t unpackedTotal_ = 0;
};

// Reads the layout the file's state was written with: true when it is this program's own
// (state_layout.h), field for field.
bool readLayout(Reader& in, uint32_t stateSize) {
    const uint16_t count = in.u16();
    const std::span<const StateField> own = stateLayout();
    // The count comparison also guards own[k] below: once same is false, the && stops before
    // indexing. The entries are still read to the last, so that a file cut off inside them is
    // reported as damaged rather than as having another layout.
    bool same = stateSize == kStateBytes && count == own.size();
    for (uint16_t k = 0; k < count && !in.failed(); ++k) {
        const std::string name = in.text();
        const uint32_t offset = in.u32();
        const uint32_t size = in.u32();
        same = same && name == own[k].name && offset == own[k].offset && size == own[k].size;
    }
    return same;
}

std::string layoutRefusal(const std::string& program, uint32_t stateSize) {
    return "This session was recorded by a version of " + program +
           " whose machine state is laid out otherwise (" + std::to_string(stateSize) +
           " bytes, session file version " + std::to_string(kSessionVersion) +
           "); this program reads version " + std::to_string(kSessionVersion) + " with its own " +
           std::to_string(kStateBytes) + "-byte state, and cannot play it.";
}

// Makes a size test for Reader::packed, as either and oneUpTo below do. The limits are captured by
// value, so the test can outlive the call.
auto exactly(std::size_t size) {
    return [size](uint32_t s) { return s == size; };
}
auto either(std::size_t one, std::size_t other) {
    return [one, other](uint32_t s) { return s == one || s == other; };
}
auto oneUpTo(uint32_t limit) {
    return [limit](uint32_t s) { return s >= 1 && s <= limit; };
}

// Each event carries a packed block in the file, an empty one where its kind needs no bytes, so
// the block's two size words are read in every case.
void readEventBytes(Reader& in, SessionEvent& event) {
    switch (event.kind) {
        case SessionEventKind::ColdStart:
            if constexpr (kFullBuild) {
                event.bytes =
                    in.packed(either(kStateBytes, kStateBytes + kDiskBufferSize), "a cold start");
            } else {
                event.bytes = in.packed(exactly(kStateBytes), "a cold start");
            }
            return;
        case SessionEventKind::Edit:
            event.bytes = in.packed(exactly(kStateBytes), "a machine edit");
            return;
        case SessionEventKind::LoadCassette:
            event.bytes = in.packed(oneUpTo(kSessionCassetteLimit), "a cassette load");
            return;
        case SessionEventKind::LoadSnapshot:
            event.bytes = in.packed(oneUpTo(kSessionSnapshotLimit), "a snapshot load");
            return;
        default: event.bytes = in.packed(exactly(0), "an event"); return;
    }
}

void checkEventWords(Reader& in, const SessionEvent& event) {
    switch (event.kind) {
        case SessionEventKind::KeyDown:
        case SessionEventKind::KeyUp:
            if (event.code < 0 || event.code > kHighestKeyCode || event.value != 0) {
                in.fail("a key event names no key");
            }
            return;
        case SessionEventKind::Option:
            if (!knownOption(event.code) || (event.value != 0 && event.value != 1)) {
                in.fail("an option change names no option or value");
            }
            return;
        case SessionEventKind::End:
            // The value is not tested: it holds the state's check value, and any 32-bit number can
            // be one.
            if (event.code != 0) {
                in.fail("the end is damaged");
            }
            return;
        default:
            if (event.code != 0 || event.value != 0) {
                in.fail("an event is damaged");
            }
            return;
    }
}

void readEvents(Reader& in, SessionFile& session) {
    const uint32_t count = in.u32();
    if (in.failed()) {
        return;
    }
    // Each event takes at least its header's bytes, so a count beyond this quotient cannot be
    // true. Refusing it here keeps reserve from allocating on the word of a damaged file. Zero is
    // refused because a session needs at least its End.
    if (count == 0 || count > in.left() / kSessionEventHeaderSize) {
        in.fail("the number of events does not fit the file");
        return;
    }
    session.events.reserve(count);  // bounded by the file's length
    SessionPoint last;
    for (uint32_t k = 0; k < count && !in.failed(); ++k) {
        SessionEvent event;
        const uint8_t kind = in.u8();
        event.at.slice = in.u32();
        event.at.cycles = in.i32();
        event.code = in.i32();
        event.value = in.i32();
        if (in.failed()) {
            return;
        }
        if (kind == 0 || kind > kLastKind) {
            in.fail("an event of an unknown kind");
            return;
        }
        event.kind = static_cast<SessionEventKind>(kind);
        // Equal points are allowed, as several inputs can fall between the same two instructions:
        // (2, 100) twice passes, (2, 90) after them does not. The player depends on this order,
        // since it only moves forward.
        if (event.at.cycles < 0 || event.at < last) {
            in.fail("the events go back in time");
            return;
        }
        last = event.at;
        const bool isEnd = event.kind == SessionEventKind::End;
        // Catches both an End before the last place and a last event of another kind. The player
        // stops at End, so this rule keeps its index inside the list.
        if (isEnd != (k + 1 == count)) {
            in.fail("the end is not the last event");
            return;
        }
        checkEventWords(in, event);
        readEventBytes(in, event);
        session.events.push_back(std::move(event));
    }
}

}  // namespace

std::span<const RecordedOption> recordedOptions() {
    return kOptions;
}

PackedBytes packedOf(std::span<const uint8_t> bytes) {
    if (bytes.empty()) {
        return {};
    }
    return {static_cast<uint32_t>(bytes.size()), packBytes(bytes)};
}

// The result views buffer and lasts until buffer is changed. A block that fails to inflate yields
// zeros of its full size, so the caller gets the length it expects; for an XOR block, zeros mean
// no change.
std::span<const uint8_t> unpackedInto(const PackedBytes& bytes, std::vector<uint8_t>& buffer) {
    buffer.resize(bytes.size);
    if (bytes.size != 0 && !unpackInto(bytes.packed, buffer)) {
        std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    }
    return buffer;
}

std::vector<uint8_t> encodeSession(const SessionFile& session) {
    Writer out;
    out.bytes(kMagic, kMagicSize);
    out.u16(kSessionVersion);
    out.text(session.program);
    out.u32(static_cast<uint32_t>(kStateBytes));
    out.u16(static_cast<uint16_t>(stateLayout().size()));
    // The layout goes into the file field by field so that readLayout can tell whether the raw
    // state bytes mean the same to the program reading them.
    for (const StateField& field : stateLayout()) {
        out.text(field.name);
        out.u32(field.offset);
        out.u32(field.size);
    }
    out.u8(session.fullZ80 ? 1 : 0);
    out.u8(static_cast<uint8_t>(session.options.size()));
    for (const auto& [id, value] : session.options) {
        out.u8(id);
        out.i32(value);
    }
    out.packed(session.startState);
    out.packed(session.driveA);
    out.u32(static_cast<uint32_t>(session.events.size()));
    for (const SessionEvent& event : session.events) {
        out.u8(static_cast<uint8_t>(event.kind));
        out.u32(static_cast<uint32_t>(event.at.slice));
        out.i32(event.at.cycles);
        out.i32(event.code);
        out.i32(event.value);
        out.packed(event.bytes);
    }
    return out.take();
}

SessionReadResult decodeSession(std::span<const uint8_t> bytes) {
    SessionReadResult result;
    if (bytes.size() < kMagicSize || std::memcmp(bytes.data(), kMagic, kMagicSize) != 0) {
        result.problem = "This is not a session recording.";
        return result;
    }
    Reader in(bytes.subspan(kMagicSize));
    const uint16_t version = in.u16();
    SessionFile& session = result.session;
    // The name is read before the version is judged, so that the refusal of a later version can
    // show it.
    session.program = in.text();
    if (!in.failed() && version != 0 && version < kFirstVersionWithLayout) {
        result.problem = "This session was recorded in session file version " +
                         std::to_string(version) +
                         ", which kept the machine state without its layout; this program reads "
                         "version " +
                         std::to_string(kSessionVersion) + ".";
        return result;
    }
    // The name is the file's: shown, never interpreted.
    const std::string shownProgram = printableText(session.program);
    if (!in.failed() && version > kSessionVersion) {
        result.problem = "This session was recorded by a later version of " + shownProgram +
                         " (file version " + std::to_string(version) +
                         "); this program reads version " + std::to_string(kSessionVersion) + ".";
        return result;
    }
    if (!in.failed() && session.program != kProgramName) {
        result.problem = "This session was recorded by " + shownProgram + "; " + kProgramName +
                         " cannot play it.";
        return result;
    }
    // Version 0 counts as damage, not as an old version, so the first version test lets it through
    // to here.
    if (version == 0) {
        in.fail("its version is 0");
    }
    const uint32_t stateSize = in.u32();
    const bool layoutOwn = readLayout(in, stateSize);
    // Only a layout read to its end can be refused as foreign; a failed read goes on to the damage
    // report.
    if (!in.failed() && !layoutOwn) {
        result.problem = layoutRefusal(shownProgram, stateSize);
        return result;
    }
    const uint8_t mode = in.u8();
    if (mode > 1) {
        in.fail("the CPU mode is unknown");
    }
    session.fullZ80 = mode == 1;
    const uint8_t optionCount = in.u8();
    for (int k = 0; k < optionCount && !in.failed(); ++k) {
        const uint8_t id = in.u8();
        const int32_t value = in.i32();
        if (!in.failed() && (!knownOption(id) || (value != 0 && value != 1))) {
            in.fail("an option is unknown");
        }
        session.options.emplace_back(id, value);
    }
    session.startState = in.packed(exactly(kStateBytes), "the start state");
    if constexpr (kFullBuild) {
        session.driveA = in.packed(either(0, kDiskBufferSize), "the disk in drive A");
    } else {
        session.driveA = in.packed(exactly(0), "the disk in drive A");
    }
    readEvents(in, session);
    if (!in.failed() && in.left() != 0) {
        in.fail("there are bytes after the end");
    }
    if (in.failed()) {
        result.problem = "The session file is damaged: " + in.problem() + ".";
        // Drops what was read so far, so that no half-filled session is returned along with a
        // problem.
        result.session = {};
        return result;
    }
    result.ok = true;
    return result;
}

SessionReadResult readSessionFile(const std::filesystem::path& path) {
    SessionReadResult result;
    std::error_code error;
    const std::optional<ReadableFile> file = ReadableFile::open(path, Links::Follow, error);
    if (!file) {
        result.problem = "The file cannot be read: " + error.message() + ".";
        return result;
    }
    // Tested before the vector below is sized from the length. Shifting by 20 gives whole
    // megabytes, rounded down: 70000000 bytes show as 66.
    if (file->length() > kSessionFileLimit) {
        result.problem = "The file is too large for a session recording (" +
                         std::to_string(file->length() >> 20) + " MB; at most " +
                         std::to_string(kSessionFileLimit >> 20) + " MB).";
        return result;
    }
    std::vector<uint8_t> bytes(static_cast<std::size_t>(file->length()));
    std::size_t got = 0;
    if (!file->readAt(0, bytes.data(), bytes.size(), got, error)) {
        result.problem = "The file cannot be read: " + error.message() + ".";
        return result;
    }
    // If fewer bytes came than the length promised, the buffer shrinks to them, and decodeSession
    // judges only what was read.
    bytes.resize(got);
    return decodeSession(bytes);
}

}  // namespace k8
