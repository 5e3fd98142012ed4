#pragma once
// The emulated Videoton TV Computer.
//
// `MachineState` is the computer itself as one plain value: the CPU registers, the flat memory
// image with its page table, the port latches, the key matrix, the CRTC registers, the loop's
// values, the floppy controller's registers and the wave buffer. `Machine` is the live machine: a
// state, the options the windows own (`Settings`), and the host-side parts the emulation writes
// to or reads from (the logs, the notices for the front end, the disk images, the cartridge's
// name and the directory of the ROM files and media, and the session tools: the rewind ring, the
// slice clock, a session being recorded or played). Operations are free functions over it,
// grouped by module: memory.h (paging), ports.h, reset.h (cold start, warm reset), emulation.h
// (the emulation pass), keyboard.h, and the cpu/, video/, sound/, media/, floppy/ and debugger/
// folders. A program holds exactly one live machine; tests build a fresh one per case, and the
// default snapshot is made on a scratch machine.

#include <memory>
#include <string>

#include "core/host/key_queue.h"
#include "core/host/notices.h"
#include "core/log/logs.h"
#include "core/machine_state.h"
#include "core/session/rewind_ring.h"

namespace k8 {

class SessionRecorder;
class SessionPlayer;

// The slices the machine has run, as session recordings count them: the slice work adds one at
// its end. A key or a menu command handled after the slice's sound takes effect from the next
// slice on (the rest of the slice work clears the wave buffer and SliceCycles, which no input
// touches), so it counts as made at the start of the next slice.
struct SliceClock {
    int64_t slice = 0;
    bool afterSound = false;  // between the slice's sound and its end
};

// The live machine: its emulated state, the options the windows own, and the host-side parts
// that the emulation writes to or reads from but that are no part of the computer itself.
struct Machine {
    // Out of line, where the session types are complete. (No constructor of its own: a machine
    // made by makeMachine is value-initialised, so the padding inside its state is zero too.)
    ~Machine();

    MachineState state;
    Settings settings;

    KeyQueue keyInput;  // key events on their way to state.keys
    DebugLogs logs;
    Notices notices;
    DiskImages disks;  // drive A..D buffers behind the floppy controller
    std::string
        cartridgeFile;  // the plugged cartridge, relative to `directory` or absolute; empty: none
    std::string directory = ".";  // where ROM files and media are read and written

    RewindRing rewind;  // the last minute, for going back (off until enabled)
    SliceClock clock;
    std::unique_ptr<SessionRecorder> recorder;  // the session being recorded, or none
    std::unique_ptr<SessionPlayer> player;      // the session being played, or none
};

// A machine on the heap (it is large), not yet cold-started.
std::unique_ptr<Machine> makeMachine();

}  // namespace k8
