#pragma once
// The rewind ring: the machine's own states at the start of each of its last slices, so that a
// front end can take the machine back to exactly the state it had then.
//
// The ring keeps the newest of these states whole and, for each older one, its difference to
// the next: the 64-bit words of the state that changed, XORed (a slice changes little of the
// ~250 KB: some RAM, the stack, a part of the video RAM). XORing a difference into a state gives
// the one before it, so going back N slices applies the N newest differences to the newest state,
// and forgetting the oldest slice drops the oldest difference, with no keyframes. A capture
// compares the new state with the newest one block by block and updates it in the same pass.
//
// The ring tells the slices apart by the machine's T-state total: a state captured with the same
// total as the newest one (changed by hand, not by running) takes the newest one's place, and a
// machine whose total is that of the newest state stands on it, so going back one slice from
// there gives the one before.
//
// The ring holds the states of at most kRewindSlices slices (60 emulated seconds: a machine that
// has run on from the newest can go back that many) and kRewindBudget bytes; past
// either it forgets its oldest slices. It captures only while enabled (the programs enable it);
// a snapshot load and a cold start clear it, since the machine then starts a new history.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "core/machine_state.h"

namespace k8 {

constexpr int kRewindSlices = 1500;
constexpr std::size_t kRewindBudget = std::size_t{64} << 20;

class RewindRing {
public:
    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }

    // The state at the start of a slice.
    void capture(const MachineState& state);
    void clear();

    // How many slices `current` can go back: every kept state that lies behind it (the newest
    // one counts when `current` has run on from it).
    int reach(const MachineState& current) const;
    // Puts the state of `slices` slices back (1..reach) into `state` and forgets the newer ones,
    // so that the machine runs on from there. False, and nothing changed, beyond the reach.
    bool goBack(MachineState& state, int slices);

    // Memory held: the newest state and the differences.
    std::size_t bytesHeld() const { return bytes_; }

private:
    void forgetOldest();
    void dropNewest();
    bool movedOn(const MachineState& current) const;

    bool enabled_ = false;
    std::unique_ptr<MachineState> newest_;
    // Per slice, oldest first: runs of changed words, each a header word (word index << 32 |
    // count) followed by `count` XORed words.
    std::deque<std::vector<uint64_t>> differences_;
    std::size_t bytes_ = 0;
};

}  // namespace k8
