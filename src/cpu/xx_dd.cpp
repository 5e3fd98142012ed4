// The instructions after a DD prefix: IX in place of HL.

#include "core/bare_machine.h"
#include "core/tvc_bus.h"
#include "cpu/executors.h"
#include "cpu/indexed.h"

namespace k8 {

template <CpuBus Bus>
void xxDD(Bus bus) {
    indexedInstruction(bus, bus.cpu().ix, true);
}

template void xxDD(TvcBus);
template void xxDD(BareBus);

}  // namespace k8
