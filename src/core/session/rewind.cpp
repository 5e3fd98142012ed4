/*
 * Bounds a rewind by the ring's reach and runs it through editMachine, so that a recording notes
 * the jump.
 */
#include "core/session/rewind.h"

#include "core/session/recording.h"

namespace k8 {

int rewindReach(const Machine& m) {
    return m.rewind.reach(m.state);
}

bool rewindMachine(Machine& m, int slices) {
    if (slices < 1 || slices > rewindReach(m)) {
        return false;
    }
    editMachine(m, [&m, slices] { m.rewind.goBack(m.state, slices); });
    return true;
}

}  // namespace k8
