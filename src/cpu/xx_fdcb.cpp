// FD CB d op: the bit group on the byte at IY + d.

#include "cpu/executors.h"
#include "cpu/indexed_bits.h"

namespace k8 {

void xxFDCB(Machine& m) {
    indexedBitInstruction(m, m.state.cpu.iy);
}

}  // namespace k8
