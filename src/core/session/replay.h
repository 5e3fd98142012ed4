#pragma once
// Playing a session back (session_file.h): the start state and options restored, then every
// recorded input applied at its point while the machine runs, until the end point, where the
// state must be the recorded one.
//
// The front end starts a replay and runs slices as always; runSlice sees the player and runs a
// replay slice. The start waits for the first slice or instruction the machine runs (so that
// it never falls into the middle of the slice work). A point inside a slice is reached by running
// the pass instruction by instruction up to it; a point past the slice's last instruction is
// applied before the slice work; (slice, 0) before the slice's first instruction. The user's own
// keys are ignored while the session plays. A replay that finds the machine past a point it
// should have stopped at, or that ends on a state other than the recorded one, has lost step with
// the recording (another ROM set, say), and says so.

#include <cstddef>
#include <string>

#include "core/run/slice.h"
#include "core/session/session_file.h"

namespace k8 {

class SessionPlayer {
public:
    explicit SessionPlayer(SessionFile file) : file_(std::move(file)) {}

    // Called by the core before the machine runs: the start, once.
    void beginIfDue(Machine& m);
    // Applies the events due at the current point; false once the replay is over.
    bool applyDue(Machine& m);
    // The point of the next event (the end at the latest).
    SessionPoint nextPoint() const { return file_.events[next_].at; }
    // The current point on the recording's clock.
    SessionPoint pointNow(const Machine& m) const;

    bool done() const { return done_; }
    const std::string& problem() const { return problem_; }

private:
    void apply(Machine& m, const SessionEvent& event);
    void lostStep(const SessionEvent& event);

    SessionFile file_;
    std::vector<uint8_t> unpacking_;  // each block inflated here in turn
    std::size_t next_ = 0;
    int64_t firstSlice_ = 0;
    bool begun_ = false;
    bool done_ = false;
    std::string problem_;
};

inline bool playing(const Machine& m) {
    return m.player != nullptr;
}

// Starts playing `file` from the next slice the machine runs; false (nothing started) while a
// session is recorded or played.
bool startReplay(Machine& m, SessionFile file);
// Ends the replay, at its end or when the user takes over; the user's keys count again.
// Returns the problem a finished replay found (empty: it ended on the recorded state, or it
// was cut short).
std::string endReplay(Machine& m);

// One slice of a replay (runSlice and runSliceUntilPc call it while a session plays).
// ReplayEnded once the end is reached; the front end then calls endReplay.
SliceResult replaySlice(Machine& m, SliceHost& host);

}  // namespace k8
