#pragma once
// The debugger's profile: over a run, the instructions run and the T-states spent at every
// address, written out as the hottest addresses and the hottest labels.
//
// Text layout (version 1): a first line "# KESTREL8 profile 1", a line with the totals
// ("# instructions N t-states N"), then the section "# address" (one line per address that ran,
// most T-states first: ADDRESS LABEL INSTRUCTIONS T-STATES PERCENT) and the section "# label"
// (the same summed over the addresses from each label to the next: LABEL INSTRUCTIONS T-STATES
// PERCENT; addresses before the first label count under "-").

#include <cstdint>
#include <string>
#include <vector>

#include "core/debug/symbols.h"

namespace k8 {

struct Profile {
    bool on = false;
    std::string path;                   // where it is written when switched off; empty: nowhere
    std::vector<int64_t> instructions;  // by address
    std::vector<int64_t> tStates;
};

// Empties the profile and switches it on.
void startProfile(Profile& profile, std::string path);

inline void recordProfile(Profile& profile, int32_t pc, int32_t tStates) {
    profile.instructions[pc & 0xFFFF] += 1;
    profile.tStates[pc & 0xFFFF] += tStates;
}

// The text above; at most `lines` lines in each section (all when 0).
std::string profileText(const Profile& profile, const SymbolTable& symbols, std::size_t lines = 0);

}  // namespace k8
