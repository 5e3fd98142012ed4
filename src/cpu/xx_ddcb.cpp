// DD CB d op: the bit group on the byte at IX + d.

#include "core/bare_machine.h"
#include "core/tvc_bus.h"
#include "cpu/executors.h"
#include "cpu/indexed_bits.h"

namespace k8 {

template <CpuBus Bus>
void xxDDCB(Bus bus) {
    indexedBitInstruction(bus, bus.cpu().ix);
}

template void xxDDCB(TvcBus);
template void xxDDCB(BareBus);

}  // namespace k8
