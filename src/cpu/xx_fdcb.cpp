// FD CB d op: the bit group on the byte at IY + d.

#include "core/bare_machine.h"
#include "core/tvc_bus.h"
#include "cpu/executors.h"
#include "cpu/indexed_bits.h"

namespace k8 {

template <CpuBus Bus>
void xxFDCB(Bus bus) {
    indexedBitInstruction(bus, bus.cpu().iy);
}

template void xxFDCB(TvcBus);
template void xxFDCB(BareBus);

}  // namespace k8
