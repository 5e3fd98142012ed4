// Session recordings (.k8r) from any bytes, read and played on a machine resting in the firmware.
//
// The first byte chooses the case: even, the rest is the file itself; odd, the rest describes a
// well-formed session (a start state with bytes of the input XORed in, options, and events of
// every kind with input-made points, codes, state differences, cassette and snapshot bytes) that
// is written and read back, so that hostile content reaches the replay, not only the reader.
//
// A refused file must come with a message. An accepted one must be written back to the same
// bytes, and its replay must leave every cell in the range the machine can hold while it
// runs, without reading or writing outside a buffer.
//
// What a case costs is kept down:
//   - every slice of the replay starts near its end, about 2,000 instructions before it (the
//     built start state so, and the harness moves the slice clock there again after each slice
//     work); the built events lie at that start, inside the rest of the slice or past its end,
//     so that a built session keeps step with the machine and reaches its later events;
//   - the state blocks the harness packs (a spoilt start state, state differences) differ from
//     one base (the rested state, a difference of zeros) in at most 64 places: they are packed
//     piece by piece (piecewise_packing.h), deflating only the pieces a case touched and moving
//     the base's checksum on by the changed bytes, and the reader and the player inflate them as
//     any other zlib stream (packing and checksumming the whole quarter megabyte each time took
//     most of a case);
//   - a state-sized difference is XORed in eight bytes at a time (state_image.cpp).

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/machine.h"
#include "core/run/emulation.h"
#include "core/run/slice.h"
#include "core/session/replay.h"
#include "core/session/session_file.h"
#include "core/session/state_image.h"
#include "fuzz_support.h"
#include "piecewise_packing.h"

