#pragma once
// Recording a session: the machine's start and every input after it (session_file.h).
//
// The core writes the inputs down where it applies them, so every front end records alike: the
// key queue tells the recorder of each change it makes to the key matrix, warmReset, coldStart,
// enterEmulation and the cassette and snapshot loaders note themselves, and a front end that
// changes the machine by hand (the debugger's INT and NMI, the runner's set and poke, a rewind)
// does it through editMachine. The options are compared with the last ones noted before every
// other input, before each slice's sound and before the machine runs on, and each change becomes
// an event.
//
// Nothing here costs anything while no session is recorded.

#include <cstdint>
#include <span>

#include "core/machine.h"
#include "core/session/session_file.h"
#include "core/session/state_image.h"

namespace k8 {

class SessionRecorder : public KeyListener {
public:
    explicit SessionRecorder(Machine& m);
    ~SessionRecorder() override;

    void keyChanged(int code, bool down) override;
    void note(SessionEventKind kind, std::span<const uint8_t> bytes = {});
    // A change made by hand: the packed XOR of the state before and now, when they differ.
    void noteEdit(SessionEventKind kind, const MachineState& before,
                  std::span<const uint8_t> driveA = {});
    void noteOptions();
    SessionFile finish();

private:
    SessionPoint pointNow() const;
    void add(SessionEvent event);

    Machine& m_;
    SessionFile file_;
    int64_t firstSlice_;
    Settings noted_;
};

inline bool recording(const Machine& m) {
    return m.recorder != nullptr;
}

// Starts a recording from the machine as it stands; false (and nothing started) while a session
// is recorded or played.
bool startRecording(Machine& m);
// The recorded session, its end at the current point; the recorder is gone afterwards.
SessionFile finishRecording(Machine& m);

// The core's notes, each doing nothing while no session is recorded.
void noteInput(Machine& m, SessionEventKind kind, std::span<const uint8_t> bytes = {});
void noteOptions(Machine& m);

// A change a front end makes by hand to the machine's state, recorded as a machine edit.
template <typename Change>
void editMachine(Machine& m, Change change) {
    if (!recording(m)) {
        change();
        return;
    }
    const std::unique_ptr<MachineState> before = copyOfState(m.state);
    change();
    m.recorder->noteEdit(SessionEventKind::Edit, *before);
}

// The state as it will be when the current slice ends: past the slice's sound, the rest of the
// slice work clears the wave buffer and SliceCycles, and a session counts the moment as the
// next slice's start.
std::unique_ptr<MachineState> settledState(const Machine& m);

}  // namespace k8
