// The instructions after an FD prefix: IY in place of HL.

#include "core/bare_machine.h"
#include "core/tvc_bus.h"
#include "cpu/executors.h"
#include "cpu/indexed.h"

namespace k8 {

template <CpuBus Bus>
void xxFD(Bus bus) {
    indexedInstruction(bus, bus.cpu().iy, false);
}

template void xxFD(TvcBus);
template void xxFD(BareBus);

}  // namespace k8
