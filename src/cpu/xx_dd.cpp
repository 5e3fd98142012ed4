// The instructions after a DD prefix: IX in place of HL.

#include "cpu/executors.h"
#include "cpu/indexed.h"

namespace k8 {

void xxDD(Machine& m) {
    indexedInstruction(m, m.state.cpu.ix, true);
}

}  // namespace k8
