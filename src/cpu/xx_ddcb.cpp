// DD CB d op: the bit group on the byte at IX + d.

#include "cpu/executors.h"
#include "cpu/indexed_bits.h"

namespace k8 {

void xxDDCB(Machine& m) {
    indexedBitInstruction(m, m.state.cpu.ix);
}

}  // namespace k8
