#include "core/session/recording.h"

#include <algorithm>

#include "core/debug/debug_pass.h"
#include "core/hardware/wave.h"
#include "core/host/notices.h"
#include "core/session/state_image.h"

namespace k8 {

namespace {

// The most one event can add: a cold start's state difference and drive A's buffer, or a
// snapshot load (unpacked; a packed block is at most a little longer than it unpacks to).
constexpr uint64_t kLargestEvent = kStateBytes + kDiskBufferSize + kSessionSnapshotLimit;
constexpr uint64_t kLargestEventInFile = 2 * kLargestEvent + kSessionEventHeaderSize;

constexpr const char* kRecordingFull =
    "The session recording has reached the most a session file holds and ends here; what it "
    "recorded is kept and written when the recording is stopped.";

}  // namespace

SessionRecorder::SessionRecorder(Machine& m) : m_(m), noted_(m.settings) {
    file_.fullZ80 = m.settings.fullZ80;
    for (const RecordedOption& option : recordedOptions()) {
        if (option.mark != &Settings::fullZ80) {
            file_.options.emplace_back(option.id, m.settings.*option.mark ? 1 : 0);
        }
    }
    file_.startState = packedOf(stateBytes(*settledState(m)));
    if constexpr (kFullBuild) {
        file_.driveA = packedOf(m.disks[0]);
    }
    unpackedBytes_ = uint64_t{file_.startState.size} + file_.driveA.size;
    fileBytes_ = encodeSession(file_).size();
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
    if (ended_) {
        return;
    }
    event.at = pointNow();
    unpackedBytes_ += event.bytes.size;
    fileBytes_ += kSessionEventHeaderSize + event.bytes.packed.size();
    file_.events.push_back(std::move(event));
    const bool full = unpackedBytes_ + kLargestEvent > kSessionUnpackedLimit ||
                      fileBytes_ + kLargestEventInFile > kSessionFileLimit ||
                      file_.events.back().at.slice >= kSessionLastSlice;
    if (full && !ending_) {
        endHere();
        postNotice(m_.notices, NoticeKind::InfoBox, "", kRecordingFull);
    }
}

// The end event at the current point, with the check value of the state there; nothing is
// noted after it.
void SessionRecorder::endHere() {
    ending_ = true;  // the option changes noted on the way do not end it again
    noteOptions();
    SessionEvent end;
    end.kind = SessionEventKind::End;
    end.value = static_cast<int32_t>(stateCheck(*settledState(m_)));
    end.at = pointNow();
    file_.events.push_back(std::move(end));
    ended_ = true;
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
    if (ended_) {
        return;
    }
    std::vector<uint8_t> bytes = stateDifference(before, m_.state);
    const bool unchanged =
        std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; });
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
    if (!ended_) {
        endHere();
    }
    return std::move(file_);
}

bool startRecording(Machine& m) {
    if (m.recorder || m.player) {
        return false;
    }
    finishPendingEntry(m);
    m.recorder = std::make_unique<SessionRecorder>(m);
    return true;
}

SessionFile finishRecording(Machine& m) {
    finishPendingEntry(m);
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
