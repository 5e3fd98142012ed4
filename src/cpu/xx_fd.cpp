// The instructions after an FD prefix: IY in place of HL.

#include "cpu/executors.h"
#include "cpu/indexed.h"

namespace k8 {

void xxFD(Machine& m) {
    indexedInstruction(m, m.state.cpu.iy, false);
}

}  // namespace k8
