/*
 * Builds a session from a live machine: a packed start state, then each input stamped with a point
 * counted from the recording's first slice. Key changes, loads, resets and edits all end in add,
 * and noteOptions runs ahead of them so that option changes land before the input they affect. The
 * recorder listens on the machine's key queue for as long as it exists, so the machine must
 * outlive it. finish closes the event list with a check value of the settled state.
 */
#include "core/session/recording.h"

#include <algorithm>

#include "core/hardware/wave.h"
#include "core/session/state_image.h"

namespace k8 {

SessionRecorder::SessionRecorder(Machine& m) : m_(m), noted_(m.settings) {
    file_.fullZ80 = m.settings.fullZ80;
    for (const RecordedOption& option : recordedOptions()) {
        // The CPU mode has its own field in the file, set above, so it is left out of the option
        // list.
        if (option.mark != &Settings::fullZ80) {
            file_.options.emplace_back(option.id, m.settings.*option.mark ? 1 : 0);
        }
    }
    file_.startState = packedOf(stateBytes(*settledState(m)));
    if constexpr (kFullBuild) {
        file_.driveA = packedOf(m.disks[0]);
    }
    // A start after the slice's sound belongs to the next slice: begun there in slice 100,
    // firstSlice_ is 101, and pointNow then gives 101 - 101 = slice 0, T-state 0.
    firstSlice_ = m.clock.slice + (m.clock.afterSound ? 1 : 0);
    m.keyInput.setListener(this);
}

SessionRecorder::~SessionRecorder() {
    m_.keyInput.setListener(nullptr);
}

SessionPoint SessionRecorder::pointNow() const {
    if (m_.clock.afterSound) {
        return {m_.clock.slice + 1 - firstSlice_, 0};
    }
    return {m_.clock.slice - firstSlice_, m_.state.loop.sliceCycles};
}

void SessionRecorder::add(SessionEvent event) {
    event.at = pointNow();
    file_.events.push_back(std::move(event));
}

void SessionRecorder::keyChanged(int code, bool down) {
    noteOptions();
    SessionEvent event;
    event.kind = down ? SessionEventKind::KeyDown : SessionEventKind::KeyUp;
    event.code = code;
    add(std::move(event));
}

void SessionRecorder::note(SessionEventKind kind, std::span<const uint8_t> bytes) {
    noteOptions();
    SessionEvent event;
    event.kind = kind;
    event.bytes = packedOf(bytes);
    add(std::move(event));
}

void SessionRecorder::noteEdit(SessionEventKind kind, const MachineState& before,
                               std::span<const uint8_t> driveA) {
    std::vector<uint8_t> bytes = stateDifference(before, m_.state);
    const bool unchanged =
        std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
    // An all-zero XOR means the edit changed nothing. Other kinds are kept even so, since the
    // event itself has to be replayed.
    if (kind == SessionEventKind::Edit && unchanged) {
        return;
    }
    bytes.insert(bytes.end(), driveA.begin(), driveA.end());
    note(kind, bytes);
}

void SessionRecorder::noteOptions() {
    for (const RecordedOption& option : recordedOptions()) {
        const bool now = m_.settings.*option.mark;
        if (now == noted_.*option.mark) {
            continue;
        }
        noted_.*option.mark = now;
        SessionEvent event;
        event.kind = SessionEventKind::Option;
        event.code = option.id;
        event.value = now ? 1 : 0;
        add(std::move(event));
    }
}

SessionFile SessionRecorder::finish() {
    noteOptions();
    SessionEvent end;
    end.kind = SessionEventKind::End;
    end.value = static_cast<int32_t>(stateCheck(*settledState(m_)));
    add(std::move(end));
    // Moves the events out, so nothing may be added afterwards; finishRecording destroys the
    // recorder next.
    return std::move(file_);
}

bool startRecording(Machine& m) {
    if (m.recorder || m.player) {
        return false;
    }
    m.recorder = std::make_unique<SessionRecorder>(m);
    return true;
}

SessionFile finishRecording(Machine& m) {
    SessionFile file = m.recorder->finish();
    m.recorder.reset();
    return file;
}

void noteInput(Machine& m, SessionEventKind kind, std::span<const uint8_t> bytes) {
    if (m.recorder) {
        m.recorder->note(kind, bytes);
    }
}

void noteOptions(Machine& m) {
    if (m.recorder) {
        m.recorder->noteOptions();
    }
}

std::unique_ptr<MachineState> settledState(const Machine& m) {
    std::unique_ptr<MachineState> state = copyOfState(m.state);
    if (m.clock.afterSound) {
        clearWave(state->wave);
        state->loop.sliceCycles = 0;
    }
    return state;
}

}  // namespace k8
