/*
 * Drives a machine through a recorded session. replaySlice makes sure the start is restored,
 * applies what is due at the slice's start, steps to each later point inside the pass, and lets
 * runPass finish before the slice's closing work. applyDue compares the next event's point with
 * the machine's clock; the two must meet exactly, or the replay has lost step. next_ only moves
 * forward, and done_ ends the replay, at the End event or at the first missed point.
 */
#include "core/session/replay.h"

#include "core/hardware/keyboard.h"
#include "core/hardware/reset.h"
#include "core/media/cassette.h"
#include "core/media/snapshot.h"
#include "core/run/emulation.h"
#include "core/session/state_image.h"

namespace k8 {

namespace {

void setOption(Settings& settings, int id, int32_t value) {
    for (const RecordedOption& option : recordedOptions()) {
        if (option.id == id) {
            settings.*option.mark = value != 0;
        }
    }
}

// Drive A as the recording had it: the buffer's bytes, or no buffer at all.
void setDriveA(Machine& m, std::span<const uint8_t> bytes) {
    if constexpr (kFullBuild) {
        m.disks[0].assign(bytes.begin(), bytes.end());
    }
}

}  // namespace

SessionPoint SessionPlayer::pointNow(const Machine& m) const {
    return {m.clock.slice - firstSlice_, m.state.loop.sliceCycles};
}

void SessionPlayer::beginIfDue(Machine& m) {
    if (begun_) {
        return;
    }
    begun_ = true;
    // A block of any other size is not a whole state image, and the machine then keeps the state
    // it has.
    if (file_.startState.size == kStateBytes) {
        takePackedStateBytes(m, file_.startState.packed);
    }
    for (const auto& [id, value] : file_.options) {
        setOption(m.settings, id, value);
    }
    // Set after the options so that the file's CPU mode has the last word: the option table lists
    // fullZ80 too.
    m.settings.fullZ80 = file_.fullZ80;
    setDriveA(m, unpackedInto(file_.driveA, unpacking_));
    m.rewind.clear();
    // Slices count from here: with firstSlice_ 40, machine slice 43 is the recording's slice 3.
    firstSlice_ = m.clock.slice;
}

bool SessionPlayer::applyDue(Machine& m) {
    // Several events can share one point, so the loop runs on until the next one lies ahead. With
    // the machine at slice 3, T-state 500, events at 500 are applied, one at 620 waits, and one at
    // 480 has been missed.
    while (!done_) {
        const SessionEvent& event = file_.events[next_];
        const SessionPoint now = pointNow(m);
        if (event.at > now) {
            return true;
        }
        if (event.at < now) {
            lostStep(event);
            break;
        }
        apply(m, event);
        ++next_;
        if (event.kind == SessionEventKind::End) {
            done_ = true;
            if (stateCheck(m.state) != static_cast<uint32_t>(event.value)) {
                problem_ =
                    "The replay did not end on the recorded state: the machine went another way "
                    "(another ROM set or cartridge, say).";
            }
        }
    }
    return false;
}

void SessionPlayer::lostStep(const SessionEvent& event) {
    done_ = true;
    problem_ = "The replay lost step with the recording: the machine ran past slice " +
               std::to_string(event.at.slice) + ", T-state " + std::to_string(event.at.cycles) +
               ", where an input was made (another ROM set or cartridge, say).";
}

void SessionPlayer::apply(Machine& m, const SessionEvent& event) {
    // The span views unpacking_, so it holds only until the next block is unpacked.
    const std::span<const uint8_t> bytes = unpackedInto(event.bytes, unpacking_);
    switch (event.kind) {
        case SessionEventKind::KeyDown: keyDown(m.state.keys, event.code); return;
        case SessionEventKind::KeyUp: keyUp(m.state.keys, event.code); return;
        case SessionEventKind::Option: setOption(m.settings, event.code, event.value); return;
        case SessionEventKind::WarmReset: warmReset(m); return;
        case SessionEventKind::ColdStart:
            // The block is the state's XOR, with drive A's bytes behind it when it is longer. The
            // min keeps first within the block, as a count beyond its size is undefined.
            applyStateDifference(m, bytes.first(std::min(bytes.size(), kStateBytes)));
            if (bytes.size() > kStateBytes) {
                setDriveA(m, bytes.subspan(kStateBytes));
            }
            m.rewind.clear();
            return;
        case SessionEventKind::LoadCassette: putCassetteProgram(m, bytes); return;
        case SessionEventKind::LoadSnapshot: applySnapshot(m, bytes); return;
        case SessionEventKind::EnterLoop: enterEmulation(m); return;
        case SessionEventKind::Edit: applyStateDifference(m, bytes); return;
        case SessionEventKind::End: return;
    }
}

bool startReplay(Machine& m, SessionFile file) {
    if (m.recorder || m.player) {
        return false;
    }
    m.player = std::make_unique<SessionPlayer>(std::move(file));
    m.keyInput.setIgnoring(true);
    return true;
}

std::string endReplay(Machine& m) {
    // A replay cut short reports nothing. The text is copied before the player that owns it is
    // destroyed.
    std::string problem = m.player && m.player->done() ? m.player->problem() : std::string();
    m.player.reset();
    m.keyInput.setIgnoring(false);
    return problem;
}

SliceResult replaySlice(Machine& m, SliceHost& host) {
    SessionPlayer& player = *m.player;
    player.beginIfDue(m);
    if (!player.applyDue(m)) {
        return SliceResult::ReplayEnded;
    }
    beforeRunning(m);
    LoopValues& loop = m.state.loop;
    // Points inside the pass: instruction by instruction up to each.
    for (SessionPoint next = player.nextPoint();
         next.slice == player.pointNow(m).slice && next.cycles <= kSliceLength &&
         loop.sliceCycles <= kSliceLength;
         next = player.nextPoint()) {
        // An instruction can carry the count past the point; applyDue below then reports the lost
        // step rather than applying the input late.
        while (loop.sliceCycles < next.cycles) {
            runStepsTowards(m, next.cycles);
            if (stopRequested(m)) {
                return SliceResult::Stopped;
            }
        }
        if (!player.applyDue(m)) {
            return SliceResult::ReplayEnded;
        }
    }
    const PassResult pass = runPass(m);
    if (pass == PassResult::SliceEnded && !player.applyDue(m)) {
        return SliceResult::ReplayEnded;
    }
    return endOfPass(m, host, pass);
}

}  // namespace k8
