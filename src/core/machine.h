#pragma once
// The emulated Videoton TV Computer.
//
// `MachineState` is the computer itself as one plain value: the CPU registers, the flat memory
// image with its page table, the port latches, the key matrix, the CRTC registers, the loop's
// values, the floppy controller's registers and the wave buffer. `Machine` is the live machine: a
// state, the options the windows own (`Settings`), and the host-side parts the emulation writes
// to or reads from (the logs, the notices for the front end, the disk images, the cartridge's
// name and the directory of the ROM files and media). Operations are free functions over it,
// grouped by module: memory.h (paging), ports.h, reset.h (cold start, warm reset), emulation.h
// (the emulation pass), keyboard.h, and the cpu/, video/, sound/, media/, floppy/ and debugger/
// folders. A program holds exactly one live machine; tests build a fresh one per case, and the
// default snapshot is made on a scratch machine.

#include <memory>
#include <string>

#include "core/key_queue.h"
#include "core/machine_state.h"
#include "core/notices.h"
#include "debugger/logs.h"

namespace k8 {

// The live machine: its emulated state, the options the windows own, and the host-side parts
// that the emulation writes to or reads from but that are no part of the computer itself.
struct Machine {
    MachineState state;
    Settings settings;

    KeyQueue keyInput;            // key events on their way to state.keys
    DebugLogs logs;
    Notices notices;
    DiskImages disks;             // drive A..D buffers behind the floppy controller
    std::string cartridgeFile;    // the plugged cartridge, relative to `directory` or absolute; empty: none
    std::string directory = ".";  // where ROM files and media are read and written
};

// A machine on the heap (it is large), not yet cold-started.
std::unique_ptr<Machine> makeMachine();

}  // namespace k8