namespace {

using namespace k8;

constexpr int kMostEvents = 16;
constexpr int kMostStateEdits = 3;
constexpr int kMostSlices = 8;
// Where a shortened slice starts.
constexpr int32_t kShortSliceStart = kSliceLength - 8192;

struct World {
    std::unique_ptr<Machine> rested;
    std::unique_ptr<Machine> machine;
    PackedBytes startBlock;  // the rested state with its slice clock near the end, packed
    std::unique_ptr<fuzz::PiecewisePacker> startPacker;  // states spoilt from that start
    std::unique_ptr<fuzz::PiecewisePacker> zeroPacker;   // differences spoilt from zeros
};

// A packer's streams must inflate to the states they stand for, check value and all: a wrong
// one would be refused as damaged in every case, and nothing past the reader would be tested.
void checkPacker(fuzz::PiecewisePacker& packer, std::span<const uint8_t> base) {
    std::vector<uint8_t> out(kStateBytes);
    std::vector<uint8_t> spoilt(base.begin(), base.end());
    for (const std::size_t at :
         {std::size_t{0}, std::size_t{5000}, std::size_t{5001}, kStateBytes - 1}) {
        packer.spoil(at, 0xA5);
        spoilt[at] ^= 0xA5;
    }
    if (!unpackInto(packer.pack(), out) || out != spoilt) {
        fuzz::fail("a spoilt state packed piecewise does not inflate to itself");
    }
    if (!unpackInto(packer.pack(), out) || !std::equal(out.begin(), out.end(), base.begin())) {
        fuzz::fail("a packer does not come back to its base after a pack");
    }
}

World& world() {
    static World* w = [] {
        auto* created = new World;
        created->rested = fuzz::restedMachine(fuzz::scratchDirectory() / "replay");
        created->machine = makeMachine();
        MachineState start = created->rested->state;
        start.loop.sliceCycles = kShortSliceStart;
        created->startPacker = std::make_unique<fuzz::PiecewisePacker>(stateBytes(start));
        created->zeroPacker =
            std::make_unique<fuzz::PiecewisePacker>(std::vector<uint8_t>(kStateBytes, 0));
        checkPacker(*created->startPacker, stateBytes(start));
        checkPacker(*created->zeroPacker, std::vector<uint8_t>(kStateBytes, 0));
        created->startBlock = {static_cast<uint32_t>(kStateBytes), created->startPacker->pack()};
        return created;
    }();
    return *w;
}

// A point of the built session: the shortened slice's start, inside its rest, or past its end.
int32_t casePoint(fuzz::FuzzInput& in) {
    const uint8_t where = in.byte();
    if (where < 0x40) {
        return kShortSliceStart;
    }
    return kShortSliceStart +
           static_cast<int32_t>(in.dword() % (kSliceLength + 5000 - kShortSliceStart));
}

// The packer's base with up to 64 bytes of the input XORed in at input-chosen places, packed.
PackedBytes spoilt(fuzz::FuzzInput& in, fuzz::PiecewisePacker& packer) {
    const int patches = in.byte() % 65;
    for (int k = 0; k < patches; ++k) {
        const std::size_t at = in.dword() % kStateBytes;
        packer.spoil(at, in.byte());
    }
    return {static_cast<uint32_t>(kStateBytes), packer.pack()};
}

std::vector<uint8_t> builtFile(fuzz::FuzzInput& in, World& w) {
    SessionFile session;
    session.fullZ80 = in.flag();
    const uint8_t optionBits = in.byte();
    for (const RecordedOption& option : recordedOptions()) {
        if (option.mark != &Settings::fullZ80) {
            session.options.emplace_back(option.id, (optionBits >> (option.id % 8)) & 1);
        }
    }
    session.startState = w.startBlock;
    if (in.flag()) {
        session.startState = spoilt(in, *w.startPacker);
    }
    SessionPoint at;
    int stateEdits = 0;
    const int events = in.byte() % kMostEvents;
    for (int k = 0; k < events; ++k) {
        SessionEvent event;
        at.slice += in.byte() % 3;
        at.cycles = casePoint(in);
        if (k > 0 && at < session.events.back().at) {
            at = session.events.back().at;
        }
        event.at = at;
        event.kind = static_cast<SessionEventKind>(1 + in.byte() % 9);
        switch (event.kind) {
            case SessionEventKind::KeyDown:
            case SessionEventKind::KeyUp: event.code = in.byte(); break;
            case SessionEventKind::Option:
                event.code = 1 + in.byte() % 9;
                event.value = in.flag();
                break;
            case SessionEventKind::ColdStart:
            case SessionEventKind::Edit:
                if (stateEdits++ < kMostStateEdits) {
                    event.bytes = spoilt(in, *w.zeroPacker);
                } else {
                    event.kind = SessionEventKind::WarmReset;
                }
                break;
            case SessionEventKind::LoadCassette:
            case SessionEventKind::LoadSnapshot: {
                std::vector<uint8_t> bytes = in.bytes(1 + in.word() % 2048);
                if (bytes.empty()) {
                    bytes.push_back(0);
                }
                if (event.kind == SessionEventKind::LoadSnapshot && in.flag()) {
                    const char magic[] = "KESTREL801";
                    bytes.insert(bytes.begin(), magic, magic + 10);
                }
                event.bytes = packedOf(bytes);
                break;
            }
            default: break;
        }
        session.events.push_back(std::move(event));
    }
    SessionEvent end;
    end.at = session.events.empty() ? at : session.events.back().at;
    end.at.slice += in.byte() % 4;
    end.kind = SessionEventKind::End;
    end.value = static_cast<int32_t>(in.dword());
    session.events.push_back(end);
    return encodeSession(session);
}

void checkRange(const char* name, int64_t value, int64_t low, int64_t high) {
    if (value < low || value > high) {
        fuzz::fail(std::string(name) + " = " + std::to_string(value) + " during a replay");
    }
}

void checkInRange(const Machine& m) {
    const CpuState& c = m.state.cpu;
    for (const int32_t cell : {c.a, c.b, c.c, c.d, c.e, c.h, c.l, c.i, c.r}) {
        checkRange("an 8-bit register", cell, 0, 255);
    }
    for (const int32_t cell : {c.ix, c.iy, c.sp}) {
        checkRange("a 16-bit register", cell, 0, 0xFFFF);
    }
    checkRange("IM", c.im, 0, 2);
    checkRange("the selected CRTC register", m.state.crtc[kCrtcSelect], 0, 0x1F);
    const int64_t lastPage = static_cast<int64_t>(m.state.memory.bytes.size()) - kPageSize;
    for (int piece = 0; piece < 16; ++piece) {
        checkRange("a page's read offset", m.state.pages.read[piece], 0, lastPage);
        checkRange("a page's write offset", m.state.pages.write[piece], 0, lastPage);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    World& w = world();
    if (size < 1) {
        return 0;
    }
    fuzz::FuzzInput in(data + 1, size - 1);
    const std::vector<uint8_t> file = (data[0] & 1) != 0 ? builtFile(in, w) : in.rest();
    const SessionReadResult read = decodeSession(file);
    if (!read.ok) {
        if (read.problem.empty()) {
            fuzz::fail("a refused session without a message");
        }
        return 0;
    }
    if (encodeSession(read.session) != file) {
        fuzz::fail("a session read back is written to other bytes");
    }
    Machine& m = *w.machine;
    fuzz::copyMachineState(m, *w.rested);
    if (!startReplay(m, read.session)) {
        fuzz::fail("a replay did not start on an idle machine");
    }
    SliceHost headless;
    for (int slice = 0; slice < kMostSlices; ++slice) {
        const SliceResult result = runSlice(m, headless);
        checkInRange(m);
        if (result == SliceResult::ReplayEnded) {
            break;
        }
        m.state.loop.sliceCycles = std::max(m.state.loop.sliceCycles, kShortSliceStart);
    }
    endReplay(m);
    return 0;
}
