#pragma once
// Going back in time: the machine restored from its rewind ring (rewind_ring.h), for every
// front end. A rewind while a session is recorded is a machine edit of the recording.

#include "core/machine.h"

namespace k8 {

// How many slices the machine can go back now.
int rewindReach(const Machine& m);

// The machine as it was `slices` slices back (1..rewindReach), to run on from there; false,
// and nothing changed, beyond the reach.
bool rewindMachine(Machine& m, int slices);

}  // namespace k8
