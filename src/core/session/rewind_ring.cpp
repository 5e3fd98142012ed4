#include "core/session/rewind_ring.h"

#include <algorithm>
#include <cstring>

namespace k8 {

namespace {

constexpr std::size_t kWords = sizeof(MachineState) / sizeof(uint64_t);
static_assert(sizeof(MachineState) % sizeof(uint64_t) == 0);
// Words compared at once before looking at single words: most blocks of a slice are unchanged.
constexpr std::size_t kBlockWords = 32;
// What a kept difference costs besides its words: the vector and the allocator's bookkeeping.
constexpr std::size_t kDifferenceOverhead = 48;

uint8_t* bytesOf(MachineState& state) {
    return reinterpret_cast<uint8_t*>(&state);
}
const uint8_t* bytesOf(const MachineState& state) {
    return reinterpret_cast<const uint8_t*>(&state);
}

uint64_t wordAt(const uint8_t* bytes, std::size_t word) {
    uint64_t value;
    std::memcpy(&value, bytes + word * sizeof value, sizeof value);
    return value;
}

void putWord(uint8_t* bytes, std::size_t word, uint64_t value) {
    std::memcpy(bytes + word * sizeof value, &value, sizeof value);
}

uint64_t runHeader(std::size_t word, std::size_t count) {
    return (static_cast<uint64_t>(word) << 32) | count;
}

std::size_t costOf(const std::vector<uint64_t>& difference) {
    return difference.capacity() * sizeof(uint64_t) + kDifferenceOverhead;
}

// XORs one difference into `state`.
void applyDifference(MachineState& state, const std::vector<uint64_t>& difference) {
    uint8_t* bytes = bytesOf(state);
    for (std::size_t at = 0; at < difference.size();) {
        const std::size_t word = difference[at] >> 32;
        const std::size_t count = difference[at] & 0xFFFFFFFF;
        for (std::size_t k = 0; k < count; ++k) {
            putWord(bytes, word + k, wordAt(bytes, word + k) ^ difference[at + 1 + k]);
        }
        at += 1 + count;
    }
}

}  // namespace

void RewindRing::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled) {
        clear();
    }
}

void RewindRing::clear() {
    newest_.reset();
    differences_.clear();
    bytes_ = 0;
}

void RewindRing::capture(const MachineState& state) {
    if (!enabled_) {
        return;
    }
    if (newest_ && newest_->loop.totalCycles == state.loop.totalCycles && !differences_.empty()) {
        // No time has passed since the newest state (the front end changed it by hand): the new
        // one takes its place rather than count as a slice of its own.
        dropNewest();
    }
    if (!newest_ || newest_->loop.totalCycles == state.loop.totalCycles) {
        // The first state, or the only one, replaced: kept whole.
        newest_ = std::make_unique<MachineState>();
        std::memcpy(bytesOf(*newest_), bytesOf(state), sizeof(MachineState));
        bytes_ = sizeof(MachineState);
        return;
    }
    const uint8_t* now = bytesOf(state);
    uint8_t* kept = bytesOf(*newest_);
    std::vector<uint64_t> difference;
    std::size_t runAt = 0;  // where the open run's header sits, when a run is open
    bool runOpen = false;
    for (std::size_t block = 0; block < kWords; block += kBlockWords) {
        const std::size_t end = std::min(block + kBlockWords, kWords);
        if (std::memcmp(now + block * 8, kept + block * 8, (end - block) * 8) == 0) {
            runOpen = false;
            continue;
        }
        for (std::size_t word = block; word < end; ++word) {
            const uint64_t changed = wordAt(now, word) ^ wordAt(kept, word);
            if (changed == 0) {
                runOpen = false;
                continue;
            }
            if (!runOpen) {
                runAt = difference.size();
                difference.push_back(runHeader(word, 0));
                runOpen = true;
            }
            difference.push_back(changed);
            difference[runAt] += 1;
            putWord(kept, word, wordAt(now, word));
        }
    }
    difference.shrink_to_fit();
    bytes_ += costOf(difference);
    differences_.push_back(std::move(difference));
    // kRewindSlices states: the newest one and the differences to the older ones.
    while (!differences_.empty() &&
           (differences_.size() >= static_cast<std::size_t>(kRewindSlices) ||
            bytes_ > kRewindBudget)) {
        forgetOldest();
    }
}

void RewindRing::dropNewest() {
    applyDifference(*newest_, differences_.back());
    bytes_ -= costOf(differences_.back());
    differences_.pop_back();
}

void RewindRing::forgetOldest() {
    bytes_ -= costOf(differences_.front());
    differences_.pop_front();
}

int RewindRing::reach(const MachineState& current) const {
    if (!newest_) {
        return 0;
    }
    return static_cast<int>(differences_.size()) + (movedOn(current) ? 1 : 0);
}

bool RewindRing::movedOn(const MachineState& current) const {
    return current.loop.totalCycles != newest_->loop.totalCycles;
}

bool RewindRing::goBack(MachineState& state, int slices) {
    const int limit = reach(state);
    if (slices < 1 || slices > limit) {
        return false;
    }
    for (int k = movedOn(state) ? 1 : 0; k < slices; ++k) {
        dropNewest();
    }
    std::memcpy(bytesOf(state), bytesOf(*newest_), sizeof(MachineState));
    return true;
}

}  // namespace k8
