#pragma once
// Session recordings (".k8r"): the machine at the start and every input after it, with the
// point at which the core applied it, so that a replay from the same start applies the same
// inputs at the same instruction boundaries and ends on the same state, bit for bit.
//
// A point is (slice, T-state): the slices the machine has run since the recording started (the
// slice clock, machine.h) and SliceCycles when the input was applied. An input handled after a
// slice's sound counts as made at (next slice, 0).
//
// File layout, little-endian; a "packed" block is a u32 unpacked size, a u32 packed size and that
// many bytes of a zlib stream (both sizes 0 for no bytes):
//
//   16 bytes  magic "KESTREL8 SESSION"
//   u16       format version, 1
//   u8 + n    the program that recorded it: "KESTREL8FD" or "KESTREL8" (a replay in the other
//             program is refused, as is a later version)
//   u32       the size of the program's machine state (a check that the state below fits)
//   u8        the CPU mode: 0 the faithful CPU, 1 the complete Z80
//   u8 + 5n   the options: a count, then per option its id (u8) and value (i32)
//   packed    the machine state at the start, byte for byte
//   packed    drive A's disk buffer (full build; none when the machine had no disk buffers)
//   u32       the number of events, then each event:
//     u8        kind
//     u32 i32   its point: slice, T-state in the slice
//     i32 i32   code and value (by kind, below)
//     packed    its bytes (by kind, below)
//
//   kind  event           code, value            bytes
//   1     key down        virtual-key code, 0    none
//   2     key up          virtual-key code, 0    none
//   3     option change   option id, new value   none
//   4     warm reset      0, 0                   none
//   5     cold start      0, 0                   the state before XOR after it, then drive A's
//                                                 buffer as the cold start read it (full build)
//   6     cassette load   0, 0                   the program bytes put at 0x19EF
//   7     snapshot load   0, 0                   the snapshot bytes the machine took
//   8     loop entry      0, 0                   none (Start, or the runner going on after a stop)
//   9     machine edit    0, 0                   the state before XOR after it (the debugger's
//                                                 INT and NMI, the runner's set, poke, out and in,
//                                                 a rewind while recording)
//   10    end             0, state check         none; always the last event
//
// Option ids: 1 Screen BW, 2 Sound, 3 Floppy, 4 TVC64+, 5 CRT IT, 6 NOHALT, 7 NOBEEP,
// 8 NOSOUNDIT, 9 FULL Z80 (the CPU mode: in the header's own byte, and in events), values 0 or 1.
//
// Joystick and gamepad changes are the key events of the joystick row; a cartridge enters the
// machine at the cold start that reads it. The options are those the emulation reads (the ids
// of recordedOptions()); the speed, the debugger's stops and the windows are the user's, not the
// session's. The end event's value is stateCheck() of the state at the end (state_image.h).
//
// Reading trusts nothing: every size is checked against what is left of the file and against
// what its kind can hold, every packed block must inflate to exactly its stated size, the points
// must not go back in time, and the only end event must come last. A file that breaks any rule
// is refused with a message that says what is wrong, before anything is changed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/machine_state.h"

namespace k8 {

constexpr const char* kSessionExtension = ".k8r";
constexpr uint16_t kSessionVersion = 1;
// The largest session file the programs read.
constexpr std::size_t kSessionFileLimit = std::size_t{256} << 20;

// The name a session file gives the program that recorded it.
constexpr const char* kProgramName = kFullBuild ? "KESTREL8FD" : "KESTREL8";

enum class SessionEventKind : uint8_t {
    KeyDown = 1,
    KeyUp = 2,
    Option = 3,
    WarmReset = 4,
    ColdStart = 5,
    LoadCassette = 6,
    LoadSnapshot = 7,
    EnterLoop = 8,
    Edit = 9,
    End = 10,
};

struct SessionPoint {
    int64_t slice = 0;
    int32_t cycles = 0;
    friend auto operator<=>(const SessionPoint&, const SessionPoint&) = default;
};

// Bytes as the file keeps them: packed, with their unpacked size.
struct PackedBytes {
    uint32_t size = 0;
    std::vector<uint8_t> packed;
};

struct SessionEvent {
    SessionPoint at;
    SessionEventKind kind = SessionEventKind::End;
    int32_t code = 0;
    int32_t value = 0;
    PackedBytes bytes;
};

// An option the emulation reads, with the id a session file gives it.
struct RecordedOption {
    uint8_t id;
    const char* name;
    bool Settings::*mark;
};
std::span<const RecordedOption> recordedOptions();

struct SessionFile {
    std::string program = kProgramName;
    bool fullZ80 = false;
    std::vector<std::pair<uint8_t, int32_t>> options;  // id, value
    PackedBytes startState;
    PackedBytes driveA;
    std::vector<SessionEvent> events;  // the end event last
};

PackedBytes packedOf(std::span<const uint8_t> bytes);
// The bytes back, inflated into `buffer` (whose room is kept from one block to the next); the
// reader has checked that they inflate (else they come back as zeros).
std::span<const uint8_t> unpackedInto(const PackedBytes& bytes, std::vector<uint8_t>& buffer);

std::vector<uint8_t> encodeSession(const SessionFile& session);

struct SessionReadResult {
    bool ok = false;
    SessionFile session;
    std::string problem;  // what is wrong with the file, for the user
};
SessionReadResult decodeSession(std::span<const uint8_t> bytes);

}  // namespace k8
